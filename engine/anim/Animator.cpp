// The state machine runs per layer: time advances, then at most one transition is taken, then
// the behaviours run, then the pose is sampled. Poses are kept as arrays over the animated
// nodes ("structure of arrays"), sized once at binding, so a frame only reads clips and writes
// transforms. Cross-fades and 1D blends mix two poses linearly (spherically for rotations);
// layers above the first replace, by their weight, the nodes their clips touch.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/DataProblem.h"

namespace eng {

// Fills in neutral values only; ResetPose writes the rest pose before anything is sampled. All
// arrays must have one entry per node, because the sampling code indexes them without checks.
void Animator::Pose::Resize(size_t n) {
    position.assign(n, Vector3());
    scale.assign(n, Vector3::One());
    rotation.assign(n, Quaternion::Identity());
    touched.assign(n, 0);
}

void Animator::Awake() {
    Rebind();
}

void Animator::Update() {
    Evaluate(Time::DeltaTime());
}

// Clearing bound_ is what switches the animator off, since Evaluate, the parameter calls and the
// state queries test it first. No transform is touched here; Rebind has already put the nodes back
// to rest.
void Animator::Fail(const std::string& why) {
    bound_ = false;
    Log::Errorf("Animator on \"{}\": {}; the model stays in its rest pose", gameObject()->name(), why);
}

// Builds the run-time tables from the controller: states refer to clips by index, and clip tracks
// refer to nodes by index. Problems are collected over the whole pass instead of stopping at the
// first, so the log can tell how many there are. bound_ is set last, once the values and pose
// buffers have their sizes.
void Animator::Rebind() {
    // Back to rest first, so a failed rebind leaves the model standing as built.
    for (Node& n : nodes_) {
        if (Transform* t = n.transform.Get()) {
            t->SetLocalPosition(n.restPosition);
            t->SetLocalRotation(n.restRotation);
            t->SetLocalScale(n.restScale);
        }
    }
    bound_ = false;
    nodes_.clear();
    clips_.clear();
    layers_.clear();
    values_.clear();
    AnimatorController* c = controller.get();
    if (!c) {
        Fail("no animator controller");
        return;
    }
    const std::string file = c->path.empty() ? std::string("(controller)") : c->path;
    DataProblems problems;
    CheckAnimatorController(*c, file, problems);

    // Returns the entry of a clip already seen or adds a new one, so states sharing a clip also
    // share its track binding.
    auto clipIndex = [&](AnimationClip* clip) {
        for (size_t i = 0; i < clips_.size(); ++i)
            if (clips_[i].clip == clip) return static_cast<int>(i);
        clips_.push_back({clip, {}});
        return static_cast<int>(clips_.size()) - 1;
    };
    for (size_t l = 0; l < c->layers.size(); ++l) {
        const AnimatorLayerDef& ld = c->layers[l];
        Layer layer;
        // The first layer is the base pose, so its authored weight is ignored.
        layer.weight = l == 0 ? 1.0f : std::clamp(ld.weight, 0.0f, 1.0f);
        for (size_t s = 0; s < ld.states.size(); ++s) {
            const AnimatorStateDef& sd = ld.states[s];
            State st;
            // This points into the controller's own state list, so changing the controller's
            // layers calls for a Rebind before the next use.
            st.def = &sd;
            const std::string where = "$.layers[" + std::to_string(l) + "].states[" + std::to_string(s) + "]";
            // A blend takes precedence: when the list is not empty, the state's single clip is
            // ignored.
            if (!sd.blend.empty()) {
                st.blendParameter = c->FindParameter(sd.blendParameter);
                for (size_t m = 0; m < sd.blend.size(); ++m) {
                    if (!sd.blend[m].clip) {
                        problems.Add(file, where + ".blend[" + std::to_string(m) + "].clip", "no clip");
                        continue;
                    }
                    st.motions.push_back({clipIndex(sd.blend[m].clip.get()), sd.blend[m].threshold});
                }
            } else if (sd.clip) {
                st.motions.push_back({clipIndex(sd.clip.get()), 0.0f});
            } else {
                problems.Add(file, where + ".clip", "the state '" + sd.name + "' has no clip");
            }
            for (const std::string& b : sd.behaviours)
                if (auto made = StateBehaviours::Create(b)) st.behaviours.push_back(std::move(made));
            layer.states.push_back(std::move(st));
        }
        // An unknown name gives a negative index, which max turns into 0, the first state. An
        // empty name leaves the same 0.
        if (!ld.defaultState.empty())
            layer.current = std::max(0, c->FindState(static_cast<int>(l), ld.defaultState));
        layers_.push_back(std::move(layer));
    }

    // Tracks to nodes.
    Transform* root = transform();
    for (BoundClip& bc : clips_) {
        AnimationClip* clip = bc.clip;
        clip->Prepare();
        // -1 marks a track without a node. One such track is enough to fail the binding, which is
        // why SampleClip can use these indices untested.
        bc.trackNodes.assign(clip->tracks.size(), -1);
        for (size_t t = 0; t < clip->tracks.size(); ++t) {
            const std::string& path = clip->tracks[t].node;
            Transform* node = path.empty() ? root : root->Find(path);
            if (!node) {
                problems.Add(clip->path.empty() ? std::string("(clip)") : clip->path,
                             "$.tracks[" + std::to_string(t) + "].node",
                             "no node '" + path + "' below \"" + gameObject()->name() + "\"");
                continue;
            }
            // Tracks driving the same node, within one clip or across several, share one entry, so
            // their channels meet in the same pose slot.
            int index = -1;
            for (size_t n = 0; n < nodes_.size(); ++n)
                if (nodes_[n].transform.Get() == node) index = static_cast<int>(n);
            if (index < 0) {
                // The transform as it stands now becomes the rest pose. This depends on the reset
                // at the top of Rebind; without it, rebinding in mid-animation would record an
                // animated pose as rest.
                nodes_.push_back({node, node->localPosition(), node->localScale(), node->localRotation()});
                index = static_cast<int>(nodes_.size()) - 1;
            }
            bc.trackNodes[t] = index;
        }
    }
    if (!problems.empty()) {
        const DataProblem& first = problems.all().front();
        std::string why = first.ToString();
        // Three problems log the first one followed by "(and 2 more)".
        if (problems.size() > 1) why += " (and " + std::to_string(problems.size() - 1) + " more)";
        nodes_.clear();
        Fail(why);
        // Without layers, layerCount() is 0 for callers that ask about a failed animator.
        layers_.clear();
        return;
    }
    // values_ runs parallel to the controller's parameters, so an index from FindParameter fits
    // both.
    for (const AnimatorParameter& p : c->parameters) values_.push_back({p.defaultFloat, p.defaultBool});
    for (Pose* p : {&final_, &layerPose_, &incoming_, &scratch_}) p->Resize(nodes_.size());
    bound_ = true;
}

// Remembers each name it has logged, so a wrong name used every frame gives one line. The list is
// mutable because const getters report too, and Rebind keeps it, so a name stays quiet after
// rebinding.
void Animator::ReportUnknown(std::string_view name) const {
    for (const std::string& r : reported_)
        if (r == name) return;
    reported_.emplace_back(name);
    Log::Errorf("Animator on \"{}\": no parameter or state '{}'", gameObject()->name(), name);
}

// The shared gate of the setters and getters. An unbound animator gives -1 silently; an unknown
// name or a parameter of another type gives -1 and a log line. Calling SetBool on a trigger is
// therefore refused as if the name did not exist.
int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type) const {
    if (!bound_) return -1;
    const int i = controller->FindParameter(name);
    if (i < 0 || controller->parameters[static_cast<size_t>(i)].type != type) {
        ReportUnknown(name);
        return -1;
    }
    return i;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = ParameterIndex(name, AnimatorParameterType::Float); i >= 0)
        values_[static_cast<size_t>(i)].f = value;
}
float Animator::GetFloat(std::string_view name) const {
    int i = ParameterIndex(name, AnimatorParameterType::Float);
    return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.0f;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = ParameterIndex(name, AnimatorParameterType::Bool); i >= 0)
        values_[static_cast<size_t>(i)].b = value;
}
bool Animator::GetBool(std::string_view name) const {
    int i = ParameterIndex(name, AnimatorParameterType::Bool);
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}
void Animator::SetTrigger(std::string_view name) {
    // Triggers are stored in the same flag as bools; what differs is that ConsumeTriggers clears
    // them.
    if (int i = ParameterIndex(name, AnimatorParameterType::Trigger); i >= 0)
        values_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, AnimatorParameterType::Trigger); i >= 0)
        values_[static_cast<size_t>(i)].b = false;
}
bool Animator::GetTrigger(std::string_view name) const {
    int i = ParameterIndex(name, AnimatorParameterType::Trigger);
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}

