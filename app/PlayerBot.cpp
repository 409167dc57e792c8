/*
 * Plays the game through the virtual input alone: it taps buttons, pushes the joystick and presses
 * the throw key. Each frame BeforeFrame gives HandleScreens the first turn, and a tap there ends
 * the bot's work for that frame. Otherwise it refreshes the remembered objects with LookUpLevel
 * when they are out of date and hands over to PlayLevel, which fetches a prop, carries it to the
 * throw zone and throws it. Scene objects are kept as ids and resolved again at each use, because
 * the mover and its hands can be replaced during a level.
 */
#include "app/PlayerBot.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/level/LevelManager.h"
#include "game/level/PropsManager.h"
#include "game/props/UIButtonThrown.h"
#include "game/ragdoll/APRController.h"
#include "game/ragdoll/HandContact.h"

namespace app {

using eng::Vector2;
using eng::Vector3;

namespace {
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Buttons a player taps to get on with playing, best first; offers are declined.
constexpr const char* kProceedWords[] = {"tap to continue", "continue", "no thanks", "decline", "retry", "restart",
                                         "play", "next", "claim", "start"};

// Centre is written before the hit test, so callers may use it only when the result is true. A
// rect at x 100 with width 50 gives a centre x of 125.
bool ElementOnScreen(eng::GameObject* g, Vector2& centre) {
    auto* rt = g->GetComponent<eng::RectTransform>();
    if (!rt) return false;
    eng::UiRect r = eng::Canvas::ScreenRect(rt);
    if (r.width <= 1 || r.height <= 1) return false;
    centre = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // Only where the press would land on this element (not hidden under another panel).
    eng::GameObject* hit = eng::Canvas::RaycastAll(centre);
    // The topmost hit may be a child of the element, such as its label, so the search climbs the
    // parents. With no hit the loop is skipped and the element counts as covered.
    for (eng::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == g) return true;
    return false;
}

// The cast is unchecked, so the id must have come from an APRController, as mover_ does in
// LookUpLevel. Null means there is no mover to steer.
eng::Transform* MoverRoot(eng::ObjectId mover) {
    auto* apr = static_cast<game::APRController*>(eng::Object::Resolve(mover));
    if (!apr) return nullptr;
    if (eng::GameObject* root = apr->Root.Get()) return root->transform();
    return apr->transform();
}

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }
}  // namespace

// Unsigned arithmetic wraps, so large seeds are accepted too: seed 0 gives 13 and seed 1 gives
// 7932.
PlayerBot::PlayerBot(VirtualInput& input, uint32_t seed) : input_(input), random_(seed * 7919u + 13u) {}

// True means a button was tapped this frame. False also covers the waits between scans and after a
// tap, so play goes on during them if the level allows it.
bool PlayerBot::HandleScreens() {
    const double now = eng::Time::RealtimeSinceStartup();
    if (now < nextTapAt_ || now < nextScreenScanAt_) return false;
    nextScreenScanAt_ = now + 0.25;
    std::vector<eng::Button*> buttons;
    for (eng::Button* b : eng::FindObjectsOfType<eng::Button>())
        if (b->isActiveAndEnabled() && b->IsInteractable()) buttons.push_back(b);
    // Words are the outer loop so that their order outranks the order of the buttons. With "No
    // Thanks" and "Claim" both showing, "no thanks" is tried first and the offer is declined.
    for (const char* word : kProceedWords) {
        for (eng::Button* b : buttons) {
            if (Lower(b->gameObject()->name()).find(word) == std::string::npos) continue;
            Vector2 centre;
            if (!ElementOnScreen(b->gameObject(), centre)) continue;
            input_.SetJoystick({});
            input_.TapAt(centre);
            nextTapAt_ = now + 0.6;  // give the screen time to change
            goal_ = Goal::Screens;
            return true;
        }
    }
    return false;
}

// Whatever is not found leaves an empty id, which the users of these ids handle as absent. The
// hand list is rebuilt from nothing, so repeated calls do not pile up old hands.
void PlayerBot::LookUpLevel() {
    auto* apr = eng::FindObjectOfType<game::APRController>();
    mover_ = apr ? apr->Id() : eng::ObjectId{};
    auto* button = eng::FindObjectOfType<game::UIButtonThrown>();
    throwButton_ = button ? button->Id() : eng::ObjectId{};
    auto* props = eng::FindObjectOfType<game::PropsManager>();
    props_ = props ? props->Id() : eng::ObjectId{};
    hands_.clear();
    for (game::HandContact* h : eng::FindObjectsOfType<game::HandContact>()) hands_.push_back(h->Id());
}

// A hand counts only if it has a joint and the joined body still exists. If both hands hold
// something, the first in hands_ decides.
eng::GameObject* PlayerBot::HeldProp() const {
    for (eng::ObjectId id : hands_) {
        auto* h = static_cast<game::HandContact*>(eng::Object::Resolve(id));
        if (!h || !h->hasJoint) continue;
        if (eng::Rigidbody* rb = h->connectedObject.Get()) return rb->gameObject();
    }
    return nullptr;
}

