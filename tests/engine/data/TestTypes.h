#pragma once
// Components, records and an asset type shared by the data tests, registered once per process.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Asset.h"
#include "engine/data/Prefab.h"
#include "engine/data/Reflect.h"

namespace datatest {

enum class Mood { Calm = 0, Angry = 1, Stunned = 2 };

struct SoundRecord {
    std::string clip;
    float volume = 1.0f;
    Mood mood = Mood::Calm;
    eng::Handle<eng::GameObject> source;
};

/// A plain text resource ("*.txt"), for asset fields.
struct Note : eng::Asset {
    std::string text;
};

/// Life-cycle calls of every Probe, "name:Call"; Awake also shows the fields it saw.
std::vector<std::string>& Events();

class Probe : public eng::Component {
public:
    float speed = 1.0f;
    int32_t lives = 3;
    bool isFast = false;
    std::string title;
    Mood mood = Mood::Calm;
    eng::Vector2 size;
    eng::Vector3 offset;
    eng::Quaternion turn;
    eng::Color tint = eng::Color::White();
    eng::LayerMask mask;
    std::vector<float> steps;
    std::array<int32_t, 3> slots{};
    SoundRecord sound;
    std::vector<SoundRecord> sounds;
    eng::Handle<eng::GameObject> target;
    eng::Handle<Probe> buddy;
    eng::Handle<eng::Transform> hand;
    std::vector<eng::Handle<eng::GameObject>> points;
    eng::AssetPtr<eng::Prefab> spawn;
    eng::AssetPtr<Note> note;

    void Awake() override;
    void OnEnable() override { Events().push_back(Name() + ":OnEnable"); }
    void Start() override { Events().push_back(Name() + ":Start"); }
    void OnDisable() override { Events().push_back(Name() + ":OnDisable"); }
    void OnDestroy() override { Events().push_back(Name() + ":OnDestroy"); }
};

/// A second component type, referenced by Probe fields in some fixtures.
class Marker : public eng::Component {
public:
    int32_t id = 0;
};

/// Registers the types above and a ".txt" loader for Note. Idempotent.
void RegisterTestTypes();

/// tests/engine/data/fixtures/<name>
inline std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(TUMBLE_DATA_FIXTURES) / name;
}

}  // namespace datatest
