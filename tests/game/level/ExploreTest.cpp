// Exploration (not committed).
#include <gtest/gtest.h>
#include <cstdio>
#include "engine/core/Runtime.h"
#include "engine/core/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "engine/data/Resources.h"
#include "engine/data/DataTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/ragdoll/APRController.h"
#include "game/ragdoll/HandContact.h"
#include "game/props/UIButtonThrown.h"
#include "game/props/ObjectThrowing.h"
#include "game/level/PropsManager.h"
#include "tests/game/props/PropsTestSupport.h"

using eng::Vector3;
// Builds a small level by hand, spawns a mover from its prefab and steers it through the analog
// axes: into a prop, on to the throw zone, then a press of the throw key. The printed positions,
// hand states and box state are meant to be read by eye, as the only assertion is that the prefab
// loads. Types are registered before the prefab is loaded, and the tagged scene objects exist
// before the mover does.
TEST(Explore, WalkGrabThrow) {
    eng::Runtime runtime(std::make_unique<eng::SyntheticClock>(0.02));
    eng::PhysicsWorld physics(runtime);
    eng::RegisterDataTypes(); eng::RegisterPhysicsTypes(); eng::RegisterRenderTypes(); eng::RegisterAudioTypes(); eng::RegisterUiTypes(); game::RegisterRagdollTypes();
    // One unit thick and centred at -0.5, so its top is y = 0, the height the prop and the mover
    // start from.
    auto* floor = leveltest::MakeStatic("Floor", {0,-0.5f,0}, {60,1,60}); floor->SetLayer(eng::LayerMask::NameToLayer("Ground"));
    auto* bed = leveltest::MakeStatic("Bed", {0,0.6f,20}, {3,1.2f,5}); bed->SetLayer(eng::LayerMask::NameToLayer("Ground"));
    auto* spawn = eng::GameObject::Create("Spawn"); spawn->SetTag("SpawnPoint");
    auto* j = eng::GameObject::Create("Joystick"); j->SetTag("Joystick"); j->AddComponent<eng::Joystick>();
    // The camera is pitched but not turned sideways, so world x and z line up with the two stick
    // axes and steer can pass them on unrotated.
    auto* c = eng::GameObject::Create("Main Camera"); c->SetTag("MainCamera"); c->transform()->SetPosition({0,12,-10}); c->transform()->SetRotation(eng::Quaternion::Euler(45,0,0)); c->AddComponent<eng::Camera>();
    auto* tz = leveltest::MakeStatic("Throw Zone", {0,1.2f,8}, {3,2.4f,2}, true); tz->SetTag("ThrowTrigger");
    auto* tp = eng::GameObject::Create("Throw Point"); tp->SetTag("ThrowPoint"); tp->transform()->SetPosition({0,3,14});
    auto* counter = eng::GameObject::Create("Props")->AddComponent<game::PropsManager>();
    eng::GameObject::Create("Throw Button")->AddComponent<game::UIButtonThrown>();
    // PH overrides the prop's height for a run: 1.2 puts its centre at 0.6, still resting on the
    // floor. Text that is not a number gives a height of 0.
    float H = std::getenv("PH") ? std::atof(std::getenv("PH")) : 0.9f;
    auto* prop = propstest::MakeProp("Chair", {0, H/2, 3}, {0.6f, H, 0.6f}, Vector3(4,4,4)/3.0f);
    prop->gameObject()->SetLayer(eng::LayerMask::NameToLayer("Prop"));
    prop->gameObject()->GetComponent<eng::Rigidbody>()->mass = 3;
    prop->BoxTemplate = propstest::BoxTemplate();
    auto prefab = eng::Resources::Load<eng::Prefab>("Characters/mover_classic");
    ASSERT_TRUE(prefab);
    auto* g = eng::InstantiatePrefab(*prefab, {0,0,0}, eng::Quaternion::Identity());
    auto* mover = g->GetComponent<game::APRController>();
    auto hips = [&]{ return mover->PartTransform(game::PartIndex::Root)->position(); };
    auto stick = [&](float h, float v){ runtime.input().SetAnalogAxis("Horizontal", h); runtime.input().SetAnalogAxis("Vertical", v); };
    // Only horizontal distance counts. A target 3 across and 4 ahead gives the stick 0.6 and 0.8;
    // inside 0.3 the stick is released, which also keeps the division away from zero.
    auto steer = [&](Vector3 t){ Vector3 d = t - hips(); d.y = 0; float m = d.Magnitude(); if (m < 0.3f) { stick(0,0); return true;} stick(d.x/m, d.z/m); return false; };
    runtime.RunFor(1.0);
    printf("start hips %.2f %.2f %.2f\n", hips().x, hips().y, hips().z);
    // The target lies beyond the prop at z = 3, so the mover keeps pushing into it until either
    // hand has a joint or 300 frames (6 s) pass.
    for (int i=0;i<300;++i){ steer({0,0,4}); runtime.Frame(); if (mover->GrabLeft->hasJoint || mover->GrabRight->hasJoint) {printf("grab at frame %d hips z %.2f L%d R%d\n", i, hips().z, mover->GrabLeft->hasJoint, mover->GrabRight->hasJoint); break;} }
    for (int i=0;i<600;++i){ bool at = steer({0,0,8}); runtime.Frame(); if (i%25==0) printf("f%d hips %.2f %.2f %.2f prop %.2f %.2f %.2f thrownL %d bal %d\n", i, hips().x, hips().y,hips().z, prop->transform()->position().x, prop->transform()->position().y, prop->transform()->position().z, mover->GrabLeft->thrown, mover->balanced); if (at) break; }
    stick(0,0); runtime.RunFor(0.3);
    printf("before throw: L thrown %d L joint %d R joint %d\n", mover->GrabLeft->thrown, mover->GrabLeft->hasJoint, mover->GrabRight->hasJoint);
    // The key is down for exactly one frame.
    runtime.input().SetKey("f", true); runtime.Frame(); runtime.input().SetKey("f", false);
    for (int i=0;i<300;++i){ runtime.Frame(); if (i%10==0) printf("t%d prop %.2f %.2f %.2f idx %d state %d counted %d\n", i, prop->transform()->position().x, prop->transform()->position().y, prop->transform()->position().z, prop->currentIndex, prop->converstionState, counter->numberOfItemsDeposited); }
}
