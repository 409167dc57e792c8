/*
 * Turns SDL events into the named keys, mouse buttons, touches and analog axes of one InputState.
 * Handle is the entry point: it maps an event to a key name, a pixel position or a touch id, and
 * returns whether it deals with that kind of event. Positions use the scale stored by SetViewSize,
 * so call that before feeding events and after a resize. Open controllers are kept by instance id
 * and lastController_ picks the one Rumble drives, while stick readings from all pads share
 * stickRaw_, which HandleStick shapes into two axes.
 */
#include "engine/render/InputDevices.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

InputDevices*& ActiveSlot() {
    static InputDevices* active = nullptr;
    return active;
}

struct ButtonKeys {
    SDL_GameControllerButton button;
    const char* keys[2];
};
// One pad button can press two names: A presses both "space" and "joystick button 0". A null entry
// means there is no second name. The d-pad uses the same names that KeyName gives the arrow keys,
// so both devices drive the same key state.
constexpr ButtonKeys kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, {"space", "joystick button 0"}},
    {SDL_CONTROLLER_BUTTON_B, {"joystick button 1", nullptr}},
    {SDL_CONTROLLER_BUTTON_X, {"joystick button 2", nullptr}},
    {SDL_CONTROLLER_BUTTON_Y, {"joystick button 3", nullptr}},
    {SDL_CONTROLLER_BUTTON_BACK, {"joystick button 6", nullptr}},
    {SDL_CONTROLLER_BUTTON_START, {"escape", "joystick button 7"}},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, {"up", nullptr}},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {"down", nullptr}},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {"left", nullptr}},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {"right", nullptr}},
};

// SDL numbers left, middle and right as 1, 2 and 3, while here right comes before middle, so
// subtracting 1 would swap those two. Other buttons give -1, which Handle does not pass on as a
// button.
int MouseButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

InputDevices::InputDevices(InputState* input) : input_(input) { ActiveSlot() = this; }

InputDevices::~InputDevices() {
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
    // An older instance destroyed after a newer one took the slot must not clear it.
    if (ActiveSlot() == this) ActiveSlot() = nullptr;
}

InputDevices* InputDevices::Active() { return ActiveSlot(); }

// Scancodes stand for key positions, so the names do not follow the keyboard layout. The range
// tests rely on SDL numbering these keys in sequence: F5 gives 1 + 4, so "f5". An empty result
// means the key has no name here, and Handle sets nothing for it.
std::string InputDevices::KeyName(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return std::string(1, static_cast<char>('a' + (scancode - SDL_SCANCODE_A)));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return std::string(1, static_cast<char>('1' + (scancode - SDL_SCANCODE_1)));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return fmt::format("f{}", 1 + scancode - SDL_SCANCODE_F1);
    switch (scancode) {
        case SDL_SCANCODE_0: return "0";
        case SDL_SCANCODE_SPACE: return "space";
        case SDL_SCANCODE_ESCAPE: return "escape";
        case SDL_SCANCODE_RETURN: return "return";
        case SDL_SCANCODE_KP_ENTER: return "enter";
        case SDL_SCANCODE_TAB: return "tab";
        case SDL_SCANCODE_BACKSPACE: return "backspace";
        case SDL_SCANCODE_DELETE: return "delete";
        case SDL_SCANCODE_LEFT: return "left";
        case SDL_SCANCODE_RIGHT: return "right";
        case SDL_SCANCODE_UP: return "up";
        case SDL_SCANCODE_DOWN: return "down";
        case SDL_SCANCODE_LSHIFT: return "left shift";
        case SDL_SCANCODE_RSHIFT: return "right shift";
        case SDL_SCANCODE_LCTRL: return "left ctrl";
        case SDL_SCANCODE_RCTRL: return "right ctrl";
        case SDL_SCANCODE_LALT: return "left alt";
        case SDL_SCANCODE_RALT: return "right alt";
        case SDL_SCANCODE_MINUS: return "-";
        case SDL_SCANCODE_EQUALS: return "=";
        case SDL_SCANCODE_COMMA: return ",";
        case SDL_SCANCODE_PERIOD: return ".";
        case SDL_SCANCODE_SLASH: return "/";
        default: return "";
    }
}

