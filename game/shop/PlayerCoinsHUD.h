#pragma once
/// The on-screen coin counter: after every change of the balance it counts up or down to the
/// new balance in real-time steps (0.1 s apart), so it runs on behind the menus where game
/// time is slowed.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace game {

class PlayerData;

class PlayerCoinsHUD : public eng::Component {
public:
    /// The label showing the number: an object with a component implementing TextLabel.
    eng::Handle<eng::GameObject> playerCoinsText;
    float animationTime = 5.0f;          ///< speed factor: share of the remaining difference counted per real second
    eng::Handle<eng::GameObject> Coins;  ///< the coin icon next to the number (authored)
    PlayerData* playerData = nullptr;    ///< the save record, taken at creation
    int32_t currentCoins = 0;            ///< the number being shown
    int32_t desiredCoins = 0;            ///< the balance being counted to

    static constexpr float kStepInterval = 0.1f;  ///< real seconds between steps

    /// Starts counting to the current balance.
    void UpdateCoins();
    /// The text shown now.
    const std::string& shownText() const { return shownText_; }
    /// True while a count is running.
    bool IsCounting() const { return counting_ != 0; }

    void Awake() override;
    void OnEnable() override;

private:
    void Show(int32_t coins);
    void Step();
    /// One step of the count; ends the repeat once the balance is shown.
    void CountStep();
    std::string shownText_;
    eng::RoutineId counting_ = 0;
};

}  // namespace game
