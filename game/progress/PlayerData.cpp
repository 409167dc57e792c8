#include "game/progress/PlayerData.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <limits>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Check.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Runtime.h"
#include "engine/services/offline/BackgroundWorker.h"
#include "game/progress/RecordJson.h"

namespace game {

namespace fs = std::filesystem;
using eng::Log;
using recordjson::Json;

namespace {
/// One runtime's save: the record, the catalogues a new save copies, the state of the disk and
/// the background writer. Destroyed with the runtime, which first lets the writer finish every
/// save handed to it, so nothing queued is lost however the program ends.
struct SaveState {
    std::unique_ptr<PlayerData> instance;
    std::shared_ptr<const CharactersDB> characters;
    std::shared_ptr<const AccessoryDB> accessories;
    std::shared_ptr<const LevelsDB> levels;
    PlayerData::WriteFunction write;
    // Touched only by whoever writes (the writer thread while it runs, else the caller of Save).
    bool diskGood = false;                ///< "save.json" holds a file we read or wrote whole
    bool pendingAside = false;            ///< a damaged file could not be moved aside yet
    std::string failedText;               ///< the newest save when its write failed (written again by Flush)
    std::string lastError;                ///< why that write failed
    std::atomic<bool> savedToDisk{true};  ///< the last write reached the disk
    std::string lastSavedText;            ///< the newest text Save was given (caller's thread only)

    // The background writer: the newest save not yet taken, and the thread that takes it.
    std::unique_ptr<eng::BackgroundWorker> writer;
    std::mutex pendingMutex;
    std::optional<std::string> pending;

    SaveState() = default;
    SaveState(const SaveState&) = delete;
    SaveState& operator=(const SaveState&) = delete;
    ~SaveState() { writer.reset(); }  // runs what is queued while the rest is still here
};
/// The current runtime's save; the save is the game's, so there is none outside a runtime.
SaveState& S() {
    eng::Runtime* rt = eng::Runtime::Current();
    ENG_CHECK(rt, "the save belongs to a runtime, and none is running");
    return rt->Local<SaveState>();
}

/// The durable write of one save text, with its log lines; on the writer's thread when it
/// runs, so it reaches its state only through `s`.
bool WriteSave(SaveState& s, const std::string& text);

// Looks at the link itself, not its target. A dangling link therefore counts as present and goes
// through the load and recovery path instead of being taken for a missing save.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec)) && !ec;
}

// Keeps the file about to be replaced as "<file>.bak". A hard link makes the backup without
// copying and is swapped in by rename, so the backup is whole at every instant; where links are
// not supported the bytes are copied (also written atomically).
bool RefreshBackup(const fs::path& file, std::string* error) {
    fs::path bak = file;
    bak += PlayerData::kBackupSuffix;
    fs::path tmp = bak;
    tmp += ".tmp";
    ::unlink(tmp.c_str());
    // link() fails if the new name exists, hence the unlink before it. Both names then share the
    // same bytes, so the backup keeps the old save only if the next write puts a new file in place
    // of `file`; writing into it in place would change the backup too.
    if (::link(file.c_str(), tmp.c_str()) == 0) {
        if (::rename(tmp.c_str(), bak.c_str()) == 0) return true;
        ::unlink(tmp.c_str());
    }
    std::string text;
    if (!eng::ReadWholeFile(file, text, error)) return false;
    return eng::WriteFileAtomically(bak, text, error);
}

template <class Record>
bool ReadList(const recordjson::ReadJson& doc, const char* key, std::vector<std::shared_ptr<Record>>& out,
              std::string* error) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_array()) {
        if (error) *error = fmt::format("{}: expected an array, found {}", key, recordjson::KindName(*it));
        return false;
    }
    out.clear();
    out.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
        auto r = std::make_shared<Record>();
        if (!recordjson::Read((*it)[i], fmt::format("{}[{}]", key, i), *r, error)) return false;
        out.push_back(std::move(r));
    }
    return true;
}

