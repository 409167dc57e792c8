/*
 * Turns an asset type and a relative path into a loaded asset. The path is normalised first, then
 * the current runtime's cache is asked, then the roots are searched with the type's registered
 * extensions, and the matching loader reads the file. Loaders and the set of loads in progress are
 * shared by the process, while roots and cache belong to the current runtime. A type must have its
 * loader registered before a look-up, because a type without one finds no file.
 */
#include "engine/data/Resources.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Check.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/DataTypes.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
struct LoaderEntry {
    std::string extension;
    Resources::Loader load;
};
using Key = std::pair<std::type_index, std::string>;
/// What the process knows about asset types: the loaders, registered once at start-up.
struct State {
    // The order inside each vector is registration order, and Find tries extensions in that order.
    std::unordered_map<std::type_index, std::vector<LoaderEntry>> loaders;
    std::set<Key> loading;  // guards against a template that (indirectly) contains itself; empty between loads
};
// The state is allocated once and not deleted, so it can still be used while other static objects
// are destroyed at exit.
State& S() {
    static State* s = new State();
    return *s;
}

/// One runtime's resources: its roots and the assets it loaded, destroyed with the runtime
/// (cached templates' objects are in its object table).
struct RuntimeResources {
    std::vector<fs::path> roots;
    // The type is part of the key, so one path loaded as two asset types makes two entries.
    std::map<Key, std::shared_ptr<Asset>> cache;
    RuntimeResources() = default;
    RuntimeResources(const RuntimeResources&) = delete;
    RuntimeResources& operator=(const RuntimeResources&) = delete;
    ~RuntimeResources() { Clear(); }
    void Clear() {
        // Move out first: destroying a template may release other cached assets it refers to.
        auto old = std::move(cache);
        // A moved-from map is valid but its content is unspecified, so it is emptied before any
        // asset destructor can look at it.
        cache.clear();
        old.clear();
    }
};
/// The current runtime's resources, or none while no runtime runs.
RuntimeResources* Mine() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->Local<RuntimeResources>() : nullptr;
}

/// A path for a log line: control characters (a NUL from tampered data) shown as \xNN.
std::string Printable(std::string_view path) {
    std::string out;
    for (char c : path) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is -61 and would pass the "< 0x20" test;
        // as unsigned it is 195 and is copied unchanged.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            out += fmt::format("\\x{:02x}", u);
        } else {
            out += c;
        }
    }
    return out;
}

/// True if `file` (after following symbolic links) lies inside `root`.
bool Contained(const fs::path& root, const fs::path& file) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(root, ec);
    // A path that cannot be resolved counts as outside, so an error refuses the file.
    if (ec) return false;
    fs::path f = fs::weakly_canonical(file, ec);
    if (ec) return false;
    // Compares whole path components, not characters: for root /a/res the file /a/res2/x stops at
    // "res" against "res2" and is outside, though its text starts with the root's.
    return std::mismatch(r.begin(), r.end(), f.begin(), f.end()).first == r.end();
}

struct Found {
    fs::path file;
    // Points into the registered loader list, so adding a loader for the same type can invalidate
    // it. Null means nothing was found.
    const LoaderEntry* entry = nullptr;
};

// Roots are the outer loop, so a file in an earlier root wins with any of its extensions, even
// over a later root's file with an extension registered first.
Found Find(const std::vector<fs::path>& roots, std::type_index type, const std::string& normalised, bool logEscapes) {
    auto it = S().loaders.find(type);
    if (it == S().loaders.end()) return {};
    for (const fs::path& root : roots) {
        for (const LoaderEntry& e : it->second) {
            // The extension is appended to the text and replaces nothing: "hat.v2" with ".png"
            // gives "hat.v2.png".
            fs::path candidate = root / (normalised + e.extension);
            std::error_code ec;
            if (!fs::is_regular_file(candidate, ec)) continue;
            // A symbolic link inside the root must not lead the read outside it.
            if (!Contained(root, candidate)) {
                if (logEscapes)
                    Log::Errorf("Resources: refused \"{}\": {} leads outside the resource folder", normalised,
                                candidate.string());
                // Ends the whole search: a refused link is not replaced by a file from a later
                // extension or root.
                return {};
            }
            return {candidate, &e};
        }
    }
    return {};
}
}  // namespace

// Splits at '/' and rejoins the segments that count. "a//./b/" gives "a", "", ".", "b" and "", of
// which "a" and "b" stay, so the result is "a/b". On success `reason` is left untouched.
std::optional<std::string> Resources::Normalize(std::string_view path, std::string* reason) {
    auto refuse = [&](const char* why) -> std::optional<std::string> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    if (path.empty()) return refuse("the path is empty");
    // System calls end a path at NUL, so the name checked here would differ from the name opened.
    if (path.find('\0') != std::string_view::npos) return refuse("the path holds a NUL character");
    // Windows treats a backslash as a separator, so "..\x" would pass the segment test below as
    // one harmless-looking name.
    if (path.find('\\') != std::string_view::npos) return refuse("the path holds a backslash");
    if (path.front() == '/') return refuse("the path is absolute");
    std::string out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view seg = path.substr(start, slash - start);
        start = slash + 1;
        if (seg.empty() || seg == ".") continue;
        // Any "..": a data-built path has no business walking up, even when it would land back
        // inside the root, and refusing it outright leaves nothing to get wrong.
        if (seg == "..") return refuse("the path holds \"..\"");
        if (!out.empty()) out += '/';
        out += seg;
    }
    // Reached by paths made only of skipped segments, such as "." or "./".
    if (out.empty()) return refuse("the path names no file");
    return out;
}

