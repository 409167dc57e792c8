#include "game/bot/PlayerBot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/services/offline/LocalAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Breakable.h"
#include "game/bot/Autoplay.h"
#include "game/bot/ShopVisit.h"
#include "game/world/DynamicInteractionSystem.h"
#include "game/world/UniversalTriggerActivation.h"
#include "game/level/DepositPoint.h"
#include "game/level/HouseFloorSystem.h"
#include "game/level/LevelManager.h"
#include "game/level/PropsManager.h"
#include "game/ragdoll/UIButtonThrown.h"
#include "engine/core/Application.h"
#include "game/props/CarrierSensor.h"
#include "game/props/GrabController.h"
#include "game/props/HandController.h"
#include "game/props/LarkspinCharacterController.h"
#include "game/props/ObjectThrowing.h"
#include "game/ragdoll/APRController.h"
#include "game/ragdoll/HandContact.h"

namespace game {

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

// The local ad network's close button on its full-screen overlay.
constexpr const char* kAdCloseButton = "Ad Close Button";

eng::Transform* MoverRoot(eng::ObjectId mover, eng::ObjectId carrier) {
    if (auto* apr = static_cast<game::APRController*>(eng::Object::Resolve(mover))) {
        if (eng::GameObject* root = apr->Root.Get()) return root->transform();
        return apr->transform();
    }
    // A carrier is one capsule body: its own transform.
    auto* body = static_cast<game::LarkspinCharacterController*>(eng::Object::Resolve(carrier));
    return body ? body->transform() : nullptr;
}

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

std::vector<eng::GameObject*> Resolved(const std::vector<eng::ObjectId>& ids) {
    std::vector<eng::GameObject*> out;
    for (eng::ObjectId id : ids)
        if (auto* g = static_cast<eng::GameObject*>(eng::Object::Resolve(id))) out.push_back(g);
    return out;
}

eng::GameObject* Nearest(const std::vector<eng::GameObject*>& objects, Vector3 from) {
    eng::GameObject* best = nullptr;
    float bestD = 1e30f;
    for (eng::GameObject* g : objects) {
        if (!g->activeInHierarchy()) continue;
        const float d = (g->transform()->position() - from).SqrMagnitude();
        if (d < bestD) {
            bestD = d;
            best = g;
        }
    }
    return best;
}

constexpr float kGridMargin = 8.0f;  ///< m of walk grid around the props, zones and mover
constexpr double kPunchWindUp = 0.25;  ///< s a punch key is held before the strike
constexpr double kPunchPause = 0.6;    ///< s between strikes
constexpr double kLimpWait = 3.0;  ///< s a limp mover is left alone to stand up before it is dragged
constexpr double kLimpDrag = 0.7;  ///< s of each drag
constexpr float kNearProp = 1.0f;     ///< m from a prop where the last steps slow down
constexpr float kNearPropStick = 0.6f; ///< stick deflection of those steps: the chest shoves a prop less
constexpr float kUnderfoot = 0.45f;   ///< m from a prop where the hands already reach past it
constexpr float kTrailSpacing = 0.5f;  ///< m between the points of the trail the mover leaves
constexpr size_t kTrailLength = 12;   ///< points kept
constexpr float kRetreat = 1.5f;      ///< m a stuck mover backs out along its trail
constexpr double kRetreatTime = 2.5;  ///< s that may take at most
constexpr float kWalkPace = 2.0f;   ///< m/s the bot reckons the mover walks at, to time a hazard
constexpr float kCarryPace = 1.5f;  ///< m/s with a prop in its hands
constexpr float kPunchReach = 1.3f;
constexpr float kLowPropTop = 0.7f;     ///< m above the floor: a prop whose top is lower passes under raised hands
constexpr float kLowPropReach = 0.8f;   ///< m from a low prop where the mover starts dropping its arms
constexpr double kLowPropCycle = 1.1;   ///< s of one stand-still-and-nudge round
constexpr double kLowPropRest = 0.6;    ///< s of it standing still
constexpr float kLowPropStick = 0.35f;  ///< stick deflection of the nudge
constexpr double kWeightFetchTime = 40.0;  ///< s a weight stays the goal once chosen
constexpr float kHipHeight = 0.9f;      ///< m the ragdoll's hips stand above the floor
constexpr float kCarrierWaypoint = 0.35f;  ///< m from a waypoint where a carrier turns to the next
constexpr float kDeckMiddle = 0.35f;  ///< m from a lift deck's middle where a rider stands still   ///< m from a breakable object at which the bot punches it
}  // namespace

bool ElementOnScreen(eng::GameObject* g, Vector2& centre) {
    auto* rt = g->GetComponent<eng::RectTransform>();
    if (!rt) return false;
    eng::UiRect r = eng::Canvas::ScreenRect(rt);
    if (r.width <= 1 || r.height <= 1) return false;
    centre = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // Only where the press would land on this element (not hidden under another panel).
    eng::GameObject* hit = eng::Canvas::RaycastAll(centre);
    for (eng::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == g) return true;
    return false;
}

PlayerBot::PlayerBot(eng::VirtualInput& input, uint32_t seed)
    : input_(input), random_(seed * 7919u + 13u), shop_(input) {}