// Missing and null both mean "no record" and leave `out` as it was. `out` changes only after the
// record has been read completely.
template <class Record>
bool ReadOptional(const recordjson::ReadJson& doc, const char* key, std::shared_ptr<Record>& out, std::string* error) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return true;
    auto r = std::make_shared<Record>();
    if (!recordjson::Read(*it, key, *r, error)) return false;
    out = std::move(r);
    return true;
}

template <class Record>
Json ListJson(const std::vector<std::shared_ptr<Record>>& list) {
    Json a = Json::array();
    a.get_ref<Json::array_t&>().reserve(list.size());
    // A null entry is written as an empty object, so later entries keep their index.
    for (const auto& r : list) a.push_back(r ? recordjson::ToJson(*r) : Json::object());
    return a;
}

// Rebuilds the list without the refused records, keeping the order of the rest. `droppedEquipped`
// is only ever set to true, so the caller has to start it at false.
template <class Record>
void DropUnsafeIds(std::vector<std::shared_ptr<Record>>& list, const char* key, const std::string& file,
                   bool& droppedEquipped) {
    std::vector<std::shared_ptr<Record>> kept;
    kept.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        if (IsSafeItemId(list[i]->uniqueID)) {
            kept.push_back(list[i]);
            continue;
        }
        Log::Errorf("{}: {}[{}].uniqueID \"{}\" is not a plain item id; that record is ignored", file, key, i,
                    list[i]->uniqueID);
        if (list[i]->isEquipped) droppedEquipped = true;
    }
    list.swap(kept);
}
}  // namespace

PlayerData* PlayerData::Instance() {
    eng::Runtime* rt = eng::Runtime::Current();
    return rt ? rt->Local<SaveState>().instance.get() : nullptr;
}

void PlayerData::SetCatalogues(std::shared_ptr<const CharactersDB> characters,
                               std::shared_ptr<const AccessoryDB> accessories, std::shared_ptr<const LevelsDB> levels) {
    S().characters = std::move(characters);
    S().accessories = std::move(accessories);
    S().levels = std::move(levels);
}

fs::path PlayerData::SavePath() { return eng::Application::persistentDataPath() / kFileName; }

fs::path PlayerData::BackupPath() {
    fs::path p = SavePath();
    p += kBackupSuffix;
    return p;
}

void PlayerData::SetWriteFunction(WriteFunction write) {
    WaitForWriter();
    S().write = std::move(write);
}
bool PlayerData::IsSavedToDisk() { return S().savedToDisk; }

void PlayerData::Reset() {
    StopBackgroundWriter();
    SaveState& s = S();
    s.instance.reset();
    s.characters.reset();
    s.accessories.reset();
    s.levels.reset();
    s.diskGood = false;
    s.savedToDisk = true;
    s.pendingAside = false;
    s.failedText.clear();
    s.lastError.clear();
    s.lastSavedText.clear();
}

void PlayerData::Create() {
    Log::Info(eng::Application::persistentDataPath().string());
    WaitForWriter();  // loading touches the disk state the writer keeps
    SaveState& s = S();
    if (!s.instance) s.instance = std::make_unique<PlayerData>();
    const fs::path file = SavePath();
    s.instance->saveFile = file.string();
    if (Exists(file)) {
        s.instance->Load();
    } else if (Exists(BackupPath())) {
        // Only the backup is left (the main file was lost or moved aside earlier and could
        // not be written again): that progress is still the player's.
        RecoverFrom(file, "");
    } else {
        NewSave();
    }
}

