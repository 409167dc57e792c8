/*
 * Runs timed changes of values on scene objects. The factory calls build a tween and hand it to a
 * hidden component, one per runtime, whose update advances each listed tween once per frame. An
 * advance first uses up the delay, then captures the start value on the first play, then turns the
 * time played into eased progress and a loop index from which the subclass sets the value. Killing
 * only marks a tween; the component drops marked ones at the end of its update. Callbacks run in
 * the middle of a step and may add or kill tweens, so loops that can trigger them go by index or
 * over a copy.
 */
#include "engine/fx/Tweens.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"

namespace eng {

// ---------------------------------------------------------------------------------------------
// Tween

Tween::Tween(Object* target, float duration) : duration_(std::max(0.0f, duration)) {
    // The id is kept instead of the pointer, so a destroyed target is noticed at the next lookup.
    // hasTarget_ tells a tween made without a target, which plays on regardless, from one whose
    // target has gone.
    if (target) {
        target_ = target->Id();
        hasTarget_ = true;
    }
    createdFrame_ = Time::FrameCount();
}

Tween& Tween::SetEase(Ease e) {
    ease_ = e;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    // Any negative count means forever and 0 becomes 1, so the rest of the code meets only -1 or a
    // count of at least 1.
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    // Before the first play this restarts the countdown with the full new delay. Once the start
    // value has been captured, the new delay counts only from the next Restart.
    if (!started_) delayLeft_ = delay_;
    return *this;
}
Tween& Tween::SetAutoKill(bool a) {
    autoKill_ = a;
    return *this;
}
Tween& Tween::SetIgnoreTimeScale(bool i) {
    ignoreTimeScale_ = i;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> cb) {
    onComplete_ = std::move(cb);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> cb) {
    onStepComplete_ = std::move(cb);
    return *this;
}
Tween& Tween::SetId(std::string id) {
    id_ = std::move(id);
    return *this;
}

void Tween::Play() {
    // A completed tween that was kept stays at its end here; only Restart clears complete_.
    if (!killed_ && !complete_) playing_ = true;
}
void Tween::Pause() { playing_ = false; }

bool Tween::TargetGone() const {
    if (!hasTarget_) return false;
    Object* o = Object::Resolve(target_);
    return !o || o->IsDestroyRequested();
}

void Tween::ApplyAt(float linear) {
    // Every second loop of a Yoyo runs backwards, judged by the loops completed so far. Callers
    // must therefore raise completedLoops_ only after applying the end of a loop.
    bool backwards = loopType_ == LoopType::Yoyo && (completedLoops_ % 2 == 1);
    float t = Evaluate(ease_, backwards ? 1.0f - linear : linear);
    // Only Incremental passes the loop index on. For a change of 10 from 0, halfway through the
    // third loop at linear ease gives 10 * (2 + 0.5) = 25.
    Apply(t, loopType_ == LoopType::Incremental ? completedLoops_ : 0);
}

void Tween::Restart(bool includeDelay) {
    if (killed_ || TargetGone()) return;
    complete_ = false;
    playing_ = true;
    position_ = 0;
    completedLoops_ = 0;
    delayLeft_ = includeDelay ? delay_ : 0.0f;
    // The start value captured at the first play is reused, not read again, and is put back at
    // once, even when a delay still has to pass. A tween that never started has nothing to put
    // back.
    if (started_) ApplyAt(0.0f);
}

void Tween::Finish() {
    // The state is set before the callback runs, so a Complete or Kill(true) made inside it cannot
    // fire the completion again, and a Restart made inside it is not overwritten when auto-kill is
    // off.
    complete_ = true;
    playing_ = false;
    // Called through a copy, because the callback may set a new OnComplete on this tween and so
    // replace the function that is running.
    std::function<void()> cb = onComplete_;
    if (cb) cb();
    if (autoKill_) killed_ = true;
}

void Tween::Complete() {
    if (killed_ || complete_ || TargetGone()) return;
    // Completing during the delay, or before the first step, still needs the start value: the end
    // of an Incremental or Yoyo tween is worked out from it.
    if (!started_) {
        Capture();
        started_ = true;
    }
    if (loops_ < 0) {
        // A tween that loops forever has no last loop to jump to: it stops where the current one ends.
        position_ = duration_;
        ApplyAt(1.0f);
        Finish();
        return;
    }
    // The end is applied as the last loop, counted from 0, and only then are all loops counted.
    // With 2 Yoyo loops the index is 1, so the value ends back at the start. Step callbacks of the
    // skipped loops do not fire.
    completedLoops_ = loops_ - 1;
    position_ = duration_;
    ApplyAt(1.0f);
    completedLoops_ = loops_;
    Finish();
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete) Complete();
    // Set even when auto-kill is off, since Complete alone would leave such a tween alive and
    // listed.
    killed_ = true;
    playing_ = false;
}