bool Resources::IsSafePath(std::string_view path) { return Normalize(path).has_value(); }

std::vector<fs::path> Resources::Roots() {
    if (RuntimeResources* mine = Mine(); mine && !mine->roots.empty()) return mine->roots;
    return {Application::assetsPath() / "resources", Application::generatedPath() / "resources"};
}

void Resources::SetRoots(std::vector<fs::path> roots) {
    RuntimeResources* mine = Mine();
    ENG_CHECK(mine, "resource roots belong to a runtime, and none is running");
    mine->roots = std::move(roots);
    mine->Clear();
}

void Resources::ClearCache() {
    if (RuntimeResources* mine = Mine()) mine->Clear();
}

size_t Resources::CachedCount() {
    RuntimeResources* mine = Mine();
    return mine ? mine->cache.size() : 0;
}

void Resources::RegisterLoaderErased(std::type_index type, std::vector<std::string> extensions, Loader loader) {
    auto& list = S().loaders[type];
    for (std::string& ext : extensions) {
        // "png" and ".png" become the same entry. An empty extension stays empty and matches a
        // file named exactly as the path.
        if (!ext.empty() && ext.front() != '.') ext.insert(ext.begin(), '.');
        bool replaced = false;
        for (LoaderEntry& e : list) {
            if (e.extension == ext) {
                e.load = loader;  // set-up run twice: the newer loader wins
                replaced = true;
            }
        }
        if (!replaced) list.push_back({ext, loader});
    }
}

std::vector<std::string> Resources::Extensions(std::type_index type) {
    std::vector<std::string> out;
    auto it = S().loaders.find(type);
    if (it != S().loaders.end())
        for (const LoaderEntry& e : it->second) out.push_back(e.extension);
    return out;
}

// Keeps the longest matching extension seen so far: for "hero.part.json", ".part.json" beats
// ".json" in whatever order the types are visited.
Resources::Loader Resources::LoaderFor(const fs::path& file) {
    const std::string name = file.filename().string();
    const LoaderEntry* best = nullptr;
    bool shared = false;
    for (const auto& [type, list] : S().loaders) {
        for (const LoaderEntry& e : list) {
            // Equal lengths are let through on purpose: two endings of one name with the same
            // length are the same text, and that tie must reach the next line.
            if (!name.ends_with(e.extension) || (best && e.extension.size() < best->extension.size())) continue;
            // A longer match resets this to false, so a tie between shorter extensions does not
            // matter.
            shared = best && best->extension == e.extension;
            best = &e;
        }
    }
    return best && !shared ? best->load : Loader();
}

fs::path Resources::ResolveIn(const std::vector<fs::path>& roots, std::type_index type, std::string_view path) {
    auto norm = Normalize(path);
    if (!norm) return {};
    return Find(roots, type, *norm, false).file;
}

fs::path Resources::Resolve(std::type_index type, std::string_view path) { return ResolveIn(Roots(), type, path); }

std::shared_ptr<Asset> Resources::LoadErased(std::type_index type, std::string_view path) {
    RegisterDataTypes();
    std::string reason;
    auto norm = Normalize(path, &reason);
    if (!norm) {
        Log::Errorf("Resources: refused resource path \"{}\": {}", Printable(path), reason);
        return nullptr;
    }
    // Keyed by the normalised path, so "a//b" and "a/b" share one cache entry and one loading
    // guard.
    Key key{type, *norm};
    State& s = S();
    RuntimeResources* mine = Mine();
    if (mine)
        if (auto it = mine->cache.find(key); it != mine->cache.end()) return it->second;
    Found found = Find(Roots(), type, *norm, true);
    if (!found.entry) return nullptr;
    // An asset enters the cache only after its loader returns, so the cache cannot stop a cycle.
    // If A loads B and B asks for A, A's key is still in the set and B gets null instead of
    // recursing.
    if (s.loading.count(key)) {
        Log::Errorf("Resources: \"{}\" refers to itself while it is being loaded ({})", *norm, found.file.string());
        return nullptr;
    }
    s.loading.insert(key);
    std::string error;
    std::shared_ptr<Asset> asset;
    try {
        asset = found.entry->load(found.file, &error);
    } catch (const std::exception& e) {
        asset = nullptr;
        error = e.what();
    }
    // Runs after a normal return and after a caught exception; a key left behind would make later
    // loads of this asset look like a cycle.
    s.loading.erase(key);
    // A failure is not cached, so the next request tries the file again.
    if (!asset) {
        Log::Errorf("Resources: cannot load \"{}\" from {}: {}", *norm, found.file.string(),
                    error.empty() ? "the loader gave nothing" : error);
        return nullptr;
    }
    asset->path = *norm;
    if (mine) mine->cache[key] = asset;
    return asset;
}

}  // namespace eng
