/*
 * Turns marked-up label text into runs of uniformly styled text and sprites, and decodes UTF-8
 * into code points. The parser scans for angle brackets, hands each tag body to a function that
 * changes the style stacks or emits a sprite, and appends the text between tags in the style then
 * on top. Anything that is not a well-formed known tag stays in the output as literal text, so no
 * input makes parsing fail.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <charconv>

namespace eng {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which bytes above 127 have where
    // char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
    return s;
}

std::optional<float> ParseFloat(std::string_view s) {
    s = Trim(s);
    if (s.empty()) return std::nullopt;
    float v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string must be consumed, so "12px" is refused rather than read as 12.
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<int> ParseInt(std::string_view s) {
    s = Trim(s);
    int v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<Color> ParseColor(std::string_view s) {
    s = Unquote(s);
    if (s.empty()) return std::nullopt;
    if (s.front() == '#') {
        // The hash plus 3, 6 or 8 digits.
        if (s.size() != 4 && s.size() != 7 && s.size() != 9) return std::nullopt;
        return Color::FromHex(s);
    }
    std::string n = Lower(s);
    if (n == "red") return Color(1, 0, 0, 1);
    if (n == "green") return Color(0, 1, 0, 1);
    if (n == "blue") return Color(0, 0, 1, 1);
    if (n == "yellow") return Color(1, 1, 0, 1);
    if (n == "white") return Color(1, 1, 1, 1);
    if (n == "black") return Color(0, 0, 0, 1);
    if (n == "orange") return Color(1, 0.5f, 0, 1);
    if (n == "purple") return Color(0.63f, 0.13f, 0.94f, 1);
    return std::nullopt;
}

// A relative size sets `percent` and leaves `units` at 0; a plain number sets `units` and leaves
// `percent` at 100.
struct SizeValue {
    float percent = 100.0f;
    float units = 0.0f;
};

// "150%" and "1.5em" both give percent 150, while "24" gives units 24. Zero is accepted for the
// relative forms but refused as a plain number, because units 0 is also the value when no absolute
// size is given.
std::optional<SizeValue> ParseSize(std::string_view s) {
    s = Unquote(s);
    if (!s.empty() && s.back() == '%') {
        auto v = ParseFloat(s.substr(0, s.size() - 1));
        if (!v || *v < 0) return std::nullopt;
        return SizeValue{*v, 0.0f};
    }
    if (s.size() > 2 && Lower(s.substr(s.size() - 2)) == "em") {
        auto v = ParseFloat(s.substr(0, s.size() - 2));
        if (!v || *v < 0) return std::nullopt;
        return SizeValue{*v * 100.0f, 0.0f};
    }
    auto v = ParseFloat(s);
    if (!v || *v <= 0) return std::nullopt;
    return SizeValue{100.0f, *v};
}

struct Spacing {
    float value = 0;
    bool em = false;
};

// Unlike sizes, an em value is kept as written with a flag: "0.6em" gives 0.6 and true, "12" gives
// 12 and false. Zero is allowed.
std::optional<Spacing> ParseSpacing(std::string_view s) {
    s = Unquote(s);
    bool em = s.size() > 2 && Lower(s.substr(s.size() - 2)) == "em";
    auto v = ParseFloat(em ? s.substr(0, s.size() - 2) : s);
    if (!v || *v < 0) return std::nullopt;
    return Spacing{*v, em};
}

// The parser's current style, with one stack per nestable tag.
struct State {
    // Separate stacks let tags overlap: in <size=20><color=red></size> the size ends and the red
    // stays.
    std::vector<SizeValue> sizes;
    std::vector<Color> colors;
    std::vector<Spacing> spacings;

    // The innermost value replaces the outer ones instead of combining with them: 50% inside 50%
    // is still 50%. An empty stack leaves the default of RichRun.
    RichRun Style() const {
        RichRun r;
        if (!sizes.empty()) {
            r.sizePercent = sizes.back().percent;
            r.sizeUnits = sizes.back().units;
        }
        if (!colors.empty()) r.color = colors.back();
        if (!spacings.empty()) {
            r.mspace = spacings.back().value;
            r.mspaceEm = spacings.back().em;
        }
        return r;
    }
};

// Applies a tag (the text between '<' and '>'); false when it is not a well-formed known tag.
bool ApplyTag(std::string_view body, State& st, std::vector<RichRun>& out) {
    if (body.empty()) return false;
    if (body.front() == '/') {
        std::string name = Lower(Trim(body.substr(1)));
        // A closing tag with nothing open is still consumed, so it changes no style and does not
        // show up as text.
        auto pop = [](auto& stack) {
            if (!stack.empty()) stack.pop_back();
        };
        if (name == "size") pop(st.sizes);
        else if (name == "color") pop(st.colors);
        else if (name == "mspace") pop(st.spacings);
        else return false;
        return true;
    }
    size_t eq = body.find('=');
    size_t sp = body.find(' ');
    // The name ends at the first '=' or space. With neither, both are npos and substr takes the
    // whole body.
    size_t nameEnd = std::min(eq, sp);
    std::string name = Lower(body.substr(0, nameEnd));
    if (name == "sprite") {
        std::optional<int> index;
        // Direct form, <sprite=2>. In <sprite index=2> the space comes first, so nameEnd differs
        // from eq and the other branch runs.
        if (eq == nameEnd && eq != std::string_view::npos) {
            index = ParseInt(Unquote(body.substr(eq + 1)));
        } else {
            // Attribute form: <sprite index=2>
            std::string_view rest = Trim(body.substr(nameEnd == std::string_view::npos ? body.size() : nameEnd));
            size_t aeq = rest.find('=');
            if (aeq == std::string_view::npos || Lower(Trim(rest.substr(0, aeq))) != "index") return false;
            index = ParseInt(Unquote(rest.substr(aeq + 1)));
        }
        if (!index || *index < 0) return false;
        // The sprite takes the current style but carries no text, and it is pushed directly so
        // that it keeps its own place between the text runs.
        RichRun r = st.Style();
        r.sprite = *index;
        out.push_back(r);
        return true;
    }
    // The remaining tags need '=' right after the name; "size =20" is refused because the space
    // ends the name first.
    if (eq == std::string_view::npos || eq != nameEnd) return false;
    std::string_view value = body.substr(eq + 1);
    if (name == "size") {
        auto v = ParseSize(value);
        if (!v) return false;
        st.sizes.push_back(*v);
        return true;
    }
    if (name == "color") {
        auto c = ParseColor(value);
        if (!c) return false;
        st.colors.push_back(*c);
        return true;
    }
    if (name == "mspace") {
        auto s = ParseSpacing(value);
        if (!s) return false;
        st.spacings.push_back(*s);
        return true;
    }
    return false;
}

// Extends the last run when the style is unchanged, so text cut up by stray brackets or refused
// tags joins up again. Empty text adds no run.
void AppendText(std::vector<RichRun>& out, const State& st, std::string_view text) {
    if (text.empty()) return;
    RichRun style = st.Style();
    if (!out.empty() && out.back().SameStyle(style)) {
        out.back().text.append(text);
        return;
    }
    style.text = std::string(text);
    out.push_back(std::move(style));
}

}  // namespace

// With `enabled` false the whole text becomes one run with its tags visible. Otherwise every pass
// moves `i` beyond the '<' it found, so the loop ends. Empty text gives no runs.
std::vector<RichRun> RichText::Parse(std::string_view text, bool enabled) {
    std::vector<RichRun> out;
    State st;
    if (!enabled) {
        AppendText(out, st, text);
        return out;
    }
    size_t i = 0;
    while (i < text.size()) {
        size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) {
            AppendText(out, st, text.substr(i));
            break;
        }
        AppendText(out, st, text.substr(i, lt - i));
        size_t gt = text.find('>', lt + 1);
        size_t nextLt = text.find('<', lt + 1);
        if (gt == std::string_view::npos || (nextLt != std::string_view::npos && nextLt < gt)) {
            // No closing bracket before the next tag: the '<' is an ordinary character.
            AppendText(out, st, text.substr(lt, 1));
            i = lt + 1;
            continue;
        }
        std::string_view body = text.substr(lt + 1, gt - lt - 1);
        // A refused tag is put back with its brackets: "a<b>c" comes out as the single run
        // "a<b>c".
        if (!ApplyTag(body, st, out)) AppendText(out, st, text.substr(lt, gt - lt + 1));
        i = gt + 1;
    }
    return out;
}

// Removes just what the parser accepts as tags; unknown ones stay in the result, and sprites add
// nothing.
std::string RichText::StripTags(std::string_view text) {
    std::string s;
    for (const RichRun& r : Parse(text)) s += r.text;
    return s;
}

std::vector<uint32_t> RichText::DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    // Each code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the sequence length; 0 marks a byte that cannot
        // start one, such as a stray continuation byte.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            // Skips one byte only, so valid characters after a broken sequence survive: a final E2
            // 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte; each continuation byte adds six more. E2 82 AC
        // goes 0x2, 0x82, 0x20AC.
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

}  // namespace eng