WaitUntil Tween::WaitForCompletion() {
    // A weak pointer keeps a waiting routine from holding the tween alive; a tween already freed
    // counts as finished.
    std::weak_ptr<Tween> self = weak_from_this();
    return WaitUntil([self] {
        auto t = self.lock();
        return !t || t->killed_ || t->complete_;
    });
}

void Tween::Advance(float dt) {
    if (killed_) return;
    // Checked before the pause test, so a paused tween also dies with its target, and before
    // Capture, which reads from the target.
    if (TargetGone()) {
        killed_ = true;  // a tween dies with its target, without callbacks
        playing_ = false;
        return;
    }
    if (!playing_ || complete_) return;
    if (delayLeft_ > 0) {
        if (dt < delayLeft_) {
            delayLeft_ -= dt;
            return;
        }
        // The part of the frame beyond the delay is played at once: with 0.1 s of delay left, a
        // step of 0.25 s plays 0.15 s.
        dt -= delayLeft_;
        delayLeft_ = 0;
    }
    if (!started_) {
        Capture();
        started_ = true;
    }
    position_ += dt;
    // A frame that lands within a microsecond of the end is the end: 30 frames of 1/60 s
    // complete a 0.5 s tween on the 30th frame, not the 31st.
    constexpr double kEndTolerance = 1e-6;
    // A zero duration would divide by zero below and never leave the loop when looping forever. It
    // jumps to the end of the last loop, or of the first if endless, and completes in one step.
    if (duration_ <= 0) {
        completedLoops_ = loops_ < 0 ? 0 : loops_ - 1;
        ApplyAt(1.0f);
        if (loops_ >= 0) completedLoops_ = loops_;
        Finish();
        return;
    }
    // One long frame may finish several loops: with a duration of 0.5 and a position of 1.2, two
    // loops end and 0.2 carries over. The last loop leaves through Finish, which fires the
    // completion callback and not the step callback.
    while (position_ + kEndTolerance >= duration_) {
        if (loops_ >= 0 && completedLoops_ + 1 >= loops_) {
            position_ = duration_;
            ApplyAt(1.0f);
            completedLoops_ = loops_;
            Finish();
            return;
        }
        ApplyAt(1.0f);
        // The tolerance can end a loop slightly early, which would make the remainder negative,
        // hence the floor at 0.
        position_ = std::max(0.0, position_ - duration_);
        completedLoops_++;
        if (onStepComplete_) onStepComplete_();
        // The step callback may have killed the tween or destroyed its target, and nothing may be
        // applied after that.
        if (killed_ || TargetGone()) return;
    }
    ApplyAt(static_cast<float>(position_ / duration_));
}

// ---------------------------------------------------------------------------------------------
// The library: a hidden component in the persistent scene owns the live tweens and steps them.

namespace {

class TweenRunner final : public Component {
public:
    // Holds paused tweens too, and completed ones whose auto-kill is off, until they are killed.
    std::vector<TweenPtr> tweens;
    bool defaultIgnoreTimeScale = false;
    bool defaultAutoKill = true;
    Ease defaultEase = Ease::OutQuad;

