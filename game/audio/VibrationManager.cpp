/*
 * Gates haptic output with two checks: the onOff flag, refreshed from the stored setting, and
 * count, the game time Update has added up since the last bump. Bump resets the count, plays for
 * the given length and then stops the haptics, while RunVibration heeds only the flag.
 */
#include "game/audio/VibrationManager.h"

#include "engine/core/PlayerPrefs.h"
#include "engine/core/Time.h"

namespace game {

namespace {
bool StoredHapticSetting() { return eng::PlayerPrefs::GetInt("isHapticOn", 1) == 1; }
}  // namespace

eng::HapticPattern VibrationManager::ImpactFor(vibrationType type) {
    switch (type) {
        case vibrationType::HeavyVibration: return eng::HapticPattern::HeavyImpact;
        case vibrationType::MediumVibreation: return eng::HapticPattern::MediumImpact;
        case vibrationType::LightVibration: return eng::HapticPattern::LightImpact;
    }
    // Reached by a value outside the enumeration, which gets the heavy pattern.
    return eng::HapticPattern::HeavyImpact;
}

void VibrationManager::Start() {
    onOff = StoredHapticSetting();
    TurnHapticsOn();
}

void VibrationManager::Update() { count += eng::Time::DeltaTime(); }

void VibrationManager::TurnHapticsOn() {
    eng::HapticsBackend& h = eng::Haptics::Get();
    h.SetHapticsActive(true);
    h.PlayPattern(eng::HapticPattern::Success);
    onOff = StoredHapticSetting();
}

void VibrationManager::TurnHapticsOff() {
    eng::HapticsBackend& h = eng::Haptics::Get();
    // Played before haptics are made inactive, the reverse of TurnHapticsOn, so that the warning
    // can still be felt.
    h.PlayPattern(eng::HapticPattern::Warning);
    h.SetHapticsActive(false);
    onOff = StoredHapticSetting();
}

void VibrationManager::RequestBump(float length, vibrationType type) {
    if (onOff && eng::Haptics::Get().HapticsSupported()) StartCoroutine(Bump(length, type));
}

eng::Routine VibrationManager::Bump(float length, vibrationType type) {
    // With vibCount at 0.25, a bump 0.2 s after the last one is dropped, not queued.
    if (!onOff || !(count > vibCount)) co_return;
    count = 0.0f;
    ContinuousDuration = length;
    eng::Haptics::Get().PlayContinuous(ContinuousIntensity, ContinuousSharpness, length, ImpactFor(type));
    co_await eng::WaitForSeconds(length);
    eng::Haptics::Get().StopAll();
}

void VibrationManager::RunVibration(std::vector<int32_t> waveForm) {
    if (!onOff) return;
    StartCoroutine(WaveForm(waveForm.size()));
}

eng::Routine VibrationManager::WaveForm(size_t pulses) {
    // Three pulses start at about 0, 0.1 and 0.2 s.
    for (size_t i = 0; i < pulses; ++i) {
        eng::Haptics::Get().PlayContinuous(ContinuousIntensity, ContinuousSharpness, ContinuousDuration,
                                           eng::HapticPattern::HeavyImpact);
        co_await eng::WaitForSeconds(0.1f);
    }
}

}  // namespace game
