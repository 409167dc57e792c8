#pragma once
/// A sprite (or a plain colour) filling the element's rectangle: stretched, nine-sliced so that
/// rounded corners keep their size, or filled partway for bars and radial timers. A filled
/// image whose sprite has nine-slice borders fills the sliced shape (horizontal and vertical).
#include "engine/data/Asset.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace eng {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image : public Graphic {
public:
    AssetPtr<Sprite> sprite;                 ///< none: a plain rectangle in `color`
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Where the fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    /// Radial360 0 bottom, 1 right, 2 top, 3 left.
    int32_t fillOrigin = 0;
    float fillAmount = 1.0f;                 ///< 0..1, for Filled
    bool fillClockwise = true;               ///< Radial360 direction
    bool preserveAspect = false;             ///< Simple and Filled: fit the sprite inside the rectangle
    /// Sliced: sprite pixels per canvas unit of the borders (2 draws the corners half as large).
    float pixelsPerUnitMultiplier = 1.0f;

    void SetSprite(AssetPtr<Sprite> s) { sprite = std::move(s); }
    void SetFillAmount(float f) { fillAmount = Mathf::Clamp01(f); }
    void Populate(UiDrawContext& ctx, Vector2 offset, const Color* overrideColor) override;
};

}  // namespace eng
