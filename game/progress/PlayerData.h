#pragma once
/// The player's whole progress, one record per runtime stored as "save.json" in the
/// persistent data folder: coins, the player's own copies of every catalogue record and the
/// counters of the unlock sequence.
///
/// Ownership: the runtime's instance owns the record lists (with the catalogues, the state of
/// the disk and the background writer, they go with the runtime: a new runtime starts with no
/// save, and the writer finishes every save handed to it first). The progress
/// controller and the shop work on these same lists (records are shared, never copied), so a
/// change to a record is a change to the save and reaches the file with the next Save().
///
/// The file is compact JSON (UTF-8, no byte-order mark) with the fields below as keys, in this
/// order. Saving writes a temporary file, flushes it and renames it over "save.json"; the file
/// it replaces is kept as "save.json.bak". A file that cannot be read or parsed is moved aside
/// ("save.json.corrupt", numbered when one exists), and progress comes back from the backup
/// or, failing that, from a new save. In the program the write itself runs on a background
/// thread (see StartBackgroundWriter), so a save costs the frame only its serialisation. A save that reads but points
/// at nothing (a level or a character the catalogues do not hold, counters out of range) is repaired to the nearest
/// playable state, each repair logged, and saved again. A failed write leaves the progress in memory; every later
/// save tries again.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/progress/Catalogues.h"
#include "game/progress/LevelData.h"
#include "game/progress/Unlockable.h"

namespace game {

class PlayerData {
public:
    using CharacterList = std::vector<std::shared_ptr<CharacterData>>;
    using AccessoryList = std::vector<std::shared_ptr<AccessoryData>>;
    using LevelList = std::vector<std::shared_ptr<LevelData>>;

    std::string saveFile;                          ///< full path, set at start-up; not read back
    int32_t coins = 0;                             ///< coin balance
    CharacterList characters;                      ///< catalogue order
    std::shared_ptr<CharacterData> usedCharacter;  ///< most recently equipped; written, never read back
    AccessoryList accessories;                     ///< catalogue order
    AccessoryList equippedAccessories;             ///< always empty (the isEquipped flags record it)
    std::shared_ptr<LevelData> mostAdvancedLevel;  ///< highest level reached; the game starts there
    LevelList levels;                              ///< catalogue order
    int32_t numberOfItemsUnlocked = 0;             ///< items completed through level progress
    int32_t priorityOfItemBeingUnlocked = 0;       ///< priorityUnlock of the item being unlocked (1 in a new save)
    int32_t saveVersion = 1;                       ///< format version

    static constexpr const char* kFileName = "save.json";
    static constexpr const char* kBackupSuffix = ".bak";

    /// The current runtime's instance; none until Create has run (and while no runtime runs).
    /// The functions below need a runtime: without one the program ends with the reason.
    static PlayerData* Instance();
    /// The catalogues a new save copies; set by the progress controller before Create.
    static void SetCatalogues(std::shared_ptr<const CharactersDB> characters,
                              std::shared_ptr<const AccessoryDB> accessories, std::shared_ptr<const LevelsDB> levels);
    /// Start-up: makes the instance, then loads "save.json" or makes and writes a new save.
    static void Create();
    /// Fills the instance from the catalogues (first launch) and saves it.
    static void NewSave();
    /// Replaces the runtime's instance with the content of the file (with the recovery
    /// described above when the file is damaged).
    void Load();
    /// Writes the runtime's instance to the file. False when the write failed (an error line
    /// said why; the progress stays in memory and the next save tries again). With the
    /// background writer running, the text is handed over and the write happens on the
    /// writer's thread: the result is true, and IsSavedToDisk / Flush tell how it went.
    bool Save();

    /// From now on Save serialises on the calling thread and hands the text to a background
    /// thread, which does the same durable write (temporary file, flush, rename, backup). Only
    /// the newest save waiting for the writer is kept. Idempotent.
    static void StartBackgroundWriter();
    /// Waits until the writer has written every save handed to it; then, while the newest save
    /// is not on disk, writes it again up to `attempts` times. True when it is on disk.
    static bool Flush(int attempts = 2);
    /// The end of a run: saves the instance when it changed since the last save (rewards held
    /// only in memory reach the disk), flushes
    /// and stops the writer. False, after an error line saying that progress is lost, when the
    /// save could not be written.
    static bool SaveAtExit();
    /// Waits for the writer and stops it; saves are written on the calling thread again.
    static void StopBackgroundWriter();

    /// Persistent data folder / "save.json", formed afresh on each call.
    static std::filesystem::path SavePath();
    static std::filesystem::path BackupPath();

    /// Compact JSON text of this record, exactly as written to the file.
    std::string ToJsonText() const;
    /// Parses a save file's text; none (with `error` naming the JSON path and what was expected)
    /// when it is not JSON, a value has the wrong type, or it holds no character or no level.
    static std::unique_ptr<PlayerData> FromJsonText(const std::string& text, std::string* error);

    /// How a save reaches the disk; replaceable so that tests can simulate full disks and power
    /// cuts. Default: eng::WriteFileAtomically.
    using WriteFunction = std::function<bool(const std::filesystem::path&, const std::string&, std::string*)>;
    static void SetWriteFunction(WriteFunction write);
    /// False while the last write failed (the next Save tries again); the writer's thread may
    /// change it at any time.
    static bool IsSavedToDisk();
    /// Drops the instance and the catalogues (a test that starts again within one runtime;
    /// a new runtime starts without them anyway).
    static void Reset();

private:
    /// Brings a loaded save to a playable state (see RepairLevels and friends); true when it
    /// changed anything, each change logged.
    bool Repair(const std::string& file);
    bool RepairCounters(const std::string& file);
    bool RepairLevels(const std::string& file);
    bool RepairCharacter(const std::string& file, bool droppedEquipped);
    /// Adds the catalogue's characters and accessories that the save does not hold yet (a save
    /// made before they were sold), as a new save would hold them, in catalogue order.
    bool AddNewShopItems(const std::string& file);
    static std::unique_ptr<PlayerData> ReadFile(const std::filesystem::path& file, std::string* error);
    static void RecoverFrom(const std::filesystem::path& file, const std::string& problem);
    static void WaitForWriter();
};

}  // namespace game