// Returns the layer that has the state and puts the state's index in stateIndex, or returns -1. A
// given layer is searched alone; a negative one searches from layer 0 upwards and takes the first
// match.
int Animator::ResolveLayer(std::string_view state, int layer, int& stateIndex) const {
    stateIndex = -1;
    if (!bound_) return -1;
    if (layer >= 0) {
        stateIndex = controller->FindState(layer, state);
        return stateIndex >= 0 ? layer : -1;
    }
    for (int l = 0; l < layerCount(); ++l)
        if ((stateIndex = controller->FindState(l, state)) >= 0) return l;
    return -1;
}

// Replaces whatever the layer plays. During a fade both states have been entered, so both get
// their exit callbacks before the new state's enter. Playing the current state again restarts it,
// with exit and enter callbacks.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int s = -1;
    const int l = ResolveLayer(state, layer, s);
    if (l < 0) {
        if (bound_) ReportUnknown(state);
        return;
    }
    Layer& L = layers_[static_cast<size_t>(l)];
    if (L.next >= 0) Exit(l, L.next);
    // A layer that has not been stepped yet never entered its default state, so there is nothing
    // to exit.
    if (L.entered) Exit(l, L.current);
    L.next = -1;
    L.current = s;
    L.time = normalizedTime;
    Enter(l, s);
    // Keeps StepLayer from running the enter callbacks again.
    L.entered = true;
}

