/*
 * Registers the progress components with the engine's reflection, tying each type and field name
 * to a class or member pointer, after the catalogue types. Repeated calls return at once.
 */
#include "engine/data/Reflect.h"
#include "game/progress/Accessory.h"
#include "game/progress/Catalogues.h"
#include "game/progress/GCManual.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelLoader.h"

namespace game {

void RegisterProgressTypes() {
    static bool done = false;
    if (done) return;
    // Set before any registration runs, so a nested call would return here as well.
    done = true;

    RegisterCatalogueTypes();
    // The strings are independent of the C++ names: renaming a member leaves its registered name
    // unchanged until the string is edited too.
    eng::RegisterComponent<GameManager>("GameManager")
        .Field("CharacterDB", &GameManager::CharacterDB)
        .Field("AccessoriesDB", &GameManager::AccessoriesDB)
        .Field("LevelDB", &GameManager::LevelDB)
        .Field("LoadingBar", &GameManager::LoadingBar);
    eng::RegisterComponent<Accessory>("Accessory").Field("uniqueID", &Accessory::uniqueID);
    eng::RegisterComponent<LevelLoader>("LevelLoader")
        .Field("transition", &LevelLoader::transition)
        .Field("transitionTime", &LevelLoader::transitionTime)
        .Field("cameraController", &LevelLoader::cameraController)
        .Field("player", &LevelLoader::player)
        .Field("camera", &LevelLoader::camera)
        .Field("truck", &LevelLoader::truck);
    eng::RegisterComponent<GCManual>("GCManual")
        .Field("frameCount", &GCManual::frameCount)
        .Field("fireGCAtCount", &GCManual::fireGCAtCount);
}

}  // namespace game
