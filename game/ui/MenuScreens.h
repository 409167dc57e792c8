#pragma once
/// The seam between the level buttons and the level scene's screen controller (UIManager):
/// UIManager derives from this next to eng::Component and the buttons find it in the loaded
/// scenes at each tap (a destroyed controller counts as none).
namespace game {

class MenuScreens {
public:
    virtual ~MenuScreens() = default;
    /// Loads level `levelNumber` from the main menu's level list.
    virtual void OnLoadLevelButton(int levelNumber) = 0;

    /// The first live component implementing this interface in the loaded scenes, or nullptr.
    static MenuScreens* Find();
};

}  // namespace game