void Animator::CrossFade(std::string_view state, float duration, int layer) {
    int s = -1;
    const int l = ResolveLayer(state, layer, s);
    if (l < 0) {
        if (bound_) ReportUnknown(state);
        return;
    }
    // The fade weight is fade / fadeDuration, so a zero duration must not reach the layer and
    // becomes a plain switch.
    if (duration <= 0.0f) {
        Play(state, l);
        return;
    }
    Layer& L = layers_[static_cast<size_t>(l)];
    if (L.next >= 0) {  // a fade during a fade: the incoming state becomes the one left
        // The state left earlier drops out at once: when A is fading into B and C is requested, A
        // exits and the new fade runs from B to C, with B keeping its time.
        Exit(l, L.current);
        L.current = L.next;
        L.time = L.nextTime;
    }
    L.next = s;
    L.nextTime = 0.0f;
    L.fade = 0.0f;
    L.fadeDuration = duration;
    Enter(l, s);
}

float Animator::StateLength(const Layer& layer, int state) const {
    const State& s = layer.states[static_cast<size_t>(state)];
    if (s.motions.empty()) return 0.0f;
    int a = 0, b = 0;
    float w = 0.0f;
    BlendPair(s, a, b, w);
    const float la = clips_[static_cast<size_t>(s.motions[static_cast<size_t>(a)].clip)].clip->length;
    const float lb = clips_[static_cast<size_t>(s.motions[static_cast<size_t>(b)].clip)].clip->length;
    return la + (lb - la) * w;
}

// Picks the two motions whose thresholds enclose the parameter; thresholds have to rise along the
// list. With thresholds 0, 2 and 6 and a value of 3, a is 1, b is 2 and w is (3 - 2) / (6 - 2) =
// 0.25. Outside the range a equals b, so a single clip plays.
void Animator::BlendPair(const State& s, int& a, int& b, float& w) const {
    a = b = 0;
    w = 0.0f;
    const int n = static_cast<int>(s.motions.size());
    if (n <= 1 || s.blendParameter < 0) return;
    const float v = values_[static_cast<size_t>(s.blendParameter)].f;
    if (!(v > s.motions[0].threshold)) return;  // at or below the first threshold (NaN too)
    if (v >= s.motions[static_cast<size_t>(n - 1)].threshold) {
        a = b = n - 1;
        return;
    }
    for (int i = 1; i < n; ++i) {
        const float hi = s.motions[static_cast<size_t>(i)].threshold;
        if (v <= hi) {
            const float lo = s.motions[static_cast<size_t>(i - 1)].threshold;
            a = i - 1;
            b = i;
            // The tests before this one have shown that v is above lo, so the divisor is positive
            // even if some thresholds are equal.
            w = (v - lo) / (hi - lo);
            return;
        }
    }
}

