#pragma once
/// Places the equipped character ("Characters/" + its id) at the spawn point when the level
/// starts, brings the mover back to the spawn point 1 s after it leaves the playing height
/// band, and puts props that leave the band back where they started.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace eng {
class Rigidbody;
}

namespace game {

class UIButtonThrown;

class CharacterSpawner : public eng::Component {
public:
    eng::Handle<eng::Transform> SpawnPoint;  ///< the object tagged "SpawnPoint", else this spawner
    eng::Handle<eng::Transform> Player;      ///< the object tagged "Player" once placed
    bool respawning = false;                 ///< a respawn is scheduled
    std::vector<eng::Handle<eng::GameObject>> Boxes;       ///< props present at level start
    std::vector<eng::Vector3> BoxesStartPositions;         ///< start position of each prop
    std::vector<eng::Handle<eng::Rigidbody>> BoxesPhysics; ///< rigid body of each prop
    float deathPlaneMinHeight = -10.0f;  ///< lower limit of the playing band, m
    float deathPlaneMaxHeight = 20.0f;   ///< upper limit of the playing band, m
    eng::Handle<UIButtonThrown> uIButtonThrown;  ///< the scene's throw button, if any
    /// Character id spawned when the level runs without the progress controller (a level
    /// scene started on its own, for development) and no character was chosen for the run;
    /// "" spawns nothing then.
    std::string fallbackCharacterId;

    static constexpr float kRespawnDelay = 1.0f;  ///< seconds of game time
    static constexpr const char* kCharacterFolder = "Characters/";
    static constexpr const char* kNoSpawnPoint = "No spawn point in scene, spawning on character spawner";

    /// Moves the mover to the spawn point.
    void reSpawn();
    /// Puts prop `index` of Boxes back at its start position, at rest.
    void returnBox(int index);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool OutOfBand(float height) const { return height < deathPlaneMinHeight || height > deathPlaneMaxHeight; }
    void SpawnCharacter(eng::Vector3 at);
};

}  // namespace game