eng::GameObject* PlayerBot::NearestProp(Vector3 from) const {
    eng::GameObject* best = nullptr;
    float bestD = 1e30f;
    // A prop the counter already has (a box on the truck) is done, whatever its tag says.
    std::vector<eng::GameObject*> counted;
    if (auto* props = static_cast<game::PropsManager*>(eng::Object::Resolve(props_)))
        for (const auto& h : props->itemsDeposited)
            if (eng::GameObject* g = h.Get()) counted.push_back(g);
    const double now = eng::Time::TimeAsDouble();
    for (eng::GameObject* p : eng::GameObject::FindGameObjectsWithTag("Prop")) {
        if (std::find(counted.begin(), counted.end(), p) != counted.end()) continue;
        bool avoided = false;
        // An entry whose time has passed no longer excludes its prop. The times are on the same
        // game clock that PlayLevel uses to set them.
        for (const auto& [id, until] : avoid_) avoided |= id == p->Id() && now < until;
        if (avoided) continue;
        // A prop parented under the player is skipped, while a prop that is its own root stays a
        // candidate.
        if (p->transform()->root() != p->transform() && p->transform()->root()->gameObject()->CompareTag("Player"))
            continue;
        // Height is left out and the square root is not needed for comparing: an offset of (3, 5,
        // 4) scores 25.
        float d = (Flat(p->transform()->position()) - Flat(from)).SqrMagnitude();
        if (d < bestD) {
            bestD = d;
            best = p;
        }
    }
    return best;
}

void PlayerBot::Steer(Vector3 from, Vector3 to) {
    // The joystick is read in the main camera's frame: solve for the stick deflection whose
    // camera-relative direction points the mover along the ground towards the goal.
    eng::GameObject* camObj = eng::GameObject::FindWithTag("MainCamera");
    Vector3 want = Flat(to - from).Normalized();
    if (want.SqrMagnitude() == 0.0f) {
        input_.SetJoystick({});
        return;
    }
    // Without a camera, or with one whose flattened axes are too close to parallel, world x and z
    // serve as the stick directly.
    Vector2 stick{want.x, want.z};
    if (camObj) {
        Vector3 r = Flat(camObj->transform()->right());
        Vector3 f = Flat(camObj->transform()->forward());
        // Solves want = stick.x * r + stick.y * f by Cramer's rule. For a camera facing +x, f is
        // (1, 0, 0) and r is (0, 0, -1), so det is 1 and a wish to go +x gives the stick (0, 1),
        // straight ahead. A camera looking straight down has no flat forward, which makes det
        // zero.
        float det = r.x * f.z - f.x * r.z;
        if (std::fabs(det) > 1e-5f) {
            stick = {(want.x * f.z - f.x * want.z) / det, (r.x * want.z - want.x * r.z) / det};
        }
    }
    // A tilted camera shortens the flattened axes, so the solution can have another length than 1;
    // only its direction is kept.
    input_.SetJoystick(stick.Normalized());
}