// Fills the installed instance with copies of the catalogue records, so play changes the save and
// not the catalogues. Without a character or a level it returns early, leaving the instance as it
// was and writing nothing; GameManager detects that by the empty level list.
void PlayerData::NewSave() {
    SaveState& s = S();
    if (!s.instance) s.instance = std::make_unique<PlayerData>();
    PlayerData& d = *s.instance;
    if (!s.characters || s.characters->characters.empty() || !s.levels || s.levels->Levels.empty()) {
        Log::Error("Cannot make a new save: it needs at least one character and one level in the catalogues");
        return;
    }
    d.coins = 0;
    d.characters.clear();
    for (const CharacterData& c : s.characters->characters) {
        auto copy = std::make_shared<CharacterData>();
        copy->CopyProgressFieldsFrom(c);
        d.characters.push_back(std::move(copy));
    }
    d.accessories.clear();
    if (s.accessories) {
        for (const AccessoryData& a : s.accessories->accessories) {
            auto copy = std::make_shared<AccessoryData>();
            copy->CopyProgressFieldsFrom(a);
            // The slot is not part of Unlockable, so it is copied separately.
            copy->accessoryType = a.accessoryType;
            d.accessories.push_back(std::move(copy));
        }
    }
    // Unlocking starts with the item whose priorityUnlock is 1.
    d.priorityOfItemBeingUnlocked = 1;
    d.equippedAccessories = AccessoryList();
    d.numberOfItemsUnlocked = 0;
    // The starting character is made unlocked and equipped here. Its purchased state is not set in
    // this place; ValidateCatalogues asks for it in the catalogue.
    CharacterData& first = *d.characters.front();
    first.isUnlocked = true;
    first.percentageUnlocked = 100.0f;
    first.isEquipped = true;
    // Shares the list's object, so a change through either is seen by both.
    d.usedCharacter = d.characters.front();
    d.levels.clear();
    for (const LevelData& l : s.levels->Levels) {
        auto copy = std::make_shared<LevelData>();
        // CoinsInLevelToCollect is left out and stays 0 in the save's copy; that figure has to be
        // taken from the catalogue.
        copy->IsUnlocked = l.IsUnlocked;
        copy->LevelName = l.LevelName;
        copy->LevelNumber = l.LevelNumber;
        copy->CoinsForCompletingLevel = l.CoinsForCompletingLevel;
        d.levels.push_back(std::move(copy));
    }
    // LoadLevel refuses locked levels, so the first one is opened whatever the catalogue says.
    d.levels.front()->IsUnlocked = true;
    d.mostAdvancedLevel = d.levels.front();
    d.Save();
}

// Returns null with a reason in `error` when the file cannot be used. Reasons that begin with
// "cannot" mean the bytes could not be obtained, the others that the content is bad; RecoverFrom
// words its log line by that prefix, so keep it when adding a reason.
std::unique_ptr<PlayerData> PlayerData::ReadFile(const fs::path& file, std::string* error) {
    std::string text;
    std::string why;
    std::error_code ec;
    // Turns away directories, devices and the like before an attempt to read them.
    if (!fs::is_regular_file(file, ec)) {
        if (error) *error = "cannot be read: it is not a regular file";
        return nullptr;
    }
    if (!eng::ReadWholeFile(file, text, &why)) {
        if (error) *error = "cannot be read: " + why;
        return nullptr;
    }
    auto d = FromJsonText(text, &why);
    if (!d && error) *error = why;
    return d;
}

void PlayerData::Load() {
    const fs::path file = SavePath();
    Log::Info("LOADING FROM " + file.string());
    std::string problem;
    std::unique_ptr<PlayerData> loaded = ReadFile(file, &problem);
    if (!loaded) {
        RecoverFrom(file, problem);  // replaces the instance (this one included)
        return;
    }
    loaded->saveFile = file.string();
    const bool repaired = loaded->Repair(file.string());
    S().instance = std::move(loaded);  // `this` may be gone from here on
    S().diskGood = true;
    if (repaired) {
        Log::Infof("{}: saving the repaired progress", file.string());
        S().instance->Save();
    }
}

