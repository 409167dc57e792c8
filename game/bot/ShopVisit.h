#pragma once
/// The player bot's visit to the shop, through the taps a person uses. After a level has been
/// won, when the coins cover an unlocked accessory not yet bought, the bot goes from the level
/// to its main menu (settings, home), taps the skins button, looks through the accessory tabs
/// and their pages for a buy button it can press, buys, taps the item to wear it, and leaves
/// by the exit button; the level's menu then plays on. Characters are not bought: another
/// character would walk differently from the one the bot has learnt.
#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/ui/VirtualInput.h"

namespace eng {
class GameObject;
}

namespace game {

/// Whether a tap at the element's centre would land on it (shown, not under another panel);
/// `centre` gets that point in screen pixels.
bool ElementOnScreen(eng::GameObject* element, eng::Vector2& centre);

class ShopVisit {
public:
    explicit ShopVisit(eng::VirtualInput& input) : input_(input) {}

    /// One look at the screens; true when it tapped or is waiting on the shop (the rest of the
    /// bot then leaves the stick alone).
    bool Step();
    /// Accessories bought so far in this run.
    int bought() const { return bought_; }

private:
    bool Wanted() const;
    bool Tap(eng::GameObject* element);
    bool InShop();

    eng::VirtualInput& input_;
    int levelSeen_ = -1;       ///< level number when the bot last decided whether to shop
    bool going_ = false;       ///< on the way to the shop from a level
    bool done_ = false;        ///< this level's visit is over
    int bought_ = 0;
    int menuWaits_ = 0;                 ///< looks at a main menu whose skins button is not yet on screen
    static constexpr int kMenuWaits = 40;
    eng::GameObject* worn_ = nullptr;  ///< the button of the item just bought, to be tapped on
    bool wearing_ = false;
};

}  // namespace game
