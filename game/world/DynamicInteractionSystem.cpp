/*
 * Keeps one scene object moving towards one of two poses, chosen by a single flag that the event
 * entry points set and Update reads on each frame. Start checks the authored values once; a failed
 * check makes Update return early, while the entry points go on changing their flags. Collected
 * keys lift the lock that Activate and DeActivate test. In moveObject and scaleObject, reaching
 * the pose runs the pause timer, which flips the same flag. Awake has to come before the first
 * Update, because the rotation it stores is written back on every move or scale step.
 */
#include "game/world/DynamicInteractionSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {

using eng::Vector3;

namespace {
const Vector3 kFolded{0.01f, 1.0f, 1.0f};  // activated scale: flat along the local x axis
const Vector3 kUnfolded{1.0f, 1.0f, 1.0f};

// The meaning of r depends on the type. With dt 0.1 and Speed 2, r is 0.2: Lerp covers a fifth of
// what is left, so a gap of 10 shrinks to 8, then 6.4, while MoveTowards takes off a fixed 0.2,
// giving 9.8, then 9.6.
Vector3 Step(movementType type, Vector3 from, Vector3 to, float r) {
    switch (type) {
        case movementType::Lerp: return Vector3::Lerp(from, to, r);
        case movementType::MoveTowards: return Vector3::MoveTowards(from, to, r);
        case movementType::Instant: return to;
    }
    // Reached only by a value outside the enum, which then acts like Instant.
    return to;
}
}  // namespace

// Stops at the first failure, so `why` names one problem at a time. It is left untouched on
// success and may be null.
bool DynamicInteractionSystem::Check(std::string* why) const {
    auto fail = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
    if ((UseKey || ActiveWhenKeyCollected) && KeyCount <= 0)
        return fail("a key lock needs KeyCount of at least 1");
    // Returns before the Asset test, since this mode drives the animator's object and never
    // touches Asset.
    if (assetMovementType == assetMovementType_::useAnimation) {
        if (!animator.Get()) return fail("useAnimation needs an animator object");
        return true;
    }
    if (!Asset.Get()) return fail("no Asset to move");
    if (assetMovementType == assetMovementType_::moveObject &&
        (!AssetActivatedPosition.Get() || !AssetDeActivatedPosition.Get()))
        return fail("moveObject needs AssetActivatedPosition and AssetDeActivatedPosition");
    if (assetMovementType == assetMovementType_::rotateObject &&
        (!AssetActivatedRotation.Get() || !AssetDeActivatedRotation.Get()))
        return fail("rotateObject needs AssetActivatedRotation and AssetDeActivatedRotation");
    return true;
}

void DynamicInteractionSystem::Awake() {
    if (eng::GameObject* a = Asset.Get()) AssetStartRotation = a->transform()->rotation();
}

void DynamicInteractionSystem::Start() {
    std::string why;
    if (!Check(&why)) {
        // One line, then nothing: the level still plays around a door that does not move.
        eng::Log::Errorf("DynamicInteractionSystem on '{}': {}; it stays still", gameObject()->name(), why);
        inert_ = true;
    }
    if (eng::GameObject* unlocked = ShowOnDoorUnlocked.Get()) unlocked->SetActive(false);
    if (eng::GameObject* locked = ShowOnDoorlocked.Get(); locked && UseKey) locked->SetActive(true);
}

void DynamicInteractionSystem::Activate() {
    // KeyCollected clears UseKey once enough keys are in, and from then on this passes. It leaves
    // ActiveWhenKeyCollected set, so such a system goes on ignoring Activate.
    if (UseKey || ActiveWhenKeyCollected) return;
    if (!Activated && !LoopOnActivation) eng::Log::Infof("{}: opens", gameObject()->name());
    Activated = true;
    if (LoopOnActivation) Looping = true;
}

void DynamicInteractionSystem::DeActivate() {
    if (StayActivated || UseKey || ActiveWhenKeyCollected) return;
    if (Activated && !LoopOnActivation) eng::Log::Infof("{}: closes", gameObject()->name());
    Activated = false;
    // Does not end a running loop: it only turns the goal round, and the ping-pong carries on from
    // there.
    if (LoopOnActivation) Looping = true;
}