// Tries the backup and falls back to a new save. An empty `problem` means the main file is absent,
// so there is nothing to move aside.
void PlayerData::RecoverFrom(const fs::path& file, const std::string& problem) {
    SaveState& s = S();
    if (!problem.empty()) {
        std::string aside = eng::MoveAsideCorrupt(file.string());
        // An empty name from MoveAsideCorrupt means the damaged file is still in place; the flag
        // makes Save() try again before it writes there.
        s.pendingAside = aside.empty();
        s.diskGood = false;
        Log::Errorf("Save file {} {}; {}", file.string(),
                    problem.rfind("cannot", 0) == 0 ? problem : "is damaged: " + problem,
                    aside.empty() ? std::string("it could not be moved aside and will be kept on the next save")
                                  : "kept it as " + aside);
    }
    const fs::path bak = BackupPath();
    if (Exists(bak)) {
        std::string bakProblem;
        if (auto restored = ReadFile(bak, &bakProblem)) {
            Log::Info("Restored progress from " + bak.string());
            restored->saveFile = file.string();
            // Repair gets the backup's name for its log lines, whereas saveFile above names the
            // main file that later saves go to.
            restored->Repair(bak.string());
            s.instance = std::move(restored);
            // Writes the main file again at once. After damage diskGood is false, so this save
            // does not replace the good backup with the damaged file.
            s.instance->Save();
            return;
        }
        std::string aside = eng::MoveAsideCorrupt(bak.string());
        Log::Errorf("Backup save file {} {}; starting a new save{}", bak.string(),
                    bakProblem.rfind("cannot", 0) == 0 ? bakProblem : "is damaged too: " + bakProblem,
                    aside.empty() ? std::string() : " (kept it as " + aside + ")");
    }
    // Starts from an empty object, so nothing of the failed attempt gets into the new save.
    s.instance = std::make_unique<PlayerData>();
    s.instance->saveFile = file.string();
    NewSave();
}

bool PlayerData::Save() {
    SaveState& s = S();
    PlayerData* instance = s.instance ? s.instance.get() : this;
    std::string text = instance->ToJsonText();
    Log::Info("SAVING TO " + SavePath().string());
    s.lastSavedText = text;
    if (!s.writer) return WriteSave(s, text);
    // Only the newest save matters: one still waiting is replaced, and a job is posted only
    // when none is waiting (the job takes whatever is newest when it runs).
    bool post = false;
    {
        std::lock_guard lock(s.pendingMutex);
        post = !s.pending;
        s.pending = std::move(text);
    }
    if (post)
        s.writer->Post([&s] {
            std::optional<std::string> next;
            {
                std::lock_guard lock(s.pendingMutex);
                next.swap(s.pending);
            }
            if (next) WriteSave(s, *next);
        });
    return true;
}

namespace {
bool WriteSave(SaveState& s, const std::string& text) {
    const fs::path file = PlayerData::SavePath();
    auto failed = [&](const std::string& why) {
        s.failedText = text;
        s.lastError = why;
        s.savedToDisk = false;
        Log::Errorf("Could not write the save file {}: {}; progress is kept in memory and the next save tries again",
                    file.string(), why);
        return false;
    };

    if (s.pendingAside && Exists(file)) {
        // The damaged file must not be overwritten: its bytes may still matter to somebody.
        s.pendingAside = eng::MoveAsideCorrupt(file.string()).empty();
        if (s.pendingAside) return failed("the damaged file there could not be moved aside");
    }

    std::string backupError;
    bool backupOk = true;
    if (s.diskGood && Exists(file)) backupOk = RefreshBackup(file, &backupError);

    std::string error;
    bool ok = s.write ? s.write(file, text, &error) : eng::WriteFileAtomically(file, text, &error);
    if (!ok) return failed(error);
    if (!backupOk) Log::Errorf("Could not keep the previous save as a backup: {}", backupError);
    s.failedText.clear();
    s.lastError.clear();
    s.savedToDisk = true;
    s.diskGood = true;
    return true;
}
}  // namespace

void PlayerData::StartBackgroundWriter() {
    SaveState& s = S();
    // Not synchronous: Post returns at once and the write happens on the worker's thread.
    if (!s.writer) s.writer = std::make_unique<eng::BackgroundWorker>("Save writer", /*synchronous=*/false);
}

void PlayerData::WaitForWriter() {
    if (S().writer) S().writer->WaitIdle();
}

void PlayerData::StopBackgroundWriter() {
    SaveState& s = S();
    WaitForWriter();
    s.writer.reset();
}

bool PlayerData::Flush(int attempts) {
    WaitForWriter();
    SaveState& s = S();
    for (int i = 0; i < attempts && !s.savedToDisk && !s.failedText.empty(); ++i) {
        const std::string text = s.failedText;  // WriteSave replaces it when it fails again
        Log::Infof("Writing the save again ({} of {})", i + 1, attempts);
        WriteSave(s, text);
    }
    return s.savedToDisk;
}

