/*
 * Makes the test types known to the engine by name, so that scene, prefab and asset files can
 * create them and fill their fields. It also holds the event list that Probe's life-cycle methods
 * write to and the tests read. Registration has to come before any data naming these types is
 * loaded.
 */
#include "tests/engine/data/TestTypes.h"

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/data/DataTypes.h"
#include "engine/data/Resources.h"

namespace datatest {

std::vector<std::string>& Events() {
    // Created on first use and kept until the process ends. Callers get a reference, so clearing
    // it clears it for everyone.
    static std::vector<std::string> e;
    return e;
}

void Probe::Awake() {
    // What Awake sees proves that every field and reference was set before it ran.
    Events().push_back(fmt::format("{}:Awake speed={} target={} buddy={}", Name(), speed,
                                   target ? target->name() : "none", buddy ? buddy->Name() : "none"));
}

void RegisterTestTypes() {
    // Registration is process-wide while many tests call this function, so later calls return at
    // once.
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterDataTypes();
    eng::RegisterEnum<Mood>("Mood", {{"Calm", 0}, {"Angry", 1}, {"Stunned", 2}});
    eng::RegisterRecord<SoundRecord>("SoundRecord")
        .Field("clip", &SoundRecord::clip)
        .Field("volume", &SoundRecord::volume)
        .Field("mood", &SoundRecord::mood)
        .Field("source", &SoundRecord::source);
    eng::RegisterComponent<Marker>("Marker").Field("id", &Marker::id);
    // The strings are the keys used in the data files and repeated in validator messages, so
    // renaming one breaks the fixtures and the expected texts.
    eng::RegisterComponent<Probe>("Probe")
        .Field("speed", &Probe::speed)
        .Field("lives", &Probe::lives)
        .Field("isFast", &Probe::isFast)
        .Field("title", &Probe::title)
        .Field("mood", &Probe::mood)
        .Field("size", &Probe::size)
        .Field("offset", &Probe::offset)
        .Field("turn", &Probe::turn)
        .Field("tint", &Probe::tint)
        .Field("mask", &Probe::mask)
        .Field("steps", &Probe::steps)
        .Field("slots", &Probe::slots)
        .Field("sound", &Probe::sound)
        .Field("sounds", &Probe::sounds)
        .Field("target", &Probe::target)
        .Field("buddy", &Probe::buddy)
        .Field("hand", &Probe::hand)
        .Field("points", &Probe::points)
        .Field("spawn", &Probe::spawn)
        .Field("note", &Probe::note);
    // A failed read gives a null pointer, with the reason left to ReadWholeFile through error.
    eng::Resources::RegisterLoader<Note>({".txt"}, [](const std::filesystem::path& file, std::string* error) {
        auto n = std::make_shared<Note>();
        if (!eng::ReadWholeFile(file, n->text, error)) return eng::AssetPtr<Note>();
        return n;
    });
}

}  // namespace datatest