bool PlayerBot::HandleScreens() {
    const double now = eng::Time::RealtimeSinceStartup();
    // An ad covers the screen: hands off the stick; close it once that is allowed, a rewarded
    // video only when it has played to its end (closing early forfeits the reward). Headless
    // ads also close by themselves when their countdown ends.
    if (eng::LocalAdNetwork* net = eng::LocalAdNetwork::Active(); net && net->Overlay().isShowing) {
        const eng::AdOverlayState& ad = net->Overlay();
        input_.SetJoystick({});
        goal_ = Goal::WatchAd;
        const bool done = ad.format != eng::AdFormat::RewardedVideo || ad.isRewardEarned || ad.secondsLeft <= 0.0f;
        if (ad.isCloseAvailable && done && now >= nextTapAt_) {
            for (eng::Button* b : eng::FindObjectsOfType<eng::Button>()) {
                Vector2 centre;
                if (b->gameObject()->name() != kAdCloseButton || !b->IsInteractable() ||
                    !ElementOnScreen(b->gameObject(), centre))
                    continue;
                input_.TapAt(centre);
                nextTapAt_ = now + 0.6;
                break;
            }
        }
        return true;
    }
    if (now < nextTapAt_ || now < nextScreenScanAt_) return false;
    nextScreenScanAt_ = now + 0.25;
    if (shop_.Step()) {
        input_.SetJoystick({});
        goal_ = Goal::Screens;
        nextTapAt_ = now + 0.6;  // give the screen time to change
        return true;
    }
    std::vector<eng::Button*> buttons;
    for (eng::Button* b : eng::FindObjectsOfType<eng::Button>())
        if (b->IsActiveAndEnabled() && b->IsInteractable()) buttons.push_back(b);
    for (const char* word : kProceedWords) {
        for (eng::Button* b : buttons) {
            if (Lower(b->gameObject()->name()).find(word) == std::string::npos) continue;
            Vector2 centre;
            if (!ElementOnScreen(b->gameObject(), centre)) continue;
            input_.SetJoystick({});
            goal_ = Goal::Screens;
            // A player reads a screen (the win panel, its coins, the offer) before tapping on.
            if (screenSeenAt_ < 0.0) screenSeenAt_ = now;
            if (now < screenSeenAt_ + kLookAtScreen) return true;
            input_.TapAt(centre);
            screenSeenAt_ = -1.0;
            nextTapAt_ = now + 0.6;  // give the screen time to change
            return true;
        }
    }
    screenSeenAt_ = -1.0;
    return false;
}

void PlayerBot::LookUpLevel() {
    trail_.clear();
    weightFetch_ = {};
    retreating_ = false;
    auto* apr = eng::FindObjectOfType<game::APRController>();
    mover_ = apr ? apr->Id() : eng::ObjectId{};
    // The carrier characters: a capsule body walked by the same joystick, and the sensor on it
    // that takes props on contact and throws them inside a throw zone.
    auto* carrier = apr ? nullptr : eng::FindObjectOfType<game::LarkspinCharacterController>();
    carrier_ = carrier ? carrier->Id() : eng::ObjectId{};
    auto* sensor = carrier ? eng::FindObjectOfType<game::CarrierSensor>() : nullptr;
    sensor_ = sensor ? sensor->Id() : eng::ObjectId{};
    auto* button = eng::FindObjectOfType<game::UIButtonThrown>();
    throwButton_ = button ? button->Id() : eng::ObjectId{};
    auto* props = eng::FindObjectOfType<game::PropsManager>();
    props_ = props ? props->Id() : eng::ObjectId{};
    throwZones_.clear();
    for (eng::GameObject* z : eng::GameObject::FindGameObjectsWithTag("ThrowTrigger")) throwZones_.push_back(z->Id());
    pads_.clear();
    for (game::DepositPoint* d : eng::FindObjectsOfType<game::DepositPoint>()) pads_.push_back(d->gameObject()->Id());
    propScanAt_ = 0.0;
    houses_.clear();
    for (game::HouseFloorSystem* h : eng::FindObjectsOfType<game::HouseFloorSystem>()) houses_.push_back(h->Id());
    hands_.clear();
    for (game::HandContact* h : eng::FindObjectsOfType<game::HandContact>()) hands_.push_back(h->Id());
    breakables_.clear();
    for (eng::Breakable* b : eng::FindObjectsOfType<eng::Breakable>()) breakables_.push_back(b->Id());
    world_.Scan();
}

bool PlayerBot::Ferry(Vector3 at, Vector3& goal, double now) {
    if (grid_.empty()) return false;
    for (const WorldSense::Switch& f : world_.Ferries()) {
        std::optional<WorldSense::Deck> deck = WorldSense::DeckOf(f);
        if (!deck) continue;
        const Vector3 c = deck->box.center, e = deck->box.extents;
        const bool onDeck = std::fabs(at.x - c.x) < e.x && std::fabs(at.z - c.z) < e.z && at.y > deck->top + 0.2f &&
                            at.y < deck->top + 1.8f;
        const float topA = WorldSense::DeckTopAt(f, true), topD = WorldSense::DeckTopAt(f, false);
        auto stopFor = [&](float floor) { return std::fabs(topA - floor) < std::fabs(topD - floor); };
        const float goalFloor = grid_.FloorUnder(goal).value_or(goal.y);
        const bool toStop = stopFor(goalFloor);
        if (onDeck) {
            // Riding: stand still; once it rests at the stop on the goal's level, step off.
            lastProgressAt_ = now;
            Punch(false, now);
            if (WorldSense::RestingAt(f, toStop, 0.0f)) {
                if (std::optional<Vector3> off = WorldSense::Landing(f, toStop, goal, grid_)) {
                    Steer(at, *off);
                    return true;
                }
            }
            // Just over the edge of a deck still resting where it was boarded: on to the middle,
            // where a moving deck cannot shake the mover off. Once it moves, hands off the stick.
            if (WorldSense::RestingAt(f, !toStop, 0.0f) && (Flat(at) - Flat(c)).Magnitude() > kDeckMiddle)
                Steer(at, c, kNearPropStick);
            else
                input_.SetJoystick({});
            goal_ = Goal::Wait;
            return true;
        }
        if (grid_.PathLength(at, goal)) return false;
        const float here = grid_.FloorUnder(at).value_or(at.y - 1.0f);
        const bool fromStop = stopFor(here);
        if (fromStop == toStop) continue;
        std::optional<Vector3> on = WorldSense::Landing(f, fromStop, at, grid_);
        if (!on) continue;
        if ((Flat(*on) - Flat(at)).Magnitude() > 0.7f) {
            goal = *on;  // walk there first, by the usual path
            return false;
        }
        // Beside the deck: step on once it rests here with time to spare, else wait.
        lastProgressAt_ = now;
        if (WorldSense::RestingAt(f, fromStop, 1.2f)) {
            const float top = WorldSense::DeckTopAt(f, fromStop);
            Steer(at, {c.x, top, c.z});
            goal_ = Goal::FetchProp;
        } else {
            input_.SetJoystick({});
            goal_ = Goal::Wait;
        }
        return true;
    }
    return false;
}

