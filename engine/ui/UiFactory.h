#pragma once
/// Builds canvas elements in code with a finished look (the generated rounded sprites):
///
///     GameObject* canvas = UiFactory::CreateCanvas();
///     Image* panel = UiFactory::CreatePanel("Settings", canvas->transform(), {0.1f, 0.3f}, {0.9f, 0.7f});
///     Button* play = UiFactory::CreateButton("Play", panel->transform(), "PLAY", {480, 150});
///     play->onClick.AddListener([] { ... });
///
/// Every element gets a RectTransform; positions and sizes are canvas units of the reference
/// resolution. Sprites are looked up by resource path ("UI/RoundedPanel"); when one is missing
/// the element is a plain rectangle (after one error line).
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Sprite.h"

namespace eng {

class Button;
class Image;
class Joystick;
class RectTransform;
class ScrollRect;
class Text;
class Toggle;

class UiFactory {
public:
    /// Resource paths of the generated interface sprites.
    static constexpr const char* kRoundedPanel = "UI/RoundedPanel";
    static constexpr const char* kRoundedButton = "UI/RoundedButton";
    static constexpr const char* kCircle = "UI/Circle";
    static constexpr const char* kRing = "UI/Ring";
    static constexpr const char* kFocusRing = "UI/FocusRing";
    static constexpr const char* kCheck = "UI/Check";

    /// A root canvas scaled from `reference` (portrait 1080x1920 by default).
    static GameObject* CreateCanvas(std::string name = "Canvas", Vector2 reference = {1080, 1920});
    /// An empty element centred in its parent, `size` canvas units.
    static RectTransform* CreateElement(std::string name, Transform* parent, Vector2 size = {100, 100});
    /// Sets anchors, pivot, anchored position and size delta in one call.
    static void Place(RectTransform* rt, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                      Vector2 sizeDelta);
    static Image* CreateImage(std::string name, Transform* parent, AssetPtr<Sprite> sprite, Color color, Vector2 size);
    /// A rounded, nine-sliced panel stretched between two anchor points of its parent.
    static Image* CreatePanel(std::string name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                              Color color = Color(1, 1, 1, 1));
    static Text* CreateText(std::string name, Transform* parent, std::string text, float fontSize, Color color,
                            Vector2 size);
    /// A rounded button with a centred label child named "Text".
    static Button* CreateButton(std::string name, Transform* parent, std::string label, Vector2 size,
                                Color color = Color::FromBytes(255, 196, 0), Color labelColor = Color::White());
    /// A switch: a rounded box with a check mark child shown while on.
    static Toggle* CreateToggle(std::string name, Transform* parent, Vector2 size, bool isOn = true);
    /// A scroll view with a clipping "Viewport" and a "Content" child carrying a vertical (or
    /// horizontal) layout group; the content's size is left to its user.
    static ScrollRect* CreateScrollView(std::string name, Transform* parent, Vector2 size, bool vertical = true);
    /// A floating joystick whose touch zone is the lower `zoneHeight` fraction of its parent.
    static Joystick* CreateJoystick(Transform* parent, float zoneHeight = 0.45f);
    /// A sprite by path, cached; nullptr (after one error line) when missing.
    static AssetPtr<Sprite> SpriteAt(const std::string& path);
};

}  // namespace eng
