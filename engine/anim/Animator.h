#pragma once
/// Plays an AnimatorController on the hierarchy below its own object (the model). Each frame
/// (Update, scaled time): advances every layer's states, takes the first transition whose
/// conditions hold, runs the state behaviours, samples the clips (cross-fades and 1D blends
/// mixed by weight) and writes the local position, rotation and scale of every animated node.
/// Root motion is off: nothing moves the model's own object, physics does that.
///
/// Binding (at Awake, or Rebind): the controller is checked, each clip track is matched to a
/// node below this object and the rest pose is kept. A problem (a missing node, state,
/// parameter or clip, a transition to nowhere) logs one error line and the model stays in its
/// rest pose; the calls below then do nothing. After binding a frame allocates nothing.
///
/// Owned: the pose buffers and behaviour instances. The controller and clips are shared assets.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Component.h"

namespace eng {

/// What a layer is playing, as read by game code.
struct AnimatorStateInfo {
    std::string_view name;        ///< state name ("" when unbound)
    float normalizedTime = 0.0f;  ///< time in the state over its length; grows past 1 (loops counted)
    float length = 0.0f;          ///< s, length of the state's motion
    float speed = 1.0f;           ///< the state's speed factor
    bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
public:
    // ---- authored ----
    AssetPtr<AnimatorController> controller;
    float speed = 1.0f;  ///< playback speed of every layer (0 freezes)

    // ---- parameters (unknown names log once and are ignored) ----
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    /// Sets a trigger; it stays set until a transition consumes it or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;

    // ---- states ----
    /// Switches layer `layer` to `state` at once (no fade) at the given normalised time; with
    /// layer -1 the first layer that has the state. An unknown state logs and does nothing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    /// Fades layer `layer` into `state` over `duration` seconds.
    void CrossFade(std::string_view state, float duration, int layer = -1);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The incoming state during a cross-fade (name "" when none).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    /// Weight of a state in a layer's pose right now (0 when it is not playing); the weights of
    /// a layer sum to one.
    float GetStateWeight(int layer, std::string_view state) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }
    /// Bound without problems: the controller plays.
    bool IsBound() const { return bound_; }
    /// The behaviours made for a state (first of type T), or nullptr.
    template <class T>
    T* GetBehaviour(int layer, std::string_view state) const {
        for (StateBehaviour* b : BehavioursOf(layer, state))
            if (T* t = dynamic_cast<T*>(b)) return t;
        return nullptr;
    }

    /// Binds again (after changing `controller` or the hierarchy); the model goes to rest first.
    void Rebind();
    /// Advances by dt seconds of the animator's own time and writes the pose (Update calls it
    /// with the frame time).
    void Evaluate(float dt);

    void Awake() override;
    void Update() override;

    Animator() = default;
    Animator(const Animator& o) : Component(o), controller(o.controller), speed(o.speed) {}
    Animator& operator=(const Animator& o) {
        Component::operator=(o);
        controller = o.controller;
        speed = o.speed;
        return *this;
    }

private:
    struct Node {
        Handle<Transform> transform;
        Vector3 restPosition, restScale;
        Quaternion restRotation;
    };
    /// A clip with the node index of each of its tracks.
    struct BoundClip {
        AnimationClip* clip = nullptr;  ///< shared asset; prepared once when bound
        std::vector<int> trackNodes;
    };
    struct Motion {
        int clip = -1;  ///< index into clips_
        float threshold = 0.0f;
    };
    struct State {
        const AnimatorStateDef* def = nullptr;
        std::vector<Motion> motions;
        int blendParameter = -1;
        std::vector<std::unique_ptr<StateBehaviour>> behaviours;
    };
    struct Layer {
        std::vector<State> states;
        float weight = 1.0f;
        int current = 0, next = -1;
        /// Normalised time of the current / incoming state: it advances by dt over the state's
        /// length of the moment, so a blend whose length changes with its parameter keeps its phase.
        float time = 0.0f, nextTime = 0.0f;
        float fade = 0.0f, fadeDuration = 0.0f;
        bool entered = false;  ///< the current state's enter callbacks ran
    };
    struct Pose {
        std::vector<Vector3> position, scale;
        std::vector<Quaternion> rotation;
        std::vector<uint8_t> touched;
        void Resize(size_t n);
    };
    struct Value {
        float f = 0.0f;
        bool b = false;
    };

    int ParameterIndex(std::string_view name, AnimatorParameterType type) const;
    int ResolveLayer(std::string_view state, int layer, int& stateIndex) const;
    float StateLength(const Layer& layer, int state) const;
    AnimatorStateInfo StateInfo(const Layer& layer, int state, float normalizedTime) const;
    /// Normalised time gained in dt seconds by a state of the layer.
    float Advance(const Layer& layer, int state, float dt) const;
    /// Weight of the second motion of a blend and the indices of the two motions.
    void BlendPair(const State& s, int& a, int& b, float& w) const;
    bool ConditionsHold(const AnimatorTransition& t, float normalizedTime) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    void Enter(int layer, int state);
    void Exit(int layer, int state);
    void StepLayer(int layerIndex, float dt);
    void ResetPose(Pose& pose) const;
    void SampleClip(const BoundClip& c, float time, Pose& out) const;
    void SampleState(const Layer& layer, int state, float phase, Pose& out, Pose& scratch) const;
    static void Mix(Pose& a, const Pose& b, float w);
    std::vector<StateBehaviour*> BehavioursOf(int layer, std::string_view state) const;
    void Fail(const std::string& why);
    void ReportUnknown(std::string_view name) const;

    bool bound_ = false;
    std::vector<Node> nodes_;
    std::vector<BoundClip> clips_;
    std::vector<Layer> layers_;
    std::vector<Value> values_;
    Pose final_, layerPose_, incoming_, scratch_;
    mutable std::vector<std::string> reported_;  ///< unknown names already logged
};

}  // namespace eng
