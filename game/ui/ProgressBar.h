#pragma once
/// An animated fill bar (value 0 to 100) with a caption and a low-value alarm: the loading
/// screen, the win screen's unlock progress and the shop's locked items use it. Children found
/// by name at creation: "Bar" (a filled Image), "BarBackground" (Image) and "Text" (Text); the
/// alarm plays on the bar's own AudioSource. It is the ProgressReadout the progress controller
/// feeds while the first level loads.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/ui/Font.h"
#include "engine/ui/Sprite.h"
#include "game/progress/ProgressHooks.h"

namespace eng {
class AudioSource;
class Image;
class Text;
}  // namespace eng

namespace game {

class ProgressBar : public eng::Component, public ProgressReadout {
public:
    std::string Title;                                    ///< caption prefix; a localisation term shows its text
    eng::Color TitleColor = eng::Color::White();
    eng::AssetPtr<eng::Font> TitleFont;                   ///< none: the label keeps its font
    int32_t TitleFontSize = 10;                           ///< canvas units
    eng::Color BarColor = eng::Color::FromBytes(76, 217, 100);
    eng::Color BarBackGroundColor = eng::Color::FromBytes(40, 44, 60);
    eng::AssetPtr<eng::Sprite> BarBackGroundSprite;       ///< none: the background keeps its sprite
    int32_t Alert = 20;                                   ///< 1..100: at or below, alert colour and alarm
    eng::Color BarAlertColor = eng::Color::FromBytes(255, 69, 58);
    eng::AssetPtr<eng::AudioClip> sound;                  ///< alarm clip, none for a silent bar
    float RepeatRate = 1.0f;                              ///< seconds between alarms
    /// Real seconds the fill takes to reach a new value (a loading bar that follows a load
    /// frame by frame wants a short one).
    float FillSeconds = kFillSeconds;
    float barValue = 0.0f;                                ///< 0..100
    float oldValue = 0.0f;                                ///< the value before the last write
    float nextPlay = 0.0f;                                ///< game time of the earliest next alarm

    /// The bar's value, 0 to 100.
    float BarValue() const { return barValue; }
    /// Stores the value clamped to [0, 100] and refreshes the bar (fill animation over
    /// FillSeconds of real time, caption "<Title> <value>%", alert colour) when it is shown.
    /// A new value takes over from the fill under way; the same value again leaves it going.
    void SetBarValue(float value);

    /// The loading screen's hook (GameManager): the same as SetBarValue.
    void SetProgressValue(float percent) override { SetBarValue(percent); }
    /// The fill shown now as a percentage (0 while the bar has no fill image).
    float ShownProgressValue() const override;

    static constexpr float kFillSeconds = 3.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    /// A hidden bar's routines end with it; the next refresh starts a fresh fill.
    void OnDisable() override { filling_ = false; }

private:
    std::string ShownTitle() const;
    void Refresh(float v);
    eng::Routine FillAnimation(float end);
    eng::Handle<eng::Image> bar_;
    eng::Handle<eng::Image> background_;
    eng::Handle<eng::Text> text_;
    eng::Handle<eng::AudioSource> audio_;
    eng::RoutineId fill_{};
    bool filling_ = false;
    float fillTarget_ = -1.0f;  ///< fill amount (0..1) the running animation goes to
};

}  // namespace game