// An 800x600 window with a 1600x1200 drawable gives a scale of 2 on both axes. A window size of 0
// falls back to a scale of 1 instead of dividing by zero.
void InputDevices::SetViewSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    scaleX_ = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
    scaleY_ = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
    drawableHeight_ = std::max(1, drawableHeight);
    drawableWidth_ = std::max(1, drawableWidth);
}

// With a scale of 2 and a drawable 1200 pixels high, window point (100, 50) becomes (200, 1200 -
// 100) = (200, 1100).
Vector2 InputDevices::ToPixels(float windowX, float windowY) const {
    // SDL counts y down from the top; the game counts up from the bottom.
    return {windowX * scaleX_, static_cast<float>(drawableHeight_) - windowY * scaleY_};
}

void InputDevices::OpenConnectedControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* pad = SDL_GameControllerOpen(i)) {
            // The loop index can shift as pads come and go; the instance id stays fixed for a
            // connection and is what the removal event carries.
            int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (controllers_.count(id)) {
                SDL_GameControllerClose(pad);  // already open: drop the extra reference
                continue;
            }
            controllers_[id] = pad;
            lastController_ = id;
        }
    }
}

bool InputDevices::Handle(const SDL_Event& e) {
    if (!input_) return false;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            std::string name = KeyName(e.key.keysym.scancode);
            if (!name.empty()) input_->SetKey(name, e.type == SDL_KEYDOWN);
            // Auto-repeat of a held key sets the key again but does not count as a new use of the
            // keyboard.
            if (e.type == SDL_KEYDOWN && !e.key.repeat) input_->NoteDevice(InputDevice::Keyboard);
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // a touch, already seen as one
            Vector2 p = ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            input_->SetMousePosition(p);
            // Touch 0 is the mouse with its left button held, so a drag also arrives as a moving
            // touch.
            if (mouseTouchDown_) input_->TouchMove(0, p);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Vector2 p = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            input_->SetMousePosition(p);
            int b = MouseButtonIndex(e.button.button);
            if (b >= 0) input_->SetMouseButton(b, down);
            if (down) input_->NoteDevice(InputDevice::Pointer);
            if (b == 0) {
                // The flag pairs each begin with one end: if ReleaseAll clears it mid-press, the
                // later button release sends no stray TouchEnd.
                if (down && !mouseTouchDown_) input_->TouchBegin(0, p);
                if (!down && mouseTouchDown_) input_->TouchEnd(0, p);
                mouseTouchDown_ = down;
            }
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input_->AddMouseScroll({flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)});
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates are 0..1 across the window, y down.
            Vector2 p{e.tfinger.x * static_cast<float>(drawableWidth_),
                      (1.0f - e.tfinger.y) * static_cast<float>(drawableHeight_)};
            // A finger forgotten by ReleaseAll has no entry in the map, so its motion and lift are
            // ignored until it touches again.
            int64_t sdlId = static_cast<int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                input_->NoteDevice(InputDevice::Pointer);
                // Ids go back to 1 once no finger is down, leaving 0 to the mouse. With 1 and 2
                // down, lifting 1 and touching again gives 3, so an id is not reused while other
                // fingers are held.
                int id = nextFingerId_++;
                fingerIds_[sdlId] = id;
                input_->TouchBegin(id, p);
            } else if (auto it = fingerIds_.find(sdlId); it != fingerIds_.end()) {
                if (e.type == SDL_FINGERMOTION) {
                    input_->TouchMove(it->second, p);
                } else {
                    input_->TouchEnd(it->second, p);
                    fingerIds_.erase(it);
                    if (fingerIds_.empty()) nextFingerId_ = 1;
                }
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // Here `which` is a device index, unlike in the removal event, where it is an instance
            // id. A pad that OpenConnectedControllers already opened only has its extra reference
            // dropped.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                if (controllers_.count(id)) {
                    SDL_GameControllerClose(pad);
                } else {
                    controllers_[id] = pad;
                    const char* name = SDL_GameControllerName(pad);
                    Log::Infof("Gamepad connected: {}", name ? name : "unnamed");
                }
                lastController_ = id;
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                const char* name = SDL_GameControllerName(it->second);
                Log::Infof("Gamepad disconnected: {}", name ? name : "unnamed");
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
                if (lastController_ == e.cdevice.which)
                    lastController_ = controllers_.empty() ? -1 : controllers_.rbegin()->first;
                // A pad pulled out mid-push must not leave the mover walking.
                stickRaw_[0] = stickRaw_[1] = 0.0f;
                HandleStick();
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION:
            SetStickAxis(e.caxis.axis, e.caxis.value);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Buttons absent from kButtons, such as the shoulders, still count as gamepad use but
            // set no key.
            if (e.type == SDL_CONTROLLERBUTTONDOWN) input_->NoteDevice(InputDevice::Gamepad);
            for (const ButtonKeys& bk : kButtons)
                if (bk.button == e.cbutton.button)
                    for (const char* k : bk.keys)
                        if (k) input_->SetKey(k, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        default:
            return false;
    }
}

