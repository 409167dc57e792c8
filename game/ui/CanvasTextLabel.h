#pragma once
/// The coin counter's label drawn by the canvas: the TextLabel seam of the coin counter
/// (PlayerCoinsHUD) written into the Text on the same object.
#include <string>

#include "engine/core/Component.h"
#include "game/shop/ShopHooks.h"

namespace game {

class CanvasTextLabel : public eng::Component, public TextLabel {
public:
    void SetText(const std::string& text) override;
};

}  // namespace game
