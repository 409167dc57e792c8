#pragma once
/// Base of everything a canvas draws (images, text labels). A graphic fills its rectangle with
/// triangles when the canvas is drawn, and is what pointer ray casts hit (`raycastTarget`).
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace eng {

/// The projection of an element's plane onto the screen: x' = a x + b y + tx, y' = c x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine2 FromMatrix(const Matrix4x4& m) { return {m(0, 0), m(0, 1), m(1, 0), m(1, 1), m(0, 3), m(1, 3)}; }
    Vector2 Apply(Vector2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    float Determinant() const { return a * d - b * c; }
    /// False when the element is seen edge-on (nothing can be hit or unprojected).
    bool Invert(Affine2& out) const;
};

/// Where and how a graphic draws this frame.
struct UiDrawContext {
    UiDrawList* list = nullptr;
    Affine2 toScreen;       ///< element space -> screen pixels
    bool clipped = false;
    UiRect clip;            ///< screen pixels
    float alpha = 1.0f;     ///< product of the canvas groups above
    float scale = 1.0f;     ///< canvas units -> pixels, for pixel-snapping decisions
};

class Graphic : public Component {
public:
    Color color = Color::White();  ///< tint of the whole graphic
    bool raycastTarget = true;     ///< pointer presses can hit it

    /// Adds this graphic's triangles, moved by `offset` (canvas units) and, if given, in a single
    /// colour (drop shadows).
    virtual void Populate(UiDrawContext& ctx, Vector2 offset, const Color* overrideColor) = 0;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    /// Colour multiplied in by a selectable's transition (pressed, disabled).
    Color stateTint() const { return stateTint_; }
    void SetStateTint(Color c) { stateTint_ = c; }
    /// Extra alpha factor used by toggles to show and hide their mark.
    float fadeAlpha() const { return fadeAlpha_; }
    void SetFadeAlpha(float a) { fadeAlpha_ = a; }
    /// The colour to draw with: color × state tint × fade × canvas-group alpha.
    Color FinalColor(const UiDrawContext& ctx, const Color* overrideColor) const;

protected:
    /// One vertex at an element-space point.
    static UiVertex MakeVertex(const UiDrawContext& ctx, Vector2 p, Vector2 uv, Color c);

private:
    Color stateTint_ = Color::White();
    float fadeAlpha_ = 1.0f;
};

/// Draws its graphic a second time, offset and in one colour, underneath (a drop shadow).
class Shadow : public Component {
public:
    Color effectColor{0, 0, 0, 0.35f};
    Vector2 effectDistance{0.0f, -6.0f};  ///< canvas units
};

/// Fades and disables the elements below it as a group.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;           ///< 0..1, multiplies every graphic below
    bool interactable = true;     ///< false disables every selectable below
    bool blocksRaycasts = true;   ///< false lets presses pass through everything below
};

/// Clips the drawing and the pointer hits of everything below it to its own rectangle.
class RectMask2D : public Component {};

}  // namespace eng