// Every condition must hold, and a transition with neither conditions nor an exit time is taken at
// once. Because normalised time grows past 1, an exit time of 0.9 keeps holding after the first
// 90% of a looping state instead of once per loop.
bool Animator::ConditionsHold(const AnimatorTransition& t, float normalizedTime) const {
    if (t.hasExitTime && normalizedTime < t.exitTime) return false;
    for (const AnimatorCondition& c : t.conditions) {
        const int i = controller->FindParameter(c.parameter);
        // The index is used untested, so each condition must name an existing parameter of the
        // controller.
        const Value& v = values_[static_cast<size_t>(i)];
        switch (c.mode) {
            case AnimatorConditionMode::If:
                if (!v.b) return false;
                break;
            case AnimatorConditionMode::IfNot:
                if (v.b) return false;
                break;
            case AnimatorConditionMode::Greater:
                // Both comparisons are strict: a value equal to the threshold passes neither
                // Greater nor Less.
                if (!(v.f > c.threshold)) return false;
                break;
            case AnimatorConditionMode::Less:
                if (!(v.f < c.threshold)) return false;
                break;
        }
    }
    return true;
}

// Runs only for the transition being taken, so a trigger stays set while other conditions still
// hold that transition back. Bools named in the conditions keep their value.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        const int i = controller->FindParameter(c.parameter);
        if (controller->parameters[static_cast<size_t>(i)].type == AnimatorParameterType::Trigger)
            values_[static_cast<size_t>(i)].b = false;
    }
}

void Animator::Enter(int layer, int state) {
    for (auto& b : layers_[static_cast<size_t>(layer)].states[static_cast<size_t>(state)].behaviours)
        b->OnStateEnter(*this, layer);
}

void Animator::Exit(int layer, int state) {
    for (auto& b : layers_[static_cast<size_t>(layer)].states[static_cast<size_t>(state)].behaviours)
        b->OnStateExit(*this, layer);
}

// Transitions are looked at only when no fade is running. A fade that completes in this step is
// settled first, so the state it led to can start its own transition in the same frame.
void Animator::StepLayer(int l, float dt) {
    Layer& L = layers_[static_cast<size_t>(l)];
    // The default state is entered on the first step instead of in Rebind, so its callbacks meet a
    // bound animator.
    if (!L.entered) {
        L.entered = true;
        Enter(l, L.current);
    }
    L.time += Advance(L, L.current, dt);
    if (L.next >= 0) {
        L.nextTime += Advance(L, L.next, dt);
        L.fade += dt;
        if (L.fade >= L.fadeDuration) {
            const int left = L.current;
            // The layer is switched over before Exit runs, so an exit callback sees the fade as
            // finished. The new state was entered when the fade began and is not entered again.
            L.current = L.next;
            L.time = L.nextTime;
            L.next = -1;
            Exit(l, left);
        }
    }
    if (L.next < 0) {
        const State& s = L.states[static_cast<size_t>(L.current)];
        // Transitions are tried in authored order and the first that holds wins; the break leaves
        // the others, and their triggers, for a later frame.
        for (const AnimatorTransition& t : s.def->transitions) {
            if (!ConditionsHold(t, L.time)) continue;
            ConsumeTriggers(t);
            const int to = controller->FindState(l, t.to);
            if (t.duration <= 0.0f) {
                Exit(l, L.current);
                L.current = to;
                L.time = 0.0f;
                Enter(l, to);
            } else {
                // The current state stays entered while it fades out; its exit callbacks wait
                // until the fade completes.
                L.next = to;
                L.nextTime = 0.0f;
                L.fade = 0.0f;
                L.fadeDuration = t.duration;
                Enter(l, to);
            }
            break;
        }
    }
    // Behaviours may play other states or set parameters; they see the layer as it is now.
    const int current = L.current, incoming = L.next;
    for (auto& b : L.states[static_cast<size_t>(current)].behaviours) b->OnStateUpdate(*this, l);
    // An update callback may have called Play or CrossFade, so the incoming state is updated only
    // if it is still the one fading in.
    if (incoming >= 0 && incoming == L.next)
        for (auto& b : L.states[static_cast<size_t>(incoming)].behaviours) b->OnStateUpdate(*this, l);
}