eng::GameObject* PlayerBot::WeightFor(Vector3 at) const {
    if (world_.PlatesNeedingWeight(at).empty()) return nullptr;
    eng::GameObject* best = nullptr;
    float bestWalk = 1e30f;
    // A plate whose gate is shut has nothing on it that counts: a weight lying beside it (or
    // half on it) is picked up again like any other.
    for (eng::GameObject* g : eng::GameObject::FindGameObjectsWithTag("CanBeGrabbed")) {
        std::optional<float> walk = grid_.PathLength(at, g->transform()->position());
        if (walk && *walk < bestWalk) {
            bestWalk = *walk;
            best = g;
        }
    }
    return best;
}

eng::GameObject* PlayerBot::WayOpener(Vector3 at, Vector3& point) {
    // Nearest on foot first: a key, then a door that its keys have unlocked, then a weight for
    // a plate that holds a gate open.
    eng::GameObject* best = nullptr;
    float bestWalk = 1e30f;
    auto consider = [&](const std::vector<WorldSense::Switch>& switches) {
        for (const WorldSense::Switch& s : switches) {
            // The middle of the volume may lie in the doorway it opens: any point inside will
            // do, so the middles of its sides are tried too.
            for (const Vector3 c : WorldSense::WalkInPoints(s.volume)) {
                std::optional<float> walk = grid_.PathLength(at, c);
                if (walk && *walk < bestWalk) {
                    bestWalk = *walk;
                    best = WorldSense::Volume(s.volume)->gameObject();
                    point = c;
                }
            }
        }
    };
    consider(world_.Keys());
    if (best) return best;
    consider(world_.Openers());
    if (best) return best;
    if (eng::GameObject* weight = WeightFor(at)) {
        point = weight->transform()->position();
        return weight;
    }
    return nullptr;
}

bool PlayerBot::BreakableAhead(Vector3 at) const {
    // One close by and roughly where the mover is heading: a punch on the way, not a detour.
    for (eng::ObjectId id : breakables_) {
        auto* b = static_cast<eng::Breakable*>(eng::Object::Resolve(id));
        if (!b || b->IsDestroyed() || !b->IsActiveAndEnabled()) continue;
        const Vector3 to = Flat(b->transform()->position() - at);
        const float d = to.Magnitude();
        if (d > kPunchReach || d < 1e-3f) continue;
        if (lastAim_.SqrMagnitude() > 0.0f && Vector3::Dot(to / d, lastAim_) < 0.5f) continue;
        return true;
    }
    return false;
}

game::HandContact* PlayerBot::ThrowingHand() const {
    for (eng::ObjectId id : hands_) {
        auto* h = static_cast<game::HandContact*>(eng::Object::Resolve(id));
        if (h && h->Left && h->hasJoint && h->fixedJoint.Get() && h->connectedObject.Get()) return h;
    }
    return nullptr;
}

eng::GameObject* PlayerBot::HeldProp() const {
    if (auto* carrier = static_cast<game::LarkspinCharacterController*>(eng::Object::Resolve(carrier_))) {
        eng::Transform* held = carrier->target.Get();
        return held ? held->gameObject() : nullptr;
    }
    for (eng::ObjectId id : hands_) {
        auto* h = static_cast<game::HandContact*>(eng::Object::Resolve(id));
        if (!h || !h->hasJoint) continue;
        if (eng::Rigidbody* rb = h->connectedObject.Get()) return rb->gameObject();
    }
    return nullptr;
}

eng::GameObject* PlayerBot::ChooseProp(Vector3 from) {
    // A prop the counter already has (a box on the truck) is done, whatever its tag says.
    std::vector<eng::GameObject*> counted;
    if (auto* props = static_cast<game::PropsManager*>(eng::Object::Resolve(props_)))
        for (const auto& h : props->itemsDeposited)
            if (eng::GameObject* g = h.Get()) counted.push_back(g);
    const double now = eng::Time::TimeAsDouble();
    auto avoided = [&](eng::GameObject* p) {
        for (const auto& [id, until] : avoid_)
            if (id == p->Id() && now < until) return true;
        return false;
    };
    // Tags change as props are delivered; a fresh look twice a second is soon enough.
    if (now >= propScanAt_ || now < propScanAt_ - 1.0) {
        propScanAt_ = now + 0.5;
        tagged_.clear();
        for (eng::GameObject* p : eng::GameObject::FindGameObjectsWithTag("Prop")) tagged_.push_back(p->Id());
    }
    std::vector<eng::GameObject*> open;
    for (eng::ObjectId id : tagged_) {
        auto* p = static_cast<eng::GameObject*>(eng::Object::Resolve(id));
        if (!p || !p->CompareTag("Prop")) continue;
        if (std::find(counted.begin(), counted.end(), p) != counted.end()) continue;
        if (p->transform()->root() != p->transform() && p->transform()->root()->gameObject()->CompareTag("Player"))
            continue;
        open.push_back(p);
    }
    std::vector<eng::GameObject*> candidates;
    for (eng::GameObject* p : open)
        if (!avoided(p)) candidates.push_back(p);
    // Props put aside are still better than standing idle while the clock runs.
    if (candidates.empty()) {
        avoid_.clear();
        candidates = open;
    }
    if (candidates.empty()) {
        fetch_ = {};
        return nullptr;
    }
    if (auto* current = static_cast<eng::GameObject*>(eng::Object::Resolve(fetch_));
        current && std::find(candidates.begin(), candidates.end(), current) != candidates.end())
        return current;
    // Straight-line distance first (a storey up counts extra), then the walk for the nearest few:
    // a prop just above the mover on a loft may be the far end of the house on foot.
    auto straight = [&](eng::GameObject* p) {
        Vector3 d = p->transform()->position() - from;
        return std::hypot(d.x, d.z) + 3.0f * std::fabs(d.y > 0 ? std::max(0.0f, d.y - 0.8f) : d.y);
    };
    std::sort(candidates.begin(), candidates.end(),
              [&](eng::GameObject* a, eng::GameObject* b) { return straight(a) < straight(b); });
    eng::GameObject* best = candidates.front();
    if (!grid_.empty()) {
        float bestWalk = 1e30f;
        for (size_t i = 0; i < candidates.size() && i < 5; ++i) {
            std::optional<float> walk = grid_.PathLength(from, candidates[i]->transform()->position());
            float w = walk ? *walk : straight(candidates[i]) + 50.0f;
            if (w < bestWalk) {
                bestWalk = w;
                best = candidates[i];
            }
        }
    }
    fetch_ = best->Id();
    return best;
}

