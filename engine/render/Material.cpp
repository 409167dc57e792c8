/*
 * Keeps the named values of a surface and builds a material from JSON text. Colour names pass
 * through one alias step before any lookup, so both spellings of the base colour reach the same
 * value. In a material the base and emission colours live in plain fields and other names in maps,
 * while a property block keeps all its values in maps, so that "was set" can be told from "has a
 * default". Loading fills a new material key by key and hands it out only once the whole document
 * was accepted, so a failed load never yields a half-filled one.
 */
#include "engine/render/Material.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "engine/math/Mathf.h"

namespace eng {

namespace {

// "_Color" is the older spelling of the base colour; both address the same value.
std::string_view Canonical(std::string_view property) {
    // The result views either a literal or the caller's own text, so it is valid as long as the
    // argument is. Map keys made from it are never "_Color".
    return property == "_Color" ? std::string_view("_BaseColor") : property;
}

/// A number that fits a float (1e39 and the like do not).
std::optional<float> ReadFloat(const nlohmann::json& j) {
    if (!j.is_number()) return std::nullopt;
    // The check comes after the conversion because 1e39 is still finite as a double and only
    // overflows on becoming a float.
    const auto f = j.get<float>();
    return std::isfinite(f) ? std::optional<float>(f) : std::nullopt;
}

// Accepts a hex string or an array of three or four finite numbers. Array components are passed on
// without a range check, so [2, 0.5, 0] is accepted.
std::optional<Color> ReadColor(const nlohmann::json& j) {
    if (j.is_string()) return Color::FromHex(j.get<std::string>());
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so a three-number array gives an opaque colour.
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return std::nullopt;
            c[i] = j[i].get<float>();
            if (!std::isfinite(c[i])) return std::nullopt;
        }
        return Color(c[0], c[1], c[2], c[3]);
    }
    return std::nullopt;
}

}  // namespace

// The maps compare with std::less<>, so a string_view can be looked up directly and a std::string
// is built only for a new name. Float names have no alias.
void Material::SetFloat(std::string_view property, float value) {
    auto it = floats_.find(property);
    if (it == floats_.end())
        floats_.emplace(std::string(property), value);
    else
        it->second = value;
}

