#pragma once
/// The root of a screen: scales a reference resolution to the screen (portrait or landscape),
/// lays out its elements, draws them in hierarchy order (later siblings on top) and finds the
/// element under a screen point. Only active objects are drawn or hit: a screen is shown and
/// hidden by activating its object.
///
/// Canvas space: the canvas's own rectangle is centred on its object, in canvas units; screen
/// pixel = (canvas point + canvas size / 2) × scale factor. Root canvases are drawn in order of
/// `sortingOrder`, then the order they were enabled in. The first canvas makes the event system
/// (in the scene that survives scene loads, so screens kept across loads still get touches).
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawList.h"

namespace eng {

class RectTransform;
class LayoutGroup;
class ContentSizeFitter;

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
/// ScaleWithScreenSize: Expand keeps the whole reference area visible (it fits both
/// orientations), Shrink fills the screen with it, MatchWidthOrHeight blends the two ratios
/// logarithmically by `matchWidthOrHeight` (0 width, 1 height).
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class Canvas : public Component {
public:
    int32_t sortingOrder = 0;  ///< higher draws on top
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.0f, 1920.0f};  ///< canvas units of the design
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.5f;   ///< 0..1, MatchWidthOrHeight only
    float constantScaleFactor = 1.0f;  ///< ConstantPixelSize only

    /// Screen size in pixels (the engine's Screen, or the override below).
    Vector2 ScreenSize() const;
    float ScaleFactor() const;
    /// The canvas rectangle's size in canvas units.
    Vector2 CanvasSize() const;
    /// True when no canvas sits above this one (nested canvases are ordinary elements).
    bool IsRoot() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Sizes the canvas to the screen, runs content-size fitters and layout groups, and keeps
    /// every anchored position in step with its parent's rectangle.
    void UpdateLayout();
    void BuildDrawList(UiDrawList& list);
    /// The topmost element that a press at `screen` hits, or nullptr.
    GameObject* Raycast(Vector2 screen);

    // ---- every canvas ----
    /// Active root canvases in drawing order.
    static std::vector<Canvas*> RootCanvases();
    static void UpdateAllLayouts();
    static void BuildAllDrawLists(UiDrawList& list);
    /// Topmost hit over all root canvases (the highest canvas first).
    static GameObject* RaycastAll(Vector2 screen);
    /// The root canvas above `g`, or nullptr.
    static Canvas* RootOf(const GameObject* g);
    /// Element space -> screen pixels for `rt` (false when it is under no canvas).
    static bool ElementToScreen(const RectTransform* rt, Affine2& out);
    /// Screen pixels -> the element's own space (nothing when seen edge-on or under no canvas).
    static std::optional<Vector2> ScreenToElement(const RectTransform* rt, Vector2 screen);
    /// Screen rectangle (bounding box) of an element, pixels.
    static UiRect ScreenRect(const RectTransform* rt);
    /// Moves an element so that its pivot lands on a screen point (a marker over something in
    /// the 3D view); false when it is under no canvas.
    static bool SetScreenPosition(RectTransform* rt, Vector2 screen);
    /// Screen point of an element's pivot.
    static std::optional<Vector2> ScreenPosition(const RectTransform* rt);
    /// Uses this size instead of the engine's Screen for the current runtime's canvases (0, 0
    /// clears it; a new runtime starts without one); for tests and tools.
    static void SetScreenSizeOverride(Vector2 size);

private:
    Matrix4x4 ScreenFromCanvas() const;

    /// One object under the canvas, with the components the layout passes use. The passes run
    /// every frame over a tree that rarely changes shape, so the tree is kept flat (depth first,
    /// parents first) and taken again when GameObject::HierarchyVersion() moves; activation and
    /// enabling are checked as the passes go, as a walk over the objects would.
    struct LayoutNode {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
        LayoutGroup* group = nullptr;
        ContentSizeFitter* fitter = nullptr;
        uint32_t end = 0;  ///< one past the last node of this object's subtree
    };
    /// The kept tree; a copy of a canvas (Instantiate by assignment) starts without one, since
    /// the nodes point into the original's objects.
    struct LayoutTree {
        std::vector<LayoutNode> nodes;
        uint64_t version = 0;  ///< HierarchyVersion the tree was taken at (0: never)
        LayoutTree() = default;
        LayoutTree(const LayoutTree&) {}
        LayoutTree& operator=(const LayoutTree&) {
            nodes.clear();
            version = 0;
            return *this;
        }
    };
    void TakeLayoutTree();
    void FitNode(size_t index);
    void ArrangeNode(size_t index, const UiRect& parentRect);
    LayoutTree layoutTree_;
};

}  // namespace eng