void PlayerBot::EnsureGrid() {
    game::LevelManager* level = game::LevelManager::Instance();
    std::vector<int> floors;
    for (eng::ObjectId id : houses_)
        if (auto* house = static_cast<game::HouseFloorSystem*>(eng::Object::Resolve(id)))
            floors.push_back(house->currentFloor);
    // Doors and gates change the layout: made again once they have come to rest.
    std::optional<std::string> layout = world_.LayoutKey();
    const bool layoutChanged = layout && *layout != gridLayout_;
    if (gridLevel_ == level->Id() && floors == gridFloors_ && !layoutChanged) return;
    gridLevel_ = level->Id();
    gridFloors_ = floors;
    if (layout) gridLayout_ = *layout;
    // The part of the world that matters: where the props, the zones and the mover are, with
    // room around them for a prop that bounced out into the garden.
    eng::Bounds focus;
    bool any = false;
    auto add = [&](Vector3 p) {
        if (!any) {
            focus = eng::Bounds(p, {0, 0, 0});
            any = true;
        } else {
            focus.Encapsulate(p);
        }
    };
    for (const char* tag : {"Prop", "ThrowTrigger", "SpawnPoint", "Player"})
        for (eng::GameObject* g : eng::GameObject::FindGameObjectsWithTag(tag)) add(g->transform()->position());
    for (game::DepositPoint* d : eng::FindObjectsOfType<game::DepositPoint>()) add(d->transform()->position());
    std::optional<eng::Bounds> area;
    if (any) {
        focus.Expand(2.0f * kGridMargin);
        area = focus;
    }
    NavGrid::Settings settings;
    // A carrier's capsule is wider than the ragdoll's body, and its grab sensor, a solid ball at
    // its middle, wider still: the cells need room for the ball, or a path between a sofa's back
    // and a shelf is one the ball wedges in.
    if (auto* carrier = static_cast<game::LarkspinCharacterController*>(eng::Object::Resolve(carrier_))) {
        if (eng::CapsuleCollider* capsule = carrier->myCapsule.Get())
            settings.bodyRadius = std::max(settings.bodyRadius, capsule->radius);
        if (auto* sensor = static_cast<game::CarrierSensor*>(eng::Object::Resolve(sensor_)))
            if (auto* ball = sensor->GetComponent<eng::SphereCollider>(); ball && !ball->isTrigger)
                settings.bodyRadius = std::max(settings.bodyRadius, ball->radius * sensor->transform()->lossyScale().x);
    }
    grid_.Build(settings, area);
    path_.clear();
    static const bool traceGrid = [] {
        const char* t = std::getenv("TUMBLE_BOT_TRACE");
        return t && std::string(t) == "grid";
    }();
    if (traceGrid) {
        // Storeys 1.2 m apart from the street up: enough for a house with a loft or two floors.
        for (float h = 0.0f; h < 6.0f; h += 1.2f)
            eng::Log::Infof("bot: walk grid of the storey at {:.1f} m\n{}", h, grid_.Picture(h));
    }
}

void PlayerBot::Steer(Vector3 from, Vector3 to, float deflection) {
    // The joystick is read in the main camera's frame: solve for the stick deflection whose
    // camera-relative direction points the mover along the ground towards the goal.
    eng::GameObject* camObj = eng::GameObject::FindWithTag("MainCamera");
    Vector3 want = Flat(to - from).Normalized();
    if (want.SqrMagnitude() == 0.0f) {
        input_.SetJoystick({});
        return;
    }
    Vector2 stick{want.x, want.z};
    if (camObj) {
        Vector3 r = Flat(camObj->transform()->right());
        Vector3 f = Flat(camObj->transform()->forward());
        float det = r.x * f.z - f.x * r.z;
        if (std::fabs(det) > 1e-5f) {
            stick = {(want.x * f.z - f.x * want.z) / det, (r.x * want.z - want.x * r.z) / det};
        }
    }
    input_.SetJoystick(stick.Normalized() * deflection);
}

bool PlayerBot::PressThrowButton() {
    auto* button = static_cast<game::UIButtonThrown*>(eng::Object::Resolve(throwButton_));
    if (!button) return false;
    Vector2 centre;
    if (ElementOnScreen(button->gameObject(), centre))
        input_.TapAt(centre);
    else
        input_.Key(button->throwKey, true);
    return true;
}