// Starts a pose from rest, so nodes that no clip drives have valid values. The cleared touched
// flags let upper layers leave such nodes alone.
void Animator::ResetPose(Pose& p) const {
    for (size_t i = 0; i < nodes_.size(); ++i) {
        p.position[i] = nodes_[i].restPosition;
        p.rotation[i] = nodes_[i].restRotation;
        p.scale[i] = nodes_[i].restScale;
        p.touched[i] = 0;
    }
}

// Writes only the channels the clip has; the others keep what ResetPose put there. Additive values
// build on the rest pose: a rest height of 2 with a key of 0.5 gives 2.5, and a rest scale of 2
// with a key of 1.5 gives 3.
void Animator::SampleClip(const BoundClip& c, float time, Pose& out) const {
    const AnimationClip& clip = *c.clip;
    const float t = clip.LocalTime(time);
    for (size_t k = 0; k < clip.tracks.size(); ++k) {
        const size_t n = static_cast<size_t>(c.trackNodes[k]);
        const Node& node = nodes_[n];
        out.touched[n] = 1;
        switch (clip.tracks[k].channel) {
            case ClipChannel::Position: {
                // The fallbacks here and below are neutral offsets, so an additive track without
                // keys leaves its node at rest.
                const Vector3 v = clip.SampleVector(k, t, Vector3());
                out.position[n] = clip.additive ? node.restPosition + v : v;
                break;
            }
            case ClipChannel::Rotation: {
                const Quaternion q = clip.SampleRotation(k, t, Quaternion::Identity());
                out.rotation[n] = clip.additive ? node.restRotation * q : q;
                break;
            }
            case ClipChannel::Scale: {
                const Vector3 v = clip.SampleVector(k, t, Vector3::One());
                out.scale[n] = clip.additive ? Vector3::Scale(node.restScale, v) : v;
                break;
            }
        }
    }
}

// Blends b into a in place. A node touched on one side only is mixed with the rest value of the
// other side, so it eases to or from rest. Nodes touched by neither hold the same rest values in
// both and are skipped.
void Animator::Mix(Pose& a, const Pose& b, float w) {
    if (w <= 0.0f) return;
    for (size_t i = 0; i < a.position.size(); ++i) {
        if (!a.touched[i] && !b.touched[i]) continue;
        a.position[i] = Vector3::LerpUnclamped(a.position[i], b.position[i], w);
        a.scale[i] = Vector3::LerpUnclamped(a.scale[i], b.scale[i], w);
        a.rotation[i] = Quaternion::Slerp(a.rotation[i], b.rotation[i], w);
        a.touched[i] = 1;
    }
}

float Animator::Advance(const Layer& layer, int state, float dt) const {
    const float length = StateLength(layer, state);
    // With dt 0.1, both speeds 1 and a length of 0.5 s, the state gains 0.2 of its length.
    return length > 0.0f ? dt * speed * layer.states[static_cast<size_t>(state)].def->speed / length : 0.0f;
}

// Leaves a complete pose in out. scratch is overwritten when two clips are blended, so it must be
// a different buffer from out.
void Animator::SampleState(const Layer& layer, int state, float phase, Pose& out, Pose& scratch) const {
    ResetPose(out);
    const State& s = layer.states[static_cast<size_t>(state)];
    if (s.motions.empty()) return;
    int a = 0, b = 0;
    float w = 0.0f;
    BlendPair(s, a, b, w);
    const BoundClip& ca = clips_[static_cast<size_t>(s.motions[static_cast<size_t>(a)].clip)];
    if (a == b || w <= 0.0f) {
        SampleClip(ca, phase * ca.clip->length, out);
        return;
    }
    // Both clips at the same phase, so a walk and a run keep their feet in step.
    const BoundClip& cb = clips_[static_cast<size_t>(s.motions[static_cast<size_t>(b)].clip)];
    SampleClip(ca, phase * ca.clip->length, out);
    ResetPose(scratch);
    SampleClip(cb, phase * cb.clip->length, scratch);
    Mix(out, scratch, w);
}

