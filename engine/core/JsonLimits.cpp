#include "engine/core/JsonLimits.h"

#include <fmt/format.h>

#include <vector>

namespace eng {

namespace {
// One open array or object while scanning: enough to name the path of a value too deep.
struct Open {
    bool array = false;
    size_t index = 0;      ///< arrays: the element being read
    std::string key;       ///< objects: the last key read
    bool expectKey = false;
};

std::string PathOf(const std::vector<Open>& stack) {
    std::string path = "$";
    for (const Open& o : stack) {
        if (o.array)
            path += fmt::format("[{}]", o.index);
        else if (!o.key.empty()) {
            path += '.';
            path += o.key;
        }
    }
    return path;
}
}  // namespace

std::string JsonLimits::Check(std::string_view text, std::string* where) {
    if (text.size() > kMaxBytes) {
        if (where) *where = std::string(1, '$');  // (not a literal: GCC 12 warns falsely on that)
        return fmt::format("the file is {} bytes, more than the {} a data file may have", text.size(), kMaxBytes);
    }
    std::vector<Open> stack;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '"') {
            const size_t start = ++i;
            while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            if (!stack.empty() && !stack.back().array && stack.back().expectKey) {
                // Keys are kept as written (escapes and all): they only name the place.
                const size_t end = std::min(i, text.size());
                stack.back().key.assign(text.data() + start, end > start ? end - start : 0);
                stack.back().expectKey = false;
            }
            continue;
        }
        if (ch == '[' || ch == '{') {
            if (stack.size() >= kMaxDepth) {
                if (where) *where = PathOf(stack);
                return fmt::format("values are nested deeper than {} levels", kMaxDepth);
            }
            Open o;
            o.array = ch == '[';
            o.expectKey = !o.array;
            stack.push_back(std::move(o));
        } else if ((ch == ']' || ch == '}') && !stack.empty()) {
            stack.pop_back();
        } else if (ch == ',' && !stack.empty()) {
            if (stack.back().array)
                ++stack.back().index;
            else
                stack.back().expectKey = true;
        }
    }
    return {};
}

}  // namespace eng