    // After every game update of the frame, so a value set by a tween is what the frame draws.
    int ExecutionOrder() const override { return 100000; }
    void Update() override {
        int64_t frame = Time::FrameCount();
        float scaled = Time::DeltaTime();
        float real = Time::UnscaledDeltaTime();
        // Index loop: a callback may add tweens while the list is being stepped.
        for (size_t i = 0; i < tweens.size(); ++i) {
            // The copied pointer keeps the tween valid during its step, even if a callback adds to
            // the list and moves its storage.
            TweenPtr t = tweens[i];
            if (t->createdFrame() >= frame) continue;  // made during this frame: first step next frame
            t->Advance(t->ignoresTimeScale() ? real : scaled);
        }
        std::erase_if(tweens, [](const TweenPtr& t) { return !t->IsActive(); });
    }
    void OnDestroy() override {
        // Killed without completing, so no callbacks fire; handles held elsewhere read as inactive
        // and waiting routines resume.
        for (auto& t : tweens) t->Kill();
        tweens.clear();
    }
};

// The current runtime's runner.
struct RunnerOfRuntime {
    Handle<TweenRunner> handle;
};

// Finds the current runtime's component, or creates it on first use or after it was destroyed; a
// new one starts with an empty list and the built-in defaults. Returns null when there is no
// runtime.
TweenRunner* Runner() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    Handle<TweenRunner>& runner = rt->Local<RunnerOfRuntime>().handle;
    if (TweenRunner* r = runner.Get(); r && !r->IsDestroyRequested()) return r;
    GameObject* g = GameObject::Create("[Tweens]", &rt->PersistentScene());
    TweenRunner* r = g->AddComponent<TweenRunner>();
    runner = r;
    return r;
}

// Copies the library defaults into the tween, so changing them later leaves existing tweens alone.
// Settings of the tween's own must be made after this call. Without a runtime the tween is
// returned unlisted, and nothing here advances it.
TweenPtr Own(TweenPtr t) {
    TweenRunner* r = Runner();
    if (!r) return t;
    t->SetIgnoreTimeScale(r->defaultIgnoreTimeScale).SetAutoKill(r->defaultAutoKill).SetEase(r->defaultEase);
    r->tweens.push_back(t);
    return t;
}

// Generic value tween: start captured at first play, end fixed, change = end - start.
template <class V>
class ValueTween final : public Tween {
public:
    ValueTween(Object* target, float duration, std::function<V()> get, std::function<void(V)> set, V end)
        : Tween(target, duration), get_(std::move(get)), set_(std::move(set)), end_(end) {}

protected:
    void Capture() override {
        start_ = get_();
        change_ = end_ - start_;
    }
    void Apply(float t, int loop) override { set_(start_ + change_ * (static_cast<float>(loop) + t)); }

private:
    std::function<V()> get_;
    std::function<void(V)> set_;
    V end_{}, start_{}, change_{};
};

class RotateTween final : public Tween {
public:
    RotateTween(Transform* t, float duration, Vector3 end, RotateMode mode)
        : Tween(t, duration), target_(t), end_(end), mode_(mode) {}

protected:
    void Capture() override {
        start_ = target_->localEulerAngles();
        change_ = end_ - start_;
        // From 350 to 10 degrees, Fast turns by +20, while the plain difference is -340. Other
        // modes keep that difference, so 0 to 720 makes two full turns.
        if (mode_ == RotateMode::Fast) {
            // Each angle the short way round: a change of exactly 180 keeps its sign.
            change_ = {Mathf::DeltaAngle(start_.x, end_.x), Mathf::DeltaAngle(start_.y, end_.y),
                       Mathf::DeltaAngle(start_.z, end_.z)};
        }
    }
    void Apply(float t, int loop) override {
        if (Transform* tr = target_.Get()) tr->SetLocalEulerAngles(start_ + change_ * (static_cast<float>(loop) + t));
    }

private:
    Handle<Transform> target_;
    Vector3 end_, start_, change_;
    RotateMode mode_;
};

