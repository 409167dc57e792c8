#pragma once
/// Short haptic bumps for game events at three lengths and three strengths, never more often
/// than once every `vibCount` seconds of game time, honouring the stored "isHapticOn" switch.
/// One per level scene; callers find it in the scene. Output goes to eng::Haptics.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/services/Haptics.h"

namespace game {

enum class vibrationType : int32_t {
    HeavyVibration = 0,
    MediumVibreation = 1,
    LightVibration = 2,
};

class VibrationManager : public eng::Component {
public:
    float ContinuousIntensity = 0.0f;  ///< 0..1, every continuous haptic
    float ContinuousSharpness = 0.0f;  ///< 0..1, every continuous haptic
    float ContinuousDuration = 0.0f;   ///< s, wave-form pulses; set to each bump's length
    float QuickBumpTime = 0.0f;        ///< s
    float MediumBumpTime = 0.0f;       ///< s
    float LongBumpTime = 0.0f;         ///< s
    float vibCount = 0.25f;            ///< s, minimum game time between two bumps
    float count = 0.0f;                ///< s of game time since the last bump
    bool onOff = true;                 ///< haptics allowed; read from "isHapticOn" before the first frame

    void RunVibrationQuick(vibrationType type) { RequestBump(QuickBumpTime, type); }
    void RunVibrationMedium(vibrationType type) { RequestBump(MediumBumpTime, type); }
    void RunVibrationLong(vibrationType type) { RequestBump(LongBumpTime, type); }
    /// One pulse per element, 0.1 s of game time apart; the values themselves are not read.
    void RunVibration(std::vector<int32_t> waveForm);
    /// Haptics active, a success haptic, `onOff` re-read from the setting.
    void TurnHapticsOn();
    /// A warning haptic, haptics inactive, `onOff` re-read from the setting.
    void TurnHapticsOff();

    /// The impact pattern a bump type falls back to on devices without continuous haptics.
    static eng::HapticPattern ImpactFor(vibrationType type);

    void Start() override;
    void Update() override;

private:
    void RequestBump(float length, vibrationType type);
    eng::Routine Bump(float length, vibrationType type);
    eng::Routine WaveForm(size_t pulses);
};

}  // namespace game
