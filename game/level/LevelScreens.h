#pragma once
/// The seam between the level controller and the level scene's screen controller (UIManager):
/// the controller only needs to open the win and lose screens. UIManager derives from this
/// interface next to eng::Component; the controller finds it on its authored `UIManager`
/// object, else on any object of the loaded scenes, and asks again at every use, so a
/// destroyed screen controller counts as none.
#include <string>

namespace eng {
class GameObject;
}

namespace game {

class LevelScreens {
public:
    virtual ~LevelScreens() = default;
    /// Opens the win screen (the level has been won 2 s ago).
    virtual void ShowWinUI() = 0;
    /// Opens the lose screen with a localisation term as the reason ("TIME'S UP !").
    virtual void showLoseUI(const std::string& MessageToShowPlayer) = 0;
    /// True while a full-screen panel (a menu, the settings or pause panel, an end screen)
    /// covers the level, so the player cannot play it.
    virtual bool CoversLevel() const { return false; }

    /// A live component implementing this interface on `preferred` (may be null), else the
    /// first one in the loaded scenes, else nullptr.
    static LevelScreens* Find(const eng::GameObject* preferred);
};

}  // namespace game