void DynamicInteractionSystem::KeyCollected() {
    ++KeyCollectedCount;
    eng::Log::Infof("{}: key {} of {} collected", gameObject()->name(), KeyCollectedCount, KeyCount);
    // The count keeps rising past KeyCount, hence >= and not ==. With KeyCount 3, the third call
    // opens the asset, and a fourth sets the same flags again.
    if (ActiveWhenKeyCollected && KeyCollectedCount >= KeyCount) {
        UseKey = false;
        Activated = true;
    }
    eng::GameObject* unlocked = ShowOnDoorUnlocked.Get();
    eng::GameObject* locked = ShowOnDoorlocked.Get();
    if (unlocked && !ActiveWhenKeyCollected && KeyCollectedCount >= KeyCount) {
        UseKey = false;
        unlocked->SetActive(true);
        if (locked) locked->SetActive(false);
    } else if (locked && KeyCollectedCount < KeyCount) {
        if (unlocked) unlocked->SetActive(false);
        locked->SetActive(true);
    }
}

Vector3 DynamicInteractionSystem::GoalPosition(bool activated) const {
    eng::GameObject* node = (activated ? AssetActivatedPosition : AssetDeActivatedPosition).Get();
    if (node) return node->transform()->position();
    eng::GameObject* a = Asset.Get();
    return a ? a->transform()->position() : transform()->position();
}

bool DynamicInteractionSystem::AtGoal() const {
    eng::GameObject* a = Asset.Get();
    if (!a) return false;
    if (assetMovementType == assetMovementType_::moveObject)
        return Vector3::Distance(a->transform()->position(), GoalPosition(Activated)) < LoopActivationThreshold;
    if (assetMovementType == assetMovementType_::scaleObject)
        return Vector3::Distance(a->transform()->localScale(), Activated ? kFolded : kUnfolded) <
               LoopActivationThreshold;
    return false;
}

// Called by Update only while the asset is at its goal. With LoopDelay 0.5 and dt 0.2 the timer
// reads 0.2, 0.4, 0.6, so the third call flips the goal; the extra 0.1 is dropped.
void DynamicInteractionSystem::PingPong(float dt) {
    if (!LoopOnActivation || !Looping) return;
    activationSet = !Activated;
    count += dt;
    if (count > LoopDelay) {
        count = 0.0f;
        Activated = activationSet;
    }
}

void DynamicInteractionSystem::Update() {
    if (inert_) return;
    const float dt = eng::Time::DeltaTime();
    const float r = dt * Speed;
    if (assetMovementType == assetMovementType_::useAnimation) {
        eng::GameObject* g = animator.Get();
        if (!g) return;
        for (const auto& c : g->Components())
            if (auto* player = dynamic_cast<AnimationStatePlayer*>(c.get())) {
                player->Play(Activated ? ActivatedAnimationName : DeActivatedAnimationName);
                break;
            }
        return;
    }
    eng::GameObject* asset = Asset.Get();
    if (!asset) return;
    eng::Transform* t = asset->transform();
    switch (assetMovementType) {
        case assetMovementType_::rotateObject: {
            eng::GameObject* goal = (Activated ? AssetActivatedRotation : AssetDeActivatedRotation).Get();
            // MovementType is not consulted for rotations. Without a goal node the rotation stays
            // as it is.
            if (goal) t->SetRotation(eng::Quaternion::Lerp(t->rotation(), goal->transform()->rotation(), r));
            t->SetLocalPosition(Vector3::Zero());
            t->SetLocalScale(kUnfolded);
            break;
        }
        case assetMovementType_::moveObject: {
            const Vector3 goal = GoalPosition(Activated);
            t->SetPosition(Step(MovementType, t->position(), goal, r));
            t->SetLocalScale(kUnfolded);
            t->SetRotation(AssetStartRotation);
            // Measured after the step, so an Instant move can start its pause in the frame it
            // arrives.
            if (Vector3::Distance(t->position(), goal) < LoopActivationThreshold) PingPong(dt);
            break;
        }
        case assetMovementType_::scaleObject: {
            const Vector3 goal = Activated ? kFolded : kUnfolded;
            t->SetLocalScale(Step(MovementType, t->localScale(), goal, r));
            t->SetRotation(AssetStartRotation);
            t->SetLocalPosition(Vector3::Zero());
            if (Vector3::Distance(t->localScale(), goal) < LoopActivationThreshold) PingPong(dt);
            break;
        }
        case assetMovementType_::useAnimation: break;
    }
}

}  // namespace game
