#pragma once
/// Makes a Toggle look like a phone's on/off switch: the knob slides to the right and the track
/// turns to the "on" colour while the toggle is on. Follows the toggle on the same object, which
/// may be set from code (the settings screen syncs it to the stored settings) or by a tap.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace eng {
class Image;
class RectTransform;
class Text;
}  // namespace eng

namespace game {

class ToggleSwitchLook : public eng::Component {
public:
    eng::Handle<eng::RectTransform> knob;  ///< slides between -knobTravel (off) and +knobTravel (on)
    eng::Handle<eng::Image> track;         ///< tinted by the state; none: the toggle's own image
    eng::Handle<eng::Text> stateLabel;     ///< shows onText or offText (optional)
    float knobTravel = 50.0f;              ///< canvas units from the centre
    float slideSeconds = 0.12f;            ///< real seconds for the knob to cross
    eng::Color onColor = eng::Color::FromBytes(76, 217, 100);
    eng::Color offColor = eng::Color::FromBytes(172, 178, 196);
    std::string onText = "ON";
    std::string offText = "OFF";

    void OnEnable() override;
    void LateUpdate() override;

private:
    float position_ = 0.0f;  ///< -1 off .. 1 on
    bool placed_ = false;
};

}  // namespace game