void PlayerBot::PlayLevel() {
    eng::Transform* root = MoverRoot(mover_);
    if (!root) {
        input_.SetJoystick({});
        goal_ = Goal::Wait;
        return;
    }
    const double now = eng::Time::TimeAsDouble();
    const Vector3 at = root->position();

    // A sidestep runs its full time before goals are considered again; otherwise the next frame
    // would steer straight back into the obstacle.
    if (now < unstickUntil_) {
        input_.SetJoystick(unstickDirection_);
        return;
    }

    eng::GameObject* held = HeldProp();
    Vector3 goalPoint;
    eng::GameObject* goalObject = nullptr;
    if (held) {
        eng::GameObject* zone = eng::GameObject::FindWithTag("ThrowTrigger");
        if (!zone) {
            input_.SetJoystick({});
            goal_ = Goal::Wait;
            return;
        }
        auto* col = zone->GetComponent<eng::Collider>();
        eng::Bounds b = col ? col->bounds() : eng::Bounds(zone->transform()->position(), {1, 1, 1});
        // Taking the zone's own height reduces the test to its footprint, so a zone floating above
        // the mover still counts as reached.
        Vector3 flatAt{at.x, b.center.y, at.z};
        bool inside = b.Contains(flatAt);
        if (inside && now >= throwCooldownUntil_) {
            // In the zone: stop and press the on-screen throw button.
            goal_ = Goal::Throw;
            input_.SetJoystick({});
            if (auto* button = static_cast<game::UIButtonThrown*>(eng::Object::Resolve(throwButton_))) {
                Vector2 centre;
                if (ElementOnScreen(button->gameObject(), centre))
                    input_.TapAt(centre);
                else
                    input_.Key(button->throwKey, true);
            }
            throwCooldownUntil_ = now + 1.0;
            return;
        }
        goal_ = Goal::CarryToThrowZone;
        goalPoint = b.center;
        goalObject = zone;
    } else {
        goal_ = Goal::FetchProp;
        goalObject = NearestProp(at);
        if (!goalObject) {
            input_.SetJoystick({});
            goal_ = Goal::Wait;
            return;
        }
        goalPoint = goalObject->transform()->position();
    }
    // Releases the key that the throw branch may have pressed, so that a later throw is a new
    // press.
    if (auto* button = static_cast<game::UIButtonThrown*>(eng::Object::Resolve(throwButton_));
        button && !button->throwKey.empty())
        input_.Key(button->throwKey, false);

    // Walls stand between rooms: follow the grid's path, aiming a little ahead along it.
    if (gridLevel_ != game::LevelManager::Instance()->Id()) {
        gridLevel_ = game::LevelManager::Instance()->Id();
        grid_.Build();
        path_.clear();
    }
    // Plans every 0.5 s, or at once for a new target. With an empty grid the path stays empty and
    // the bot walks straight at the goal.
    if (!grid_.empty() && (now >= replanAt_ || goalObject->Id() != pathTarget_)) {
        path_ = grid_.Path(at, goalPoint);
        replanAt_ = now + 0.5;
        pathTarget_ = goalObject->Id();
    }
    Vector3 aim = goalPoint;
    while (!path_.empty() && (Flat(path_.front()) - Flat(at)).Magnitude() < 0.7f) path_.erase(path_.begin());
    // With one waypoint or none left, the bot aims at the goal itself instead of the last grid
    // point.
    if (path_.size() > 1) aim = path_.front();

    // Progress watch: a goal that has not come closer for 2.5 s is walked away from sideways.
    float d = (Flat(goalPoint) - Flat(at)).Magnitude();
    if (goalObject->Id() != target_) {
        target_ = goalObject->Id();
        bestDistance_ = d;
        lastProgressAt_ = now;
        unsticks_ = 0;
    } else if (d < bestDistance_ - 0.2f) {
        // Only a gain of more than 0.2 counts: from a best of 5.0 the distance must fall below
        // 4.8, so swaying on the spot does not pass for progress.
        bestDistance_ = d;
        lastProgressAt_ = now;
    } else if (now - lastProgressAt_ > 2.5) {
        // A prop that stays out of reach after a few tries is left for later.
        if (!held && ++unsticks_ >= 3) {
            avoid_.emplace_back(goalObject->Id(), now + 15.0);
            // Forgetting the target makes the watch start afresh if this prop is chosen again
            // later.
            target_ = {};
        }
        float angle = random_.Range(60.0f, 120.0f) * (random_.Value() < 0.5f ? -1.0f : 1.0f);
        Vector3 side = eng::Quaternion::AngleAxis(angle, Vector3::Up()) * Flat(aim - at).Normalized();
        Steer(at, at + side);
        // Steer has just written the stick, so it is read back and replayed on the following
        // frames.
        unstickDirection_ = input_.joystick();
        unstickUntil_ = now + 0.8;
        // Dating the progress to the end of the sidestep gives the new approach a full 2.5 s, and
        // the huge best distance lets the next measurement count as progress.
        lastProgressAt_ = now + 0.8;
        bestDistance_ = 1e9f;
        goal_ = Goal::Unstick;
        return;
    }
    Steer(at, aim);
}

void PlayerBot::BeforeFrame() {
    static const bool trace = std::getenv("TUMBLE_BOT_TRACE") != nullptr;
    if (trace && eng::Time::FrameCount() % 60 == 0) {
        eng::Transform* r = MoverRoot(mover_);
        Vector3 p = r ? r->position() : Vector3();
        eng::GameObject* held = HeldProp();
        eng::Object* t = eng::Object::Resolve(target_);
        eng::Log::Infof("bot: goal {} at ({:.1f}, {:.1f}, {:.1f}) holding {} target {}", static_cast<int>(goal_), p.x, p.y,
                        p.z, held ? held->name() : "-", t ? t->Name() : "-");
    }
    if (HandleScreens()) return;
    game::LevelManager* level = game::LevelManager::Instance();
    if (level && level->Id() != level_) {
        level_ = level->Id();
        LookUpLevel();
    } else if (level && (!eng::Object::Resolve(mover_) || hands_.empty() || !eng::Object::Resolve(hands_.front()))) {
        LookUpLevel();  // the mover (with its hands) spawns after the level controller, and respawns
    }
    // Checked after HandleScreens, so the buttons of a result screen or a paused game are still
    // tapped.
    if (!level || level->hasPlayerWon || level->hasPlayerLost || eng::Time::TimeScale() < 0.5f) {
        input_.SetJoystick({});
        goal_ = Goal::Wait;
        return;
    }
    PlayLevel();
}

}  // namespace app