class ShakeTween final : public Tween {
public:
    ShakeTween(Transform* t, float duration, float strength, int vibrato, float randomness, bool snapping, bool fadeOut)
        : Tween(t, duration),
          target_(t),
          strength_(strength),
          vibrato_(vibrato),
          randomness_(randomness),
          snapping_(snapping),
          fadeOut_(fadeOut) {}

protected:
    void Capture() override {
        origin_ = target_->localPosition();
        // Waypoints around the origin: each one turned about 180 degrees from the last (plus up
        // to `randomness`), shrinking linearly when fading; the path ends back at the origin.
        int n = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato_) * Duration())));
        float randomness = Mathf::Clamp(randomness_, 0.0f, 180.0f);
        float angle = Random::Range(0.0f, 360.0f);
        points_.clear();
        points_.push_back({0, 0, 0});
        for (int i = 0; i < n - 1; ++i) {
            if (i > 0) angle += 180.0f + Random::Range(-randomness, randomness);
            float s = fadeOut_ ? strength_ * static_cast<float>(n - i) / static_cast<float>(n) : strength_;
            float rad = angle * Mathf::Deg2Rad;
            points_.push_back({std::cos(rad) * s, std::sin(rad) * s, 0});
        }
        points_.push_back({0, 0, 0});
    }
    void Apply(float t, int) override {
        Transform* tr = target_.Get();
        if (!tr || points_.size() < 2) return;
        float f = Mathf::Clamp01(t) * static_cast<float>(points_.size() - 1);
        // Capped so that t = 1 falls at the end of the last segment and not past the list: with 6
        // points f is 5, i is 4 and u is 1, which lands exactly on the origin.
        size_t i = std::min(points_.size() - 2, static_cast<size_t>(f));
        float u = f - static_cast<float>(i);
        Vector3 off = points_[i] + (points_[i + 1] - points_[i]) * u;
        // Rounds the offset, not the position, so a fractional origin is kept.
        if (snapping_) off = {std::round(off.x), std::round(off.y), std::round(off.z)};
        tr->SetLocalPosition(origin_ + off);
    }

private:
    Handle<Transform> target_;
    float strength_;
    int vibrato_;
    float randomness_;
    bool snapping_, fadeOut_;
    Vector3 origin_;
    std::vector<Vector3> points_;
};

}  // namespace

// Lists the tween with the settings it already has; unlike Own, it applies no library defaults.
TweenPtr Tweens::Add(TweenPtr tween) {
    TweenRunner* r = Runner();
    if (r && tween) r->tweens.push_back(tween);
    return tween;
}

TweenPtr Tweens::Scale(Transform* t, Vector3 to, float duration) {
    // The closures hold a handle and test it on each call, so they do nothing harmful once the
    // transform is gone.
    Handle<Transform> h(t);
    return Own(std::make_shared<ValueTween<Vector3>>(
        t, duration, [h] { return h ? h->localScale() : Vector3::One(); },
        [h](Vector3 v) {
            if (h) h->SetLocalScale(v);
        },
        to));
}

TweenPtr Tweens::LocalMove(Transform* t, Vector3 to, float duration) {
    Handle<Transform> h(t);
    return Own(std::make_shared<ValueTween<Vector3>>(
        t, duration, [h] { return h ? h->localPosition() : Vector3::Zero(); },
        [h](Vector3 v) {
            if (h) h->SetLocalPosition(v);
        },
        to));
}

