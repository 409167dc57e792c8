#pragma once
// Registers every component type the shipped level scenes use, for the tests and benches that
// load those scenes. (The program registers the same through its own module list.)
#include "engine/audio/AudioTypes.h"
#include "engine/data/DataTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/audio/AudioGameTypes.h"
#include "game/camera/CameraTypes.h"
#include "game/level/LevelTypes.h"
#include "game/props/PropsTypes.h"
#include "game/util/UtilTypes.h"

namespace game {
// Declared here so that callers do not depend on where each module keeps its declaration.
void RegisterProgressTypes();
void RegisterRagdollTypes();
void RegisterShopTypes();
void RegisterAdsTypes();
void RegisterUiGameTypes();
void RegisterScreensTypes();
void RegisterWorldGameTypes();
}  // namespace game

namespace leveltest {

inline void RegisterLevelSceneTypes() {
    eng::RegisterDataTypes();
    eng::RegisterPhysicsTypes();
    eng::RegisterRenderTypes();
    eng::RegisterAudioTypes();
    eng::RegisterUiTypes();
    game::RegisterUtilTypes();
    game::RegisterGameAudioTypes();
    game::RegisterCameraTypes();
    game::RegisterProgressTypes();
    game::RegisterRagdollTypes();
    game::RegisterShopTypes();
    game::RegisterAdsTypes();
    game::RegisterUiGameTypes();
    game::RegisterScreensTypes();
    game::RegisterPropsTypes();
    game::RegisterLevelTypes();
    game::RegisterWorldGameTypes();
}

}  // namespace leveltest