void InputDevices::SetStickAxis(int axis, int16_t value) {
    if (!input_) return;
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    // Raw values run from -32768 to 32767, so full negative travel lands just below -1 and is
    // clamped.
    stickRaw_[axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1] = std::max(-1.0f, static_cast<float>(value) / 32767.0f);
    // A push past the dead zone is a use of the pad; a resting stick's jitter is not.
    if (std::fabs(stickRaw_[0]) > stickDeadZone || std::fabs(stickRaw_[1]) > stickDeadZone)
        input_->NoteDevice(InputDevice::Gamepad);
    HandleStick();
}

void InputDevices::HandleStick() {
    float x = stickRaw_[0], y = -stickRaw_[1];
    float m = std::sqrt(x * x + y * y);
    // A radial dead zone keeps diagonals round; rescaling after it avoids a jump at its edge.
    float dz = std::clamp(stickDeadZone, 0.0f, 0.95f);
    if (m <= dz) {
        x = y = 0.0f;
    } else {
        // With a dead zone of 0.2, a push of 0.5 gives (0.5 - 0.2) / 0.8 = 0.375. A corner at (1,
        // 1) has length 1.41, is capped at 1 and yields about 0.71 on each axis.
        float scaled = std::min(1.0f, (m - dz) / (1.0f - dz));
        x = x / m * scaled;
        y = y / m * scaled;
    }
    input_->SetAnalogAxis("Horizontal", x);
    input_->SetAnalogAxis("Vertical", y);
}

// Local tracking is cleared along with the InputState, so mouse and finger releases that arrive
// later match nothing and end no touch twice.
void InputDevices::ReleaseAll() {
    if (input_) input_->ReleaseAll();
    mouseTouchDown_ = false;
    fingerIds_.clear();
    nextFingerId_ = 1;
    stickRaw_[0] = stickRaw_[1] = 0.0f;
}

bool InputDevices::Rumble(float lowFrequency, float highFrequency, uint32_t durationMs) {
    auto it = controllers_.find(lastController_);
    if (it == controllers_.end()) return false;
    // Clamping first keeps the cast within 16 bits: 0.5 becomes 32767 and anything above 1 becomes
    // 65535.
    auto strength = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
    // SDL returns 0 on success, so a pad without rumble support gives false, as does having no pad
    // open.
    return SDL_GameControllerRumble(it->second, strength(lowFrequency), strength(highFrequency), durationMs) == 0;
}

}  // namespace eng