float Material::GetFloat(std::string_view property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

// The two built-in colours go to their fields and never enter colors_, so writing the field
// directly and setting it by name cannot disagree.
void Material::SetColor(std::string_view property, Color value) {
    property = Canonical(property);
    if (property == "_BaseColor") {
        color = value;
    } else if (property == "_EmissionColor") {
        emissionColor = value;
    } else if (auto it = colors_.find(property); it != colors_.end()) {
        it->second = value;
    } else {
        colors_.emplace(std::string(property), value);
    }
}

// An unknown name reads as black, the same as a stored black; HasProperty tells the two apart.
Color Material::GetColor(std::string_view property) const {
    property = Canonical(property);
    if (property == "_BaseColor") return color;
    if (property == "_EmissionColor") return emissionColor;
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::Black() : it->second;
}

// True for the built-in names even when nothing was set: "EmissionAmount" may be reported here
// while GetFloat still returns its fallback.
bool Material::HasProperty(std::string_view property) const {
    property = Canonical(property);
    return property == "_BaseColor" || property == "_EmissionColor" || property == "EmissionAmount" ||
           floats_.count(property) > 0 || colors_.count(property) > 0;
}

float Material::EmissionIntensity(float amount) const {
    // The amount is clamped first, so the unclamped blend stays between the two ends, which may
    // also run downwards. With emissionRange (1, 0), amount 0.25 gives 1 + (0 - 1) * 0.25 = 0.75,
    // and amount 3 counts as 1 and gives 0.
    return Mathf::LerpUnclamped(emissionRange.x, emissionRange.y, Mathf::Clamp01(amount));
}

std::shared_ptr<Material> Material::Default() {
    // Built once on first use, then shared: a change made through the returned pointer shows on
    // everything that uses the default.
    static const std::shared_ptr<Material> m = [] {
        auto d = std::make_shared<Material>();
        d->name = "Default";
        return d;
    }();
    return m;
}

std::shared_ptr<Material> Material::FromJson(std::string_view text, const std::string& fileName, std::string* error) {
    auto fail = [&](const std::string& where, const std::string& what) -> std::shared_ptr<Material> {
        if (error) *error = fmt::format("{}: {}: {}", fileName, where, what);
        return nullptr;
    };
    std::string where;
    // The limits are checked on the raw text, before the parser spends time or memory on it.
    if (std::string limit = JsonLimits::Check(text, &where); !limit.empty()) return fail(where, limit);
    // With exceptions switched off, malformed text comes back as a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("$", "expected valid JSON");
    if (!doc.is_object()) return fail("$", "expected an object");
    auto m = std::make_shared<Material>();
    // The JSON object iterates in key order, not file order. "color" is therefore applied before
    // "colors", and "emissionColor" after it: a "_BaseColor" inside "colors" wins over "color",
    // but "emissionColor" wins over an "_EmissionColor" inside "colors".
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const std::string at = "$." + key;
        const nlohmann::json& v = it.value();
        if (key == "name") {
            if (!v.is_string()) return fail(at, "expected a string");
            m->name = v.get<std::string>();
        } else if (key == "shader") {
            std::string s = v.is_string() ? v.get<std::string>() : "";
            // Names must match exactly, so "lit" is refused.
            if (s == "Lit") m->shader = ShaderKind::Lit;
            else if (s == "Unlit") m->shader = ShaderKind::Unlit;
            else return fail(at, "expected \"Lit\" or \"Unlit\"");
        } else if (key == "renderMode") {
            std::string s = v.is_string() ? v.get<std::string>() : "";
            if (s == "Opaque") m->renderMode = RenderMode::Opaque;
            else if (s == "Transparent") m->renderMode = RenderMode::Transparent;
            else if (s == "Additive") m->renderMode = RenderMode::Additive;
            else return fail(at, "expected \"Opaque\", \"Transparent\" or \"Additive\"");
        } else if (key == "color" || key == "emissionColor") {
            auto c = ReadColor(v);
            if (!c) return fail(at, "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]");
            (key == "color" ? m->color : m->emissionColor) = *c;
        } else if (key == "emissionRange") {
            // The second number is read only if the first was good, so testing `to` alone covers a
            // wrong type, a wrong length and either bad number.
            std::optional<float> from = v.is_array() && v.size() == 2 ? ReadFloat(v[0]) : std::nullopt;
            std::optional<float> to = from ? ReadFloat(v[1]) : std::nullopt;
            if (!to) return fail(at, "expected [intensity at 0, intensity at 1]");
            m->emissionRange = {*from, *to};
        } else if (key == "smoothness") {
            // Out of range is a fault of the file, not a value to bend into range unseen.
            std::optional<float> smoothness = ReadFloat(v);
            if (!smoothness || *smoothness < 0.0f || *smoothness > 1.0f)
                return fail(at, "expected a number from 0 to 1");
            m->smoothness = *smoothness;
        } else if (key == "doubleSided") {
            if (!v.is_boolean()) return fail(at, "expected true or false");
            m->doubleSided = v.get<bool>();
        } else if (key == "floats") {
            if (!v.is_object()) return fail(at, "expected an object of named numbers");
            for (auto f = v.begin(); f != v.end(); ++f) {
                std::optional<float> number = ReadFloat(f.value());
                if (!number) return fail(at + "." + f.key(), "expected a number");
                m->SetFloat(f.key(), *number);
            }
        } else if (key == "colors") {
            if (!v.is_object()) return fail(at, "expected an object of named colours");
            for (auto f = v.begin(); f != v.end(); ++f) {
                auto c = ReadColor(f.value());
                if (!c) return fail(at + "." + f.key(), "expected a colour");
                m->SetColor(f.key(), *c);
            }
        } else {
            // Refusing unknown keys makes a misspelt one show up instead of leaving its default in
            // place.
            return fail(at, "unknown material key (expected name, shader, renderMode, color, emissionColor, "
                            "emissionRange, smoothness, doubleSided, floats, colors)");
        }
    }
    return m;
}

// Unlike in Material, the base and emission colours go into the map too, so HasColor reports just
// what was overridden.
void MaterialPropertyBlock::SetColor(std::string_view property, Color value) {
    property = Canonical(property);
    if (auto it = colors_.find(property); it != colors_.end())
        it->second = value;
    else
        colors_.emplace(std::string(property), value);
}

void MaterialPropertyBlock::SetFloat(std::string_view property, float value) {
    if (auto it = floats_.find(property); it != floats_.end())
        it->second = value;
    else
        floats_.emplace(std::string(property), value);
}

bool MaterialPropertyBlock::HasColor(std::string_view property) const { return colors_.count(Canonical(property)) > 0; }
bool MaterialPropertyBlock::HasFloat(std::string_view property) const { return floats_.count(property) > 0; }

// Passing the material's own value as `fallback` gives the override where there is one and the
// shared value otherwise.
Color MaterialPropertyBlock::GetColor(std::string_view property, Color fallback) const {
    auto it = colors_.find(Canonical(property));
    return it == colors_.end() ? fallback : it->second;
}

float MaterialPropertyBlock::GetFloat(std::string_view property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

void MaterialPropertyBlock::Clear() {
    floats_.clear();
    colors_.clear();
}

}  // namespace eng