void PlayerBot::PlayLevel() {
    eng::Transform* root = MoverRoot(mover_, carrier_);
    if (!root) {
        input_.SetJoystick({});
        goal_ = Goal::Wait;
        return;
    }
    const double now = eng::Time::TimeAsDouble();
    // Where the mover is, at the height of a ragdoll's hips: a carrier's transform stands on the
    // floor, its capsule's middle is about as high as those.
    Vector3 at = root->position();
    if (auto* carrier = static_cast<game::LarkspinCharacterController*>(eng::Object::Resolve(carrier_)))
        if (eng::CapsuleCollider* capsule = carrier->myCapsule.Get()) at = at + capsule->center;

    // A mover knocked limp only stands up again once it lies still with its arms down, and a
    // held stick keeps it reaching and sliding: let go until it is back on its feet.
    if (auto* apr = static_cast<game::APRController*>(eng::Object::Resolve(mover_)); apr && !apr->balanced) {
        // It only stands up with floor under it: one lying across a bed or a table is dragged a
        // little towards where it was heading now and then, and left to rest again.
        if (limpSince_ < 0.0) limpSince_ = now;
        const double limp = now - limpSince_;
        const bool drag = limp > kLimpWait && std::fmod(limp - kLimpWait, kLimpWait + kLimpDrag) < kLimpDrag;
        // Each drag after the first turns a quarter further round: the way it was heading may
        // lead along a table top rather than off it.
        const float turns = std::floor(static_cast<float>((limp - kLimpWait) / (kLimpWait + kLimpDrag)));
        const Vector3 dragTo = eng::Quaternion::AngleAxis(90.0f * turns, Vector3::Up()) * lastAim_;
        if (drag && lastAim_.SqrMagnitude() > 0.0f)
            Steer(at, at + dragTo);
        else
            input_.SetJoystick({});
        Punch(false, now);
        goal_ = Goal::Recover;
        lastProgressAt_ = now;
        unstickUntil_ = 0.0;
        return;
    }
    limpSince_ = -1.0;
    // A carrier stunned by a hazard stood where the hazard reaches (its grab ball reaches
    // further than a ragdoll): once it can move again it steps straight away from the hazard's
    // stroke, and plans from there.
    if (auto* carrier = static_cast<game::LarkspinCharacterController*>(eng::Object::Resolve(carrier_))) {
        const bool stunned = carrier->IsStunned();
        if (carrierStunned_ && !stunned) {
            float nearest = 1e9f;
            Vector3 away;
            for (const WorldSense::Switch& h : world_.Hazards())
                if (game::DynamicInteractionSystem* d = WorldSense::System(h.system))
                    for (const bool end : {true, false}) {
                        const Vector3 off = Flat(at - d->GoalPosition(end));
                        if (off.Magnitude() < nearest) {
                            nearest = off.Magnitude();
                            away = off.SqrMagnitude() > 1e-4f ? off.Normalized() : -lastAim_;
                        }
                    }
            const Vector3 to = at + away * kRetreat;
            if (nearest < 1e9f && (grid_.empty() || grid_.IsFree(to))) {
                retreating_ = true;
                retreatTo_ = to;
                unstickUntil_ = now + kRetreatTime;
            }
        }
        carrierStunned_ = stunned;
    }
    if (now < unstickUntil_) {
        if (!retreating_) {
            input_.SetJoystick(unstickDirection_);
            return;
        }
        if ((Flat(retreatTo_) - Flat(at)).Magnitude() > kTrailSpacing) {
            Steer(at, retreatTo_);
            return;
        }
        unstickUntil_ = now;  // back where it was free: plan again from here
    }
    retreating_ = false;
    if (trail_.empty() || (Flat(at) - Flat(trail_.back())).Magnitude() > kTrailSpacing) {
        trail_.push_back(at);
        if (trail_.size() > kTrailLength) trail_.erase(trail_.begin());
    }

    eng::GameObject* held = HeldProp();
    Vector3 goalPoint;
    eng::GameObject* goalObject = nullptr;
    if (held && held->CompareTag("CanBeGrabbed")) {
        // A weight: onto the nearest shut plate, and let go of it there; with no plate that
        // needs one, let go at once.
        std::vector<WorldSense::Switch> plates = world_.PlatesNeedingWeight(at);
        eng::GameObject* plate = plates.empty() ? nullptr : WorldSense::Volume(plates.front().volume)->gameObject();
        const Vector3 on = plate ? WorldSense::Centre(plates.front().volume) : at;
        if (!plate || (Flat(held->transform()->position()) - Flat(on)).Magnitude() < 0.45f) {
            goal_ = Goal::Throw;
            if (eng::Object::Resolve(carrier_)) {
                CarrierDrop(now);
                return;
            }
            input_.SetJoystick({});
            if (now >= throwCooldownUntil_ && PressThrowButton()) throwCooldownUntil_ = now + 1.0;
            return;
        }
        goalPoint = on;
        goalObject = plate;
        goal_ = Goal::CarryToThrowZone;
    } else if (held && eng::Object::Resolve(carrier_)) {
        // A carrier throws by itself once its sensor is inside a throw zone; in a level with a
        // drop zone instead, it is walked in and the prop let go with a tap.
        goal_ = Goal::CarryToThrowZone;
        goalObject = CarrierDeliveryPoint(at, goalPoint);
        if (!goalObject) {
            input_.SetJoystick({});
            goal_ = Goal::Wait;
            return;
        }
        if (goalObject->CompareTag("DropTrigger") && InsideDropZone(goalObject)) {
            goal_ = Goal::Throw;
            CarrierDrop(now);
            return;
        }
    } else if (held) {
        // Only the left hand's hold is thrown, and only while that hand is inside a throw zone;
        // a prop in the right hand alone is walked into a delivery zone instead.
        game::HandContact* thrower = ThrowingHand();
        eng::GameObject* zone = Nearest(Resolved(throwZones_), at);
        eng::GameObject* pad = Nearest(Resolved(pads_), at);
        if (!thrower && pad) zone = pad;
        if (!zone) {
            input_.SetJoystick({});
            goal_ = Goal::Wait;
            return;
        }
        if (thrower && zone != pad && thrower->thrown && now >= throwCooldownUntil_) {
            // In the zone: stop and press the on-screen throw button.
            goal_ = Goal::Throw;
            input_.SetJoystick({});
            PressThrowButton();
            throwCooldownUntil_ = now + 1.0;
            return;
        }
        auto* col = zone->GetComponent<eng::Collider>();
        goalPoint = col ? col->bounds().center : zone->transform()->position();
        goal_ = Goal::CarryToThrowZone;
        goalObject = zone;
    } else {
        goal_ = Goal::FetchProp;
        goalObject = ChooseProp(at);
        if (!goalObject) {
            input_.SetJoystick({});
            goal_ = Goal::Wait;
            return;
        }
        goalPoint = goalObject->transform()->position();
        dropStep_ = 0;
        // Behind a locked door or a shut gate: fetch what opens the way first. A weight being
        // fetched stays the goal while its plate still needs it: a gate that the mover holds
        // up by standing on the plate drops again behind it.
        EnsureGrid();
        auto* weight = static_cast<eng::GameObject*>(eng::Object::Resolve(weightFetch_));
        if (weight && (now > weightFetchUntil_ || world_.PlatesNeedingWeight(at).empty())) weight = nullptr;
        if (weight) {
            goalObject = weight;
            goalPoint = weight->transform()->position();
        } else if (!grid_.empty() && !grid_.PathLength(at, goalPoint)) {
            weightFetch_ = {};
            Vector3 point;
            if (eng::GameObject* opener = WayOpener(at, point)) {
                goalObject = opener;
                goalPoint = point;
                if (opener->CompareTag("CanBeGrabbed")) {
                    weightFetch_ = opener->Id();
                    weightFetchUntil_ = now + kWeightFetchTime;
                }
            }
        }
    }
    if (auto* button = static_cast<game::UIButtonThrown*>(eng::Object::Resolve(throwButton_));
        button && !button->throwKey.empty())
        input_.Key(button->throwKey, false);
    // A carrier's sensor takes only props: a weight for a plate is pushed onto it instead.
    if (!held && eng::Object::Resolve(carrier_) && goalObject->CompareTag("CanBeGrabbed") &&
        !goalObject->GetComponent<game::ObjectThrowing>() && !CarrierPush(at, goalObject, goalPoint)) {
        input_.SetJoystick({});
        goal_ = Goal::Wait;
        lastProgressAt_ = now;
        return;
    }

    // Walls stand between rooms: follow the grid's path, aiming a little ahead along it.
    EnsureGrid();
    // Out of reach on foot from here but not from a lift's other stop: ride it.
    if (Ferry(at, goalPoint, now)) return;
    if (!grid_.empty() && (now >= replanAt_ || goalObject->Id() != pathTarget_)) {
        path_ = grid_.Path(at, goalPoint);
        replanAt_ = now + 0.5;
        pathTarget_ = goalObject->Id();
    }
    Vector3 aim = goalPoint;
    // The ragdoll is aimed a little ahead along the path; a carrier turns at once and would
    // cut a corner that way, so it aims at the next cell.
    const float reached = eng::Object::Resolve(carrier_) ? kCarrierWaypoint : 0.7f;
    while (!path_.empty() && (Flat(path_.front()) - Flat(at)).Magnitude() < reached) path_.erase(path_.begin());
    if (path_.size() > 1) aim = path_.front();

    // Progress watch: a goal that has not come closer for 2.5 s is walked away from sideways.
    float d = (Flat(goalPoint) - Flat(at)).Magnitude();
    if (goalObject->Id() != target_) {
        target_ = goalObject->Id();
        bestDistance_ = d;
        lastProgressAt_ = now;
        unsticks_ = 0;
    } else if (d < bestDistance_ - 0.2f) {
        bestDistance_ = d;
        lastProgressAt_ = now;
    } else if (now - lastProgressAt_ > 2.5) {
        // A prop that stays out of reach after a few tries is left for later.
        ++unsticks_;
        if (!held && unsticks_ >= 3) {
            avoid_.emplace_back(goalObject->Id(), now + 15.0);
            if (goalObject->Id() == weightFetch_) weightFetch_ = {};
            target_ = {};
        }
        // A carried prop caught again and again (on a door frame, against a cupboard): let go
        // of it where it is, and take it again in another grip.
        if (held && unsticks_ % 3 == 0 && now >= throwCooldownUntil_ && PressThrowButton())
            throwCooldownUntil_ = now + 1.0;
        // Standing over a prop, the hands pass above it: step off it first. A carried prop
        // caught on a door frame comes free backing out at a slant more often than sideways.
        const bool underfoot = !held && d < kUnderfoot;
        const float sign = random_.Value() < 0.5f ? -1.0f : 1.0f;
        float angle = random_.Range(60.0f, 120.0f) * sign;
        if (underfoot) angle = 180.0f + random_.Range(-30.0f, 30.0f);
        else if (held && unsticks_ % 2 == 0) angle = 180.0f - random_.Range(20.0f, 45.0f) * sign;
        const Vector3 ahead = (Flat(aim - at).SqrMagnitude() > 1e-4f ? Flat(aim - at) : lastAim_).Normalized();
        Vector3 side = eng::Quaternion::AngleAxis(angle, Vector3::Up()) * ahead;
        Steer(at, at + side);
        unstickDirection_ = input_.joystick();
        unstickUntil_ = now + 0.8;
        // Tried before and still stuck, in a corner or a doorway with a prop across it: walk
        // back the way it came, where there was room, and plan again from there.
        if (unsticks_ >= 2 && !underfoot) {
            for (auto it = trail_.rbegin(); it != trail_.rend(); ++it) {
                if ((Flat(*it) - Flat(at)).Magnitude() < kRetreat) continue;
                retreating_ = true;
                retreatTo_ = *it;
                unstickUntil_ = now + kRetreatTime;
                break;
            }
        }
        lastProgressAt_ = unstickUntil_;
        bestDistance_ = 1e9f;
        goal_ = Goal::Unstick;
        return;
    }
    // The last steps to a prop are taken slowly: at full speed the chest shoves it away (or
    // into a corner) before a hand can close on it.
    const bool nearProp = !held && d < kNearProp;
    // A walking mover holds its hands up at chest height, over a low prop (a stone, a crate on
    // the floor): close to one, it stands still now and then so its arms drop onto it.
    if (!held && d < kLowPropReach && IsLowProp(goalObject, at)) {
        const double phase = std::fmod(now, kLowPropCycle);
        if (phase < kLowPropRest) {
            input_.SetJoystick({});
            Punch(false, now);
            return;
        }
        Steer(at, goalPoint, kLowPropStick);
        return;
    }
    // A hazard sweeping the way ahead: wait where it cannot reach until it rests out of the
    // way with time enough to pass.
    if (world_.HazardInTheWay(at, aim, held ? kCarryPace : kWalkPace)) {
        input_.SetJoystick({});
        Punch(false, now);
        goal_ = Goal::Wait;
        lastProgressAt_ = now;
        return;
    }
    Steer(at, aim, nearProp ? kNearPropStick : 1.0f);
    lastAim_ = Flat(aim - at).Normalized();
    // A breakable object on the way gets punched: it bursts coins, which fly to the mover.
    Punch((nearProp && unsticks_ > 0) || (!held && BreakableAhead(at)), now);
}