bool PlayerData::SaveAtExit() {
    SaveState& s = S();
    // Only a change since the last save is written (the last win's coins, say); a run that
    // changed nothing leaves the file alone.
    if (s.instance && s.instance->ToJsonText() != s.lastSavedText) s.instance->Save();
    const bool ok = Flush();
    if (!ok)
        Log::Errorf("The progress could not be saved before exit ({}); what was earned since the last save is lost",
                    s.lastError);
    StopBackgroundWriter();
    return ok;
}

std::string PlayerData::ToJsonText() const {
    // Room for the eleven keys set below; adjust the number when a key is added.
    Json j = recordjson::ObjectWithRoom(11);
    j["saveFile"] = saveFile;
    j["coins"] = coins;
    j["characters"] = ListJson(characters);
    // The used character, the equipped accessories and the most advanced level are written out in
    // full next to the lists. After a load they are therefore separate objects, not shared with
    // the list entries.
    j["usedCharacter"] = usedCharacter ? recordjson::ToJson(*usedCharacter) : Json();
    j["accessories"] = ListJson(accessories);
    j["equippedAccessories"] = ListJson(equippedAccessories);
    j["mostAdvancedLevel"] = mostAdvancedLevel ? recordjson::ToJson(*mostAdvancedLevel) : Json();
    j["levels"] = ListJson(levels);
    j["numberOfItemsUnlocked"] = numberOfItemsUnlocked;
    j["priorityOfItemBeingUnlocked"] = priorityOfItemBeingUnlocked;
    j["saveVersion"] = saveVersion;
    return recordjson::Dump(j);
}

std::unique_ptr<PlayerData> PlayerData::FromJsonText(const std::string& text, std::string* error) {
    std::string where;
    if (std::string limit = eng::JsonLimits::Check(text, &where); !limit.empty()) {
        if (error) *error = where + ": " + limit;
        return nullptr;
    }
    recordjson::ReadJson doc = recordjson::ReadJson::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        if (error) *error = text.empty() ? "the file is empty" : "the file is not valid JSON";
        return nullptr;
    }
    if (!doc.is_object()) {
        if (error) *error = "expected a JSON object, found " + recordjson::KindName(doc);
        return nullptr;
    }
    auto d = std::make_unique<PlayerData>();
    const std::string root;
    bool ok = recordjson::ReadString(doc, "saveFile", root, d->saveFile, error) &&
              recordjson::ReadInt(doc, "coins", root, d->coins, error) &&
              ReadList(doc, "characters", d->characters, error) &&
              ReadOptional(doc, "usedCharacter", d->usedCharacter, error) &&
              ReadList(doc, "accessories", d->accessories, error) &&
              ReadList(doc, "equippedAccessories", d->equippedAccessories, error) &&
              ReadOptional(doc, "mostAdvancedLevel", d->mostAdvancedLevel, error) &&
              ReadList(doc, "levels", d->levels, error) &&
              recordjson::ReadInt(doc, "numberOfItemsUnlocked", root, d->numberOfItemsUnlocked, error) &&
              recordjson::ReadInt(doc, "priorityOfItemBeingUnlocked", root, d->priorityOfItemBeingUnlocked, error) &&
              recordjson::ReadInt(doc, "saveVersion", root, d->saveVersion, error);
    if (!ok) return nullptr;
    // A save without characters or levels cannot be played; treating it as damaged brings the
    // backup (or a new save) in instead of a game with nothing to load.
    if (d->characters.empty()) {
        if (error) *error = "characters: the save holds no character";
        return nullptr;
    }
    if (d->levels.empty()) {
        if (error) *error = "levels: the save holds no level";
        return nullptr;
    }
    return d;
}

