#pragma once
// A physics scene for the mover's tests and benchmarks: flat ground on the "Ground" layer, a
// spawn point, an on-screen joystick (driven through the engine's axes), a main camera, and
// the real character template. Frames are 0.02 s, so each frame is exactly one physics step.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/data/Prefab.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ragdoll/ThrowArc.h"

namespace eng {
class Camera;
class Joystick;
class Rigidbody;
}  // namespace eng

namespace game {
class APRController;
}

namespace ragdoll_test {

/// A prop's throw component for the tests: records the arcs it is asked to fly.
class RecordingArc : public eng::Component, public game::ThrowArc {
public:
    void SetValues(eng::Vector3 startpos_, eng::Vector3 archpos_) override {
        ++calls;
        start = startpos_;
        target = archpos_;
    }
    int calls = 0;
    eng::Vector3 start, target;
};

/// A contact as the physics would report it to `self`'s components, from `other`'s side.
eng::Collision ContactWith(eng::GameObject* other, eng::Vector3 relativeVelocity = {});

struct WorldOptions {
    bool withSpawnPoint = true;
    bool withJoystick = true;
    bool withCamera = true;
    bool withFloor = true;
    float spawnYaw = 0.0f;              ///< degrees; the spawn marker's facing
    eng::Vector3 cameraEuler{0, 0, 0};  ///< the camera's rotation (yaw only keeps pushes level)
};

class RagdollTestWorld {
public:
    explicit RagdollTestWorld(const WorldOptions& options = {});
    ~RagdollTestWorld();

    /// Instantiates "Characters/<id>" at `position` (feet on the floor at y = 0).
    game::APRController* SpawnMover(const std::string& id = "mover_classic", eng::Vector3 position = {});
    /// A static box on the "Ground" layer (a step, a bump or a wall).
    eng::GameObject* AddGroundBox(eng::Vector3 center, eng::Vector3 size, const std::string& name = "Box");
    /// A dynamic box tagged `tag`, on the "Prop" layer.
    eng::GameObject* AddProp(eng::Vector3 center, eng::Vector3 size, float mass, const std::string& tag = "Prop");

    /// Calls the controller's physics step alone, without stepping the physics.
    void ControlStep(int count = 1);
    /// Physics steps (frames of 0.02 s).
    void Steps(int count) { runtime.Frames(count); }
    void Seconds(float s) { runtime.Frames(static_cast<int>(s / 0.02f + 0.5f)); }
    /// Deflects the joystick through the engine's axes (read by the joystick each frame).
    void Stick(float horizontal, float vertical);
    void Key(const char* key, bool down);

    eng::Vector3 HipsPosition() const;
    eng::Rigidbody* Hips() const;
    /// Horizontal facing of the hips in degrees (0 = +z, 90 = +x).
    float HipsYaw() const;

    eng::Runtime runtime;
    eng::PhysicsWorld physics;
    eng::GameObject* floor = nullptr;
    eng::GameObject* spawn = nullptr;
    eng::Joystick* joystick = nullptr;
    eng::Camera* camera = nullptr;
    game::APRController* mover = nullptr;
    eng::AssetPtr<eng::Prefab> prefab;
};

}  // namespace ragdoll_test
