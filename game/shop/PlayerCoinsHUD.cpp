#include "game/shop/PlayerCoinsHUD.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/progress/PlayerData.h"
#include "game/shop/ShopHooks.h"
#include "game/util/Invoker.h"

namespace game {

void PlayerCoinsHUD::Awake() {
    playerData = PlayerData::Instance();
    if (playerData) Show(playerData->coins);
}

void PlayerCoinsHUD::OnEnable() {
    // Deactivation stopped any running count.
    counting_ = 0;
    if (!playerData) playerData = PlayerData::Instance();
    if (playerData) Show(playerData->coins);
}

void PlayerCoinsHUD::Show(int32_t coins) {
    shownText_ = std::to_string(coins);
    if (eng::GameObject* label = playerCoinsText.Get())
        if (auto* text = label->GetComponent<TextLabel>()) text->SetText(shownText_);
}

void PlayerCoinsHUD::UpdateCoins() {
    // The save record is process-wide; reading it afresh follows a reload.
    playerData = PlayerData::Instance();
    if (!playerData) return;
    int32_t shown = 0;
    auto [ptr, ec] = std::from_chars(shownText_.data(), shownText_.data() + shownText_.size(), shown);
    currentCoins = ec == std::errc() ? shown : playerData->coins;
    desiredCoins = playerData->coins;
    if (counting_) StopCoroutine(counting_);
    counting_ = 0;
    // The Invoker's real-time repeat, so the count keeps its pace behind the menus that slow
    // the game: a step at once, then one every 0.1 s, stopped once the balance is shown. A
    // count finished by the first step leaves nothing running.
    eng::RoutineId id = StartCoroutine(Invoker::InvokeRepeatingInRealtime([this] { CountStep(); }, 0.0f, kStepInterval));
    if (currentCoins == desiredCoins)
        StopCoroutine(id);
    else
        counting_ = id;
}

void PlayerCoinsHUD::CountStep() {
    Step();
    if (currentCoins == desiredCoins && counting_) {
        StopCoroutine(counting_);
        counting_ = 0;
    }
}

void PlayerCoinsHUD::Step() {
    if (currentCoins != desiredCoins) {
        const int64_t remaining = static_cast<int64_t>(desiredCoins) - currentCoins;
        // At least one coin per step, in either direction: rounding a small share of a
        // downward difference up towards zero would otherwise never reach the balance.
        double share = std::ceil(static_cast<double>(animationTime) * eng::Time::UnscaledDeltaTime() *
                                 static_cast<double>(std::llabs(remaining)));
        int64_t step = std::max<int64_t>(1, static_cast<int64_t>(share));
        step = std::min<int64_t>(step, std::llabs(remaining));
        currentCoins = static_cast<int32_t>(currentCoins + (remaining > 0 ? step : -step));
    }
    Show(currentCoins);
}

}  // namespace game