bool PlayerData::Repair(const std::string& file) {
    bool repaired = false;
    bool droppedEquipped = false;
    const size_t charactersRead = characters.size(), accessoriesRead = accessories.size();
    DropUnsafeIds(characters, "characters", file, droppedEquipped);
    bool droppedAccessory = false;
    DropUnsafeIds(accessories, "accessories", file, droppedAccessory);
    repaired = characters.size() != charactersRead || accessories.size() != accessoriesRead;

    repaired = RepairCounters(file) || repaired;
    repaired = RepairLevels(file) || repaired;
    repaired = RepairCharacter(file, droppedEquipped) || repaired;
    repaired = AddNewShopItems(file) || repaired;
    if (usedCharacter && !IsSafeItemId(usedCharacter->uniqueID)) usedCharacter.reset();
    return repaired;
}

// Counters come from outside and feed additions: each is held to the range the game can reach,
// so that no later step overflows.
bool PlayerData::RepairCounters(const std::string& file) {
    bool repaired = false;
    auto clamp = [&](const char* key, int32_t& value, int32_t lowest, int32_t highest) {
        if (value >= lowest && value <= highest) return;
        const int32_t was = value;
        value = value < lowest ? lowest : highest;
        Log::Errorf("{}: {} {} is out of range {}..{}; using {}", file, key, was, lowest, highest, value);
        repaired = true;
    };
    int32_t items = 0, highestPriority = 0;
    auto count = [&](const auto& list) {
        for (const auto& r : list) {
            ++items;
            highestPriority = std::max(highestPriority, r->priorityUnlock);
        }
    };
    count(characters);
    count(accessories);
    clamp("coins", coins, 0, std::numeric_limits<int32_t>::max());
    clamp("numberOfItemsUnlocked", numberOfItemsUnlocked, 0, items);
    // One past the last priority means "everything unlocked"; a new save starts at 1.
    clamp("priorityOfItemBeingUnlocked", priorityOfItemBeingUnlocked, 0, highestPriority + 1);
    return repaired;
}

// The level list follows the catalogue: records the catalogue does not know are dropped,
// missing ones are added locked, names come from the catalogue. The level the game starts at
// must then be one of the list; if it is not, the highest unlocked level at or below it is.
bool PlayerData::RepairLevels(const std::string& file) {
    bool repaired = false;
    const auto& db = S().levels;
    if (db && !db->Levels.empty()) {
        LevelList next;
        next.reserve(db->Levels.size());
        for (const LevelData& known : db->Levels) {
            std::shared_ptr<LevelData> mine;
            for (const auto& l : levels)
                if (l->LevelNumber == known.LevelNumber) {
                    mine = l;
                    break;
                }
            if (!mine) {
                mine = std::make_shared<LevelData>();
                mine->LevelNumber = known.LevelNumber;
                mine->IsUnlocked = known.IsUnlocked || next.empty();
                mine->CoinsForCompletingLevel = known.CoinsForCompletingLevel;
                Log::Errorf("{}: level {} was missing from the save; added it", file, known.LevelNumber);
                repaired = true;
            }
            if (mine->LevelName != known.LevelName) {
                Log::Errorf("{}: level {} is named \"{}\"; using the catalogue's \"{}\"", file, known.LevelNumber,
                            mine->LevelName, known.LevelName);
                mine->LevelName = known.LevelName;
                repaired = true;
            }
            next.push_back(std::move(mine));
        }
        for (const auto& l : levels)
            if (std::find(next.begin(), next.end(), l) == next.end()) {
                Log::Errorf("{}: level {} (\"{}\") is not in the catalogue; that record is dropped", file,
                            l->LevelNumber, l->LevelName);
                repaired = true;
            }
        levels.swap(next);
    }
    if (levels.empty()) return repaired;
    if (!levels.front()->IsUnlocked) {
        levels.front()->IsUnlocked = true;  // the first level is always open
        repaired = true;
    }

    std::shared_ptr<LevelData> same;
    if (mostAdvancedLevel)
        for (const auto& l : levels)
            if (l->LevelNumber == mostAdvancedLevel->LevelNumber && l->LevelName == mostAdvancedLevel->LevelName &&
                !l->LevelName.empty())
                same = l;
    if (same) return repaired;

    const int64_t ceiling = mostAdvancedLevel ? mostAdvancedLevel->LevelNumber : std::numeric_limits<int64_t>::max();
    std::shared_ptr<LevelData> best = levels.front();
    for (const auto& l : levels)
        if (l->IsUnlocked && l->LevelNumber <= ceiling && l->LevelNumber > best->LevelNumber) best = l;
    if (mostAdvancedLevel)
        Log::Errorf("{}: mostAdvancedLevel (level {}, \"{}\") is not a level of the game; starting at level {}", file,
                    mostAdvancedLevel->LevelNumber, mostAdvancedLevel->LevelName, best->LevelNumber);
    else
        Log::Infof("{}: no mostAdvancedLevel; starting at level {}", file, best->LevelNumber);
    mostAdvancedLevel = best;
    return true;
}

