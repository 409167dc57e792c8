#pragma once
/// A sample screen built in code with every kind of canvas element, in the look of the game's
/// menus: gradient backdrop, coin counter, title, a rounded card with the pooled level list, an
/// unlock progress bar and rich-text prices with the coin sprite, the play button, small and
/// disabled buttons and two switches. Used by the screenshot test; a developer can call it to
/// see the canvas work.
#include <vector>

#include "engine/core/GameObject.h"
#include "game/progress/LevelData.h"

namespace game {

class ItemLayoutController;
class ProgressBar;

struct UiSample {
    eng::GameObject* canvas = nullptr;
    ItemLayoutController* levelList = nullptr;
    ProgressBar* progress = nullptr;
    eng::GameObject* playButton = nullptr;
    eng::GameObject* disabledButton = nullptr;
    eng::GameObject* settingsButton = nullptr;
    eng::GameObject* priceText = nullptr;  ///< "1500 <sprite index=2>"
    eng::GameObject* title = nullptr;
    eng::GameObject* card = nullptr;
};

/// Builds the sample into the active scene; `levels` fill the level list before it starts, and
/// the progress bar is set to `progressPercent`.
UiSample BuildUiSample(const std::vector<LevelData>& levels, float progressPercent);

}  // namespace game
