/*
 * Both directions go through the scene loader. The way back depends on the game manager's current
 * level and falls back to scene 0 without one.
 */
#include "game/ui/PlaygroundLink.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/progress/GameManager.h"
#include "game/progress/SceneLoader.h"

namespace game {

void PlaygroundLink::OpenPlayground() {
    eng::Log::Info("OPENING THE PLAYGROUND");
    SceneLoader::Get().LoadScene(std::string(kScene));
    eng::Time::SetTimeScale(1.0f);
}

void PlaygroundLink::LeavePlayground() {
    eng::Log::Info("LEAVING THE PLAYGROUND");
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->CurrentLevel()) {
        eng::Log::Error("Playground: no current level to go back to; starting from the first scene");
        SceneLoader::Get().LoadScene(0);
        return;
    }
    // Set before the load is requested, so it already holds when the level's scene opens.
    gm->ShouldShowMainMenu = true;
    SceneLoader::Get().LoadScene(gm->CurrentLevel()->LevelName);
}

}  // namespace game