eng::GameObject* PlayerBot::CarrierDeliveryPoint(Vector3 at, Vector3& point) const {
    auto* sensor = static_cast<game::CarrierSensor*>(eng::Object::Resolve(sensor_));
    auto* grab = dynamic_cast<game::GrabController*>(sensor);
    // The sensor throws while it is closer to a zone's object than the zone's scale: its
    // position is the place to walk to. A grab sensor in a level without a throw point drops
    // into the drop zone; a delivery pad counts a prop carried onto it.
    eng::GameObject* zone = nullptr;
    if (sensor && (!grab || grab->UseThrowPoint)) zone = Nearest(Resolved(throwZones_), at);
    if (!zone && grab && grab->dropTrigger) zone = grab->dropTrigger->gameObject();
    if (!zone) zone = Nearest(Resolved(pads_), at);
    if (!zone) return nullptr;
    auto* col = zone->GetComponent<eng::Collider>();
    point = zone->CompareTag("ThrowTrigger") || !col ? zone->transform()->position() : col->bounds().center;
    return zone;
}

bool PlayerBot::IsLowProp(eng::GameObject* prop, Vector3 at) const {
    if (eng::Object::Resolve(carrier_)) return false;  // a carrier's sensor takes it at any height
    auto* col = prop->GetComponent<eng::Collider>();
    if (!col || !prop->GetComponent<eng::Rigidbody>()) return false;
    const float floor = grid_.FloorUnder(at).value_or(at.y - kHipHeight);
    return col->bounds().Max().y - floor < kLowPropTop;
}

