#pragma once
/// Limits on every JSON text the program reads, checked before the text is parsed. The parser
/// itself keeps no recursion, but everything that walks a parsed value (dumping it, reading its
/// fields, the validator) recurses once per level of nesting, so a value nested 100,000 deep
/// from a damaged or hostile file would overflow the stack.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

struct JsonLimits {
    static constexpr size_t kMaxDepth = 256;              ///< arrays and objects inside one another
    static constexpr size_t kMaxBytes = 32u << 20;        ///< 32 MiB; the largest authored file is far below

    /// Empty when `text` is within both limits. Otherwise `where` is the JSON path of the value
    /// that goes too deep (`$` for a file that is too large) and the result says what is wrong,
    /// ready for "file: where: message". Strings are skipped, so brackets inside them do not count.
    /// Says nothing about whether the text is valid JSON: the parser decides that.
    static std::string Check(std::string_view text, std::string* where = nullptr);
};

}  // namespace eng