// Steps and samples the layers from the bottom up, gathers the result in final_ and writes
// transforms only at the end, so no node shows a half-mixed pose between layers.
void Animator::Evaluate(float dt) {
    if (!bound_) return;
    ResetPose(final_);
    for (int l = 0; l < layerCount(); ++l) {
        StepLayer(l, dt);
        const Layer& L = layers_[static_cast<size_t>(l)];
        SampleState(L, L.current, L.time, layerPose_, scratch_);
        if (L.next >= 0) {
            SampleState(L, L.next, L.nextTime, incoming_, scratch_);
            // CrossFade and StepLayer start a fade only with a positive duration, which keeps this
            // division valid. A fade 0.1 s into 0.4 s gives the incoming state a weight of 0.25.
            Mix(layerPose_, incoming_, std::clamp(L.fade / L.fadeDuration, 0.0f, 1.0f));
        }
        if (l == 0) {
            // Swapping hands over the base pose without a copy. The old contents left in
            // layerPose_ do no harm, as SampleState resets the buffer for the next layer.
            std::swap(final_, layerPose_);
            continue;
        }
        // Upper layers replace what they touch, by their weight.
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (!layerPose_.touched[i]) continue;
            final_.position[i] = Vector3::LerpUnclamped(final_.position[i], layerPose_.position[i], L.weight);
            final_.scale[i] = Vector3::LerpUnclamped(final_.scale[i], layerPose_.scale[i], L.weight);
            final_.rotation[i] = Quaternion::Slerp(final_.rotation[i], layerPose_.rotation[i], L.weight);
        }
    }
    for (size_t i = 0; i < nodes_.size(); ++i) {
        Transform* t = nodes_[i].transform.Get();
        // A node may have gone since binding; the remaining ones are still posed.
        if (!t) continue;
        // Unchanged values are not written, so a node that holds still costs only the comparisons.
        if (t->localPosition() != final_.position[i]) t->SetLocalPosition(final_.position[i]);
        if (t->localRotation() != final_.rotation[i]) t->SetLocalRotation(final_.rotation[i]);
        if (t->localScale() != final_.scale[i]) t->SetLocalScale(final_.scale[i]);
    }
}

AnimatorStateInfo Animator::StateInfo(const Layer& layer, int state, float normalizedTime) const {
    const State& s = layer.states[static_cast<size_t>(state)];
    AnimatorStateInfo info;
    // The name is a view of the controller's own string, so the returned info must not outlive
    // that definition.
    info.name = s.def->name;
    info.length = StateLength(layer, state);
    info.normalizedTime = normalizedTime;
    info.speed = s.def->speed;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!bound_ || layer < 0 || layer >= layerCount()) return {};
    const Layer& L = layers_[static_cast<size_t>(layer)];
    return StateInfo(L, L.current, L.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    // IsInTransition also covers the unbound case and the range of the layer index, so the access
    // below needs no further test.
    if (!IsInTransition(layer)) return {};
    const Layer& L = layers_[static_cast<size_t>(layer)];
    return StateInfo(L, L.next, L.nextTime);
}

bool Animator::IsInTransition(int layer) const {
    return bound_ && layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].next >= 0;
}

// Gives the share within the layer only; the layer's own weight is not applied. At a fade weight
// of 0.25 the current state returns 0.75 and the incoming one 0.25. A state fading into itself
// matches both tests and returns 1.
float Animator::GetStateWeight(int layer, std::string_view state) const {
    if (!bound_ || layer < 0 || layer >= layerCount()) return 0.0f;
    const int s = controller->FindState(layer, state);
    if (s < 0) return 0.0f;
    const Layer& L = layers_[static_cast<size_t>(layer)];
    const float w = L.next >= 0 ? std::clamp(L.fade / L.fadeDuration, 0.0f, 1.0f) : 0.0f;
    float total = 0.0f;
    if (L.current == s) total += 1.0f - w;
    if (L.next == s) total += w;
    return total;
}

// The pointers stay owned by the layer's states. Rebind destroys those states, so callers must
// fetch the behaviours again afterwards.
std::vector<StateBehaviour*> Animator::BehavioursOf(int layer, std::string_view state) const {
    std::vector<StateBehaviour*> out;
    if (!bound_ || layer < 0 || layer >= layerCount()) return out;
    const int s = controller->FindState(layer, state);
    if (s < 0) return out;
    for (const auto& b : layers_[static_cast<size_t>(layer)].states[static_cast<size_t>(s)].behaviours)
        out.push_back(b.get());
    return out;
}

}  // namespace eng
