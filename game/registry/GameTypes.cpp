/*
 * Runs the Register functions of the engine and game modules in one fixed order, which is the only
 * thing this function decides. It keeps no guard of its own, so a repeated call runs the whole
 * list again and relies on each Register function accepting that.
 */
#include "game/registry/GameTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/data/DataTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/spline/SplineTypes.h"
#include "engine/ui/UiTypes.h"
#include "engine/world/Breakable.h"
#include "game/ads/AdsManager.h"
#include "game/audio/AudioGameTypes.h"
#include "game/camera/CameraTypes.h"
#include "game/level/LevelTypes.h"
#include "game/progress/GameManager.h"
#include "game/props/PropsTypes.h"
#include "game/ragdoll/RagdollTypes.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopScreenTypes.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiGameTypes.h"
#include "game/util/UtilTypes.h"
#include "game/world/WorldTypes.h"

namespace game {

void RegisterAllTypes() {
    // A module comes after the modules whose types its own refer to.
    eng::RegisterDataTypes();
    eng::RegisterAnimTypes();
    eng::RegisterPhysicsTypes();
    eng::RegisterRenderTypes();
    eng::RegisterAudioTypes();
    eng::RegisterUiTypes();
    eng::RegisterSplineTypes();
    RegisterUtilTypes();
    RegisterGameAudioTypes();
    RegisterCameraTypes();
    // The engine's world module is registered here, after the game's util, audio and camera
    // modules, so the list is not simply engine first and game second. Keep its place when adding
    // modules around it.
    eng::RegisterWorldTypes();
    RegisterProgressTypes();
    RegisterShopTypes();
    RegisterRagdollTypes();
    RegisterPropsTypes();
    RegisterLevelTypes();
    RegisterWorldGameTypes();
    RegisterAdsTypes();
    RegisterUiGameTypes();
    RegisterScreensTypes();
    RegisterShopScreenTypes();
}

}  // namespace game
