#include "game/progress/ProgressHooks.h"

namespace game {

namespace {
// Weak handles: the registered component may be destroyed with its scene at any time.
eng::Handle<eng::Component>& Economy() {
    static eng::Handle<eng::Component> h;
    return h;
}
eng::Handle<eng::Component>& OfferDisplay() {
    static eng::Handle<eng::Component> h;
    return h;
}
}  // namespace

CoinEconomy* CoinEconomy::Current() { return dynamic_cast<CoinEconomy*>(Economy().Get()); }
void CoinEconomy::SetCurrent(eng::Component* owner) { Economy() = eng::Handle<eng::Component>(owner); }

OfferPriceDisplay* OfferPriceDisplay::Current() { return dynamic_cast<OfferPriceDisplay*>(OfferDisplay().Get()); }
void OfferPriceDisplay::SetCurrent(eng::Component* owner) { OfferDisplay() = eng::Handle<eng::Component>(owner); }

}  // namespace game