namespace {
TweenPtr MoveAxis(Transform* t, int axis, float to, float duration) {
    Handle<Transform> h(t);
    return Own(std::make_shared<ValueTween<float>>(
        t, duration,
        [h, axis] {
            if (!h) return 0.0f;
            Vector3 p = h->localPosition();
            return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
        },
        [h, axis](float v) {
            if (!h) return;
            // Reads the whole position afresh and changes one axis, so tweens on the other axes
            // can run at the same time.
            Vector3 p = h->localPosition();
            (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
            h->SetLocalPosition(p);
        },
        to));
}
}  // namespace

TweenPtr Tweens::LocalMoveX(Transform* t, float to, float d) { return MoveAxis(t, 0, to, d); }
TweenPtr Tweens::LocalMoveY(Transform* t, float to, float d) { return MoveAxis(t, 1, to, d); }
TweenPtr Tweens::LocalMoveZ(Transform* t, float to, float d) { return MoveAxis(t, 2, to, d); }

TweenPtr Tweens::LocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
    return Own(std::make_shared<RotateTween>(t, duration, euler, mode));
}

TweenPtr Tweens::ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                               bool snapping, bool fadeOut) {
    // The ease has to be set after Own, which would replace it with the library default.
    TweenPtr tw = Own(std::make_shared<ShakeTween>(t, duration, strength, vibrato, randomness, snapping, fadeOut));
    tw->SetEase(Ease::Linear);  // the waypoints carry the motion; an ease would bunch them up
    return tw;
}

// The getter is called once, at the first play. The target serves only to end the tween with it
// and to find it in Kill and Active; null is allowed and ties the tween to nothing.
TweenPtr Tweens::To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration) {
    return Own(std::make_shared<ValueTween<float>>(target, duration, std::move(getter), std::move(setter), to));
}

void Tweens::SetDefaultIgnoreTimeScale(bool ignore) {
    if (TweenRunner* r = Runner()) r->defaultIgnoreTimeScale = ignore;
}
bool Tweens::DefaultIgnoreTimeScale() {
    TweenRunner* r = Runner();
    return r && r->defaultIgnoreTimeScale;
}
void Tweens::SetDefaultEase(Ease e) {
    if (TweenRunner* r = Runner()) r->defaultEase = e;
}
Ease Tweens::DefaultEase() {
    TweenRunner* r = Runner();
    return r ? r->defaultEase : Ease::OutQuad;
}
void Tweens::SetDefaultAutoKill(bool a) {
    if (TweenRunner* r = Runner()) r->defaultAutoKill = a;
}
// With no runtime, the getters of the defaults answer with the same values a new component starts
// with.
bool Tweens::DefaultAutoKill() {
    TweenRunner* r = Runner();
    return !r || r->defaultAutoKill;
}

int Tweens::Kill(const Object* target, bool complete) {
    TweenRunner* r = Runner();
    if (!r || !target) return 0;
    int n = 0;
    // Completing runs callbacks that may add tweens to the list, so a copy is walked. The active
    // test is made per tween, since an earlier callback may have killed a later one; such a tween
    // is not counted.
    std::vector<TweenPtr> now = r->tweens;
    for (auto& t : now)
        if (t->IsActive() && t->target() == target->Id()) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

int Tweens::KillById(const Object* target, const std::string& id, bool complete) {
    TweenRunner* r = Runner();
    if (!r || !target) return 0;
    int n = 0;
    std::vector<TweenPtr> now = r->tweens;
    for (auto& t : now)
        if (t->IsActive() && t->target() == target->Id() && t->id() == id) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

void Tweens::KillAll() {
    if (TweenRunner* r = Runner()) {
        std::vector<TweenPtr> now = r->tweens;
        for (auto& t : now) t->Kill();
    }
}

// A null target selects every live tween here, whereas Kill and KillById do nothing for null.
// Paused tweens are included.
std::vector<TweenPtr> Tweens::Active(const Object* target) {
    std::vector<TweenPtr> out;
    TweenRunner* r = Runner();
    if (!r) return out;
    for (auto& t : r->tweens)
        if (t->IsActive() && (!target || t->target() == target->Id())) out.push_back(t);
    return out;
}

}  // namespace eng
