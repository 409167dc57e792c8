#pragma once
/// A tween: a value of a target (a Transform's scale, position or rotation, or anything through
/// a setter) driven from its value at the start towards an end over a duration, with an ease,
/// a delay, loops (restart, back and forth, or incremental: each loop continues from where the
/// last ended), a completion callback and replay from the start. See Tweens.h for making them.
///
/// Lifetime: the tween library holds every live tween and advances it once per frame, after the
/// game's updates; a tween is killed when it completes (unless auto-kill is off), when Kill is
/// called, or when its target is destroyed (silently: no completion callback). Handles are
/// shared pointers; a killed tween stays readable and does nothing.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/fx/Ease.h"

namespace eng {

enum class LoopType { Restart = 0, Yoyo = 1, Incremental = 2 };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- settings (chainable; take effect at once) ----
    Tween& SetEase(Ease e);
    /// `loops` plays in all (-1 forever); default 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    /// Off: the tween stays after completing, paused at its end, and can be replayed.
    Tween& SetAutoKill(bool autoKill);
    /// True: advances on real time, unaffected by the time scale.
    Tween& SetIgnoreTimeScale(bool ignore);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    /// A label to find and kill related tweens by (Tweens::KillById).
    Tween& SetId(std::string id);

    // ---- control ----
    void Play();
    void Pause();
    /// Back to the start values and playing again from the beginning, delay included.
    void Restart(bool includeDelay = true);
    /// Jumps to the end of the last loop and fires the completion.
    void Complete();
    /// Stops for good; with `complete`, jumps to the end first (firing the completion).
    void Kill(bool complete = false);

    // ---- state ----
    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && playing_; }
    bool IsComplete() const { return complete_; }
    float Duration() const { return duration_; }
    float Delay() const { return delay_; }
    /// Seconds played in the current loop (delay excluded).
    float Elapsed() const { return static_cast<float>(position_); }
    int CompletedLoops() const { return completedLoops_; }
    bool ignoresTimeScale() const { return ignoreTimeScale_; }
    Ease ease() const { return ease_; }
    bool autoKill() const { return autoKill_; }
    ObjectId target() const { return target_; }
    const std::string& id() const { return id_; }
    /// Frame count when it was made (it takes its first step in a later frame).
    int64_t createdFrame() const { return createdFrame_; }
    /// An awaitable for routines: resumes once the tween has completed or was killed.
    WaitUntil WaitForCompletion();

    /// Advances by `dt` seconds (the library calls this once per frame).
    void Advance(float dt);

protected:
    Tween(Object* target, float duration);
    /// Reads the start value from the target (first play after the delay).
    virtual void Capture() = 0;
    /// Sets the target's value for eased progress `t` of loop `loop` (0 = first).
    virtual void Apply(float t, int loop) = 0;
    LoopType loopType() const { return loopType_; }

private:
    friend class Tweens;
    bool TargetGone() const;
    void ApplyAt(float linear);
    void Finish();

    ObjectId target_;
    bool hasTarget_ = false;
    float duration_ = 0;
    float delay_ = 0;
    float delayLeft_ = 0;
    double position_ = 0;  ///< double: thousands of float frame steps must add up to the duration
    int loops_ = 1;
    int completedLoops_ = 0;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::OutQuad;
    bool autoKill_ = true;
    bool ignoreTimeScale_ = false;
    bool playing_ = true;
    bool started_ = false;
    bool complete_ = false;
    bool killed_ = false;
    int64_t createdFrame_ = -1;
    std::string id_;
    std::function<void()> onComplete_;
    std::function<void()> onStepComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace eng