// Exactly the catalogue's characters can be played; with none of them equipped the starting
// character, which every player owns, is.
bool PlayerData::RepairCharacter(const std::string& file, bool droppedEquipped) {
    bool repaired = false;
    const auto& db = S().characters;
    if (!db || db->characters.empty()) return false;
    bool anyEquipped = false;
    for (const auto& c : characters) {
        if (!c->isEquipped) continue;
        const bool known = std::any_of(db->characters.begin(), db->characters.end(),
                                       [&](const CharacterData& k) { return k.uniqueID == c->uniqueID; });
        if (!known) {
            Log::Errorf("{}: the equipped character \"{}\" is not in the catalogue", file, c->uniqueID);
            c->isEquipped = false;
            droppedEquipped = true;
            repaired = true;
        }
        anyEquipped = anyEquipped || c->isEquipped;
    }
    if (anyEquipped) return repaired;

    const CharacterData& start = db->characters.front();
    std::shared_ptr<CharacterData> found;
    for (const auto& c : characters)
        if (c->uniqueID == start.uniqueID) {
            found = c;
            break;
        }
    if (!found) {
        found = std::make_shared<CharacterData>();
        found->CopyProgressFieldsFrom(start);
        characters.insert(characters.begin(), found);
    }
    found->isUnlocked = true;
    found->isPurchased = true;
    found->percentageUnlocked = 100.0f;
    found->isEquipped = true;
    usedCharacter = found;
    if (droppedEquipped)
        Log::Infof("{}: the equipped character was refused; playing \"{}\" instead", file, found->uniqueID);
    else
        Log::Errorf("{}: no character is equipped; playing \"{}\"", file, found->uniqueID);
    return true;
}

namespace {
/// Inserts a fresh copy (made by `make`) of every catalogue record missing from `list` at its
/// catalogue place: after the last record of the save that comes before it in the catalogue.
template <class Record, class List, class Make>
int AddMissing(const std::vector<Record>& catalogue, List& list, Make make) {
    int added = 0;
    size_t at = 0;  // where the next missing record goes
    for (const Record& known : catalogue) {
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const auto& mine) { return mine && mine->uniqueID == known.uniqueID; });
        if (it != list.end()) {
            at = std::max(at, static_cast<size_t>(it - list.begin()) + 1);
            continue;
        }
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), make(known));
        ++at;
        ++added;
    }
    return added;
}
}  // namespace

bool PlayerData::AddNewShopItems(const std::string& file) {
    int added = 0;
    if (const auto& db = S().characters) {
        added += AddMissing(db->characters, characters, [&](const CharacterData& c) {
            auto copy = std::make_shared<CharacterData>();
            copy->CopyProgressFieldsFrom(c);
            Log::Infof("{}: the character \"{}\" is new in the shop; added it", file, c.uniqueID);
            return copy;
        });
    }
    if (const auto& db = S().accessories) {
        added += AddMissing(db->accessories, accessories, [&](const AccessoryData& a) {
            auto copy = std::make_shared<AccessoryData>();
            copy->CopyProgressFieldsFrom(a);
            copy->accessoryType = a.accessoryType;
            Log::Infof("{}: the accessory \"{}\" is new in the shop; added it", file, a.uniqueID);
            return copy;
        });
    }
    return added > 0;
}

}  // namespace game