bool PlayerBot::CarrierPush(Vector3 at, eng::GameObject* weight, Vector3& point) const {
    std::vector<WorldSense::Switch> plates = world_.ShutPlates();
    if (plates.empty()) return true;
    const Vector3 plate = Flat(WorldSense::Centre(plates.front().volume));
    const Vector3 w = Flat(weight->transform()->position());
    const Vector3 toPlate = plate - w;
    const float left = toPlate.Magnitude();
    if (left < 0.3f) return false;  // on it: the gate is about to open
    const Vector3 u = toPlate / left;
    // Shoved at walking pace, the weight slides on until friction stops it: once it would come
    // to rest on the plate, the carrier stops pushing and lets it slide.
    if (auto* body = weight->GetComponent<eng::Rigidbody>()) {
        const Vector3 v = Flat(body->velocity());
        const auto* shape = weight->GetComponent<eng::Collider>();
        const float braking = std::max(0.2f, shape ? shape->material.dynamicFriction : 0.6f) * 9.81f;
        const float speed = v.Magnitude();
        if (speed > 0.5f && Vector3::Distance(w + v * (speed / (2.0f * braking)), plate) < 0.5f) return false;
    }
    float reach = 0.6f;
    if (auto* sensor = static_cast<game::CarrierSensor*>(eng::Object::Resolve(sensor_)))
        if (auto* ball = sensor->GetComponent<eng::SphereCollider>()) reach = ball->radius;
    // The way to push: straight at the plate, or as close to that as there is floor to push
    // from (a weight against a wall is pushed along it first).
    // The spot to push from must be free floor on the weight's own side of any wall.
    const float knee = weight->transform()->position().y;
    auto room = [&](Vector3 from) {
        if (!grid_.empty() && !grid_.IsFree(from + Vector3(0.0f, at.y, 0.0f))) return false;
        for (const eng::RaycastHit& h : eng::Physics::RaycastAll(
                 w + Vector3(0.0f, knee, 0.0f), from - w, (from - w).Magnitude(),
                 eng::LayerMask(eng::Physics::DefaultRaycastLayers), eng::QueryTriggerInteraction::Ignore))
            if (h.collider && !h.collider->attachedRigidbody()) return false;
        return true;
    };
    Vector3 d = u;
    for (const float turn : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f}) {
        const Vector3 c = eng::Quaternion::AngleAxis(turn, Vector3::Up()) * u;
        if (room(w - c * (reach + 0.6f))) {
            d = c;
            break;
        }
    }
    const Vector3 rel = Flat(at) - w;
    const float along = Vector3::Dot(rel, d);
    const Vector3 side = rel - d * along;
    if (along < -0.3f && side.Magnitude() < 0.25f) {
        point = w + d * 2.0f;  // lined up behind it: walk through it
    } else if (along > -0.3f && side.Magnitude() < reach + 0.5f) {
        // Round it by its flank to the side away from where it goes.
        const Vector3 flank = side.SqrMagnitude() > 1e-4f ? side.Normalized() : Vector3(-d.z, 0.0f, d.x);
        point = w + flank * (reach + 0.7f) - d * 0.3f;
    } else {
        point = w - d * (reach + 0.6f);
    }
    point.y = at.y;
    return true;
}

bool PlayerBot::InsideDropZone(eng::GameObject* zone) const {
    eng::Transform* root = MoverRoot(mover_, carrier_);
    auto* col = zone->GetComponent<eng::Collider>();
    if (!root || !col) return false;
    const eng::Bounds b = col->bounds();
    const Vector3 p = root->position();
    return p.x >= b.Min().x && p.x <= b.Max().x && p.z >= b.Min().z && p.z <= b.Max().z;
}

void PlayerBot::CarrierDrop(double now) {
    // A grab sensor lets go on a quick tap anywhere on the screen that is the first touch: the
    // finger on the joystick comes off first, then a tap where no screen element is.
    input_.SetJoystick({});
    if (!dynamic_cast<game::GrabController*>(static_cast<game::CarrierSensor*>(eng::Object::Resolve(sensor_))))
        return;  // the simple sensor never drops: the carrier just stands there
    if (now < throwCooldownUntil_) return;
    if (dropStep_ == 0) {
        dropStep_ = 1;  // this frame the stick is let go
        return;
    }
    const float w = static_cast<float>(eng::Screen::width()), h = static_cast<float>(eng::Screen::height());
    for (const Vector2 p : {Vector2{w * 0.5f, h * 0.55f}, Vector2{w * 0.3f, h * 0.6f}, Vector2{w * 0.7f, h * 0.6f},
                            Vector2{w * 0.5f, h * 0.75f}}) {
        if (eng::Canvas::RaycastAll(p)) continue;
        input_.TapAt(p);
        break;
    }
    dropStep_ = 0;
    throwCooldownUntil_ = now + 1.2;  // the sensor takes nothing for a second after a drop
}

void PlayerBot::Punch(bool wanted, double now) {
    // A prop that a walk into it did not catch (wedged against a wall, between the hands) gets
    // punched, the left hand first: a striking hand is flung forward at it, and may close on it.
    auto* apr = static_cast<game::APRController*>(eng::Object::Resolve(mover_));
    if (!wanted || !apr) {
        if (!punchKey_.empty()) input_.Key(punchKey_, false);
        punchKey_.clear();
        return;
    }
    if (now < punchAt_) return;
    if (punchKey_.empty()) {
        punchKey_ = punches_ % 3 == 2 ? apr->punchRight : apr->punchLeft;
        input_.Key(punchKey_, true);  // wind up
        punchAt_ = now + kPunchWindUp;
    } else {
        input_.Key(punchKey_, false);  // strike
        punchKey_.clear();
        ++punches_;
        punchAt_ = now + kPunchPause;
    }
}

void PlayerBot::BeforeFrame() {
    static const bool trace = std::getenv("TUMBLE_BOT_TRACE") != nullptr;
    if (trace && eng::Time::FrameCount() % 60 == 0) {
        eng::Transform* r = MoverRoot(mover_, carrier_);
        Vector3 p = r ? r->position() : Vector3();
        eng::GameObject* held = HeldProp();
        eng::Object* t = eng::Object::Resolve(target_);
        auto* tg = dynamic_cast<eng::GameObject*>(t);
        const Vector3 tp = tg ? tg->transform()->position() : Vector3();
        Vector3 next = path_.empty() ? Vector3() : path_.back();
        const Vector3 first = path_.empty() ? Vector3() : path_.front();
        const Vector2 stick = input_.joystick();
        eng::Log::Infof("bot: goal {} at ({:.1f}, {:.1f}, {:.1f}) holding {} target {}, {} waypoints to ({:.1f}, {:.1f}, "
                        "{:.1f}), target at ({:.1f}, {:.1f}, {:.1f}), next ({:.1f}, {:.1f}), stick ({:.2f}, {:.2f})",
                        static_cast<int>(goal_), p.x, p.y, p.z, held ? held->name() : "-", t ? t->Name() : "-",
                        path_.size(), next.x, next.y, next.z, tp.x, tp.y, tp.z, first.x, first.z, stick.x, stick.y);
    }
    if (HandleScreens()) return;
    game::LevelManager* level = game::LevelManager::Instance();
    if (level && level->Id() != level_) {
        level_ = level->Id();
        LookUpLevel();
    } else if (level && !eng::Object::Resolve(carrier_) &&
               (!eng::Object::Resolve(mover_) || hands_.empty() || !eng::Object::Resolve(hands_.front()))) {
        LookUpLevel();  // the mover (with its hands) spawns after the level controller, and respawns
    }
    if (!level || level->hasPlayerWon || level->hasPlayerLost || eng::Time::TimeScale() < 0.5f) {
        input_.SetJoystick({});
        goal_ = Goal::Wait;
        return;
    }
    PlayLevel();
}

}  // namespace game

namespace game {

std::unique_ptr<eng::EngineSystem> MakePlayerBot(eng::VirtualInput& input, uint32_t seed) {
    return std::make_unique<PlayerBot>(input, seed);
}

}  // namespace game
