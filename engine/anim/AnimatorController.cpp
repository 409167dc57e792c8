/*
 * Looks up an animation state machine's parameters and states by name, checks a loaded machine for
 * consistency, and registers its types with the data layer. The check walks from parameters to
 * layers, states, blends, behaviours, transitions and conditions, and adds each problem to a
 * shared list instead of stopping at the first. Parameter names used by blends and conditions are
 * resolved through FindParameter, and behaviour names through the StateBehaviours table.
 * Behaviours therefore have to be registered before the check runs, or valid names are reported as
 * unknown.
 */
#include "engine/anim/AnimatorController.h"

#include <fmt/format.h>

#include <set>

#include "engine/anim/StateBehaviour.h"
#include "engine/data/DataAsset.h"
#include "engine/data/DataProblem.h"

namespace eng {

// Linear scan in declaration order, so of two parameters with the same name only the first can be
// found. The result indexes `parameters` and goes stale if that vector is reordered.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    // Tested before the cast to size_t, which would turn -1 into a huge index. A bad layer gives
    // the same -1 as a missing state.
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {
// The article is part of the text because the result is placed inside a sentence, as in "'Jump' is
// a trigger, a blend needs a float".
const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "a float";
        case AnimatorParameterType::Bool:
            return "a bool";
        case AnimatorParameterType::Trigger:
            return "a trigger";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}
}  // namespace

void CheckAnimatorController(const AnimatorController& c, const std::string& file, DataProblems& out) {
    std::set<std::string> names;
    for (size_t p = 0; p < c.parameters.size(); ++p) {
        const std::string where = fmt::format("$.parameters[{}].name", p);
        // An unnamed parameter is not put in the set, so two of them give two missing-name
        // problems and no false duplicate.
        if (c.parameters[p].name.empty())
            out.Add(file, where, "a parameter needs a name");
        else if (!names.insert(c.parameters[p].name).second)
            out.Add(file, where, "parameter '" + c.parameters[p].name + "' is declared twice");
    }
    if (c.layers.empty()) out.Add(file, "$.layers", "the state machine has no layer");
    for (size_t l = 0; l < c.layers.size(); ++l) {
        const AnimatorLayerDef& layer = c.layers[l];
        const std::string lw = fmt::format("$.layers[{}]", l);
        if (layer.states.empty()) out.Add(file, lw + ".states", "the layer has no state");
        // One set per layer, so two layers may use the same state name. It is filled completely
        // before any transition is checked, which lets a state point to one declared after it.
        std::set<std::string> stateNames;
        for (size_t s = 0; s < layer.states.size(); ++s)
            if (!stateNames.insert(layer.states[s].name).second)
                out.Add(file, fmt::format("{}.states[{}].name", lw, s),
                        "state '" + layer.states[s].name + "' is declared twice");
        // An empty default is accepted, since it stands for the first state.
        if (!layer.defaultState.empty() && !stateNames.count(layer.defaultState))
            out.Add(file, lw + ".defaultState", "no state '" + layer.defaultState + "' in this layer");
        for (size_t s = 0; s < layer.states.size(); ++s) {
            const AnimatorStateDef& st = layer.states[s];
            const std::string sw = fmt::format("{}.states[{}]", lw, s);
            if (st.name.empty()) out.Add(file, sw + ".name", "a state needs a name");
            // A non-empty `blend` is what makes this a blend state; without one, `blendParameter`
            // is not looked at.
            if (!st.blend.empty()) {
                const int p = c.FindParameter(st.blendParameter);
                if (p < 0)
                    out.Add(file, sw + ".blendParameter", "no parameter '" + st.blendParameter + "'");
                else if (c.parameters[static_cast<size_t>(p)].type != AnimatorParameterType::Float)
                    out.Add(file, sw + ".blendParameter",
                            "'" + st.blendParameter + "' is " +
                                TypeName(c.parameters[static_cast<size_t>(p)].type) +
                                ", a blend needs a float");
                // Starts at 1 because each threshold is compared with the one before. Thresholds
                // 0, 0.5, 0.5 report blend[2], as equal neighbours are refused too. The negated
                // comparison also catches NaN, which `<=` would let through.
                for (size_t m = 1; m < st.blend.size(); ++m)
                    if (!(st.blend[m].threshold > st.blend[m - 1].threshold))
                        out.Add(file, fmt::format("{}.blend[{}].threshold", sw, m),
                                "thresholds must increase along the blend");
            }
            for (size_t b = 0; b < st.behaviours.size(); ++b)
                if (!StateBehaviours::Has(st.behaviours[b]))
                    out.Add(file, fmt::format("{}.behaviours[{}]", sw, b),
                            "unknown state behaviour '" + st.behaviours[b] + "'");
            for (size_t t = 0; t < st.transitions.size(); ++t) {
                const AnimatorTransition& tr = st.transitions[t];
                const std::string tw = fmt::format("{}.transitions[{}]", sw, t);
                // Only this layer's names are searched, so a transition cannot lead to another
                // layer. One back to its own state passes.
                if (!stateNames.count(tr.to))
                    out.Add(file, tw + ".to", "a transition to nowhere: no state '" + tr.to + "'");
                // With no conditions, "every condition holds" is true at once, so only an exit
                // time can hold the transition back.
                if (!tr.hasExitTime && tr.conditions.empty())
                    out.Add(file, tw, "a transition needs a condition or an exit time");
                if (tr.duration < 0.0f)
                    out.Add(file, tw + ".duration", "the cross-fade time cannot be negative");
                for (size_t k = 0; k < tr.conditions.size(); ++k) {
                    const AnimatorCondition& cond = tr.conditions[k];
                    const std::string cw = fmt::format("{}.conditions[{}].parameter", tw, k);
                    const int p = c.FindParameter(cond.parameter);
                    if (p < 0) {
                        out.Add(file, cw, "no parameter '" + cond.parameter + "'");
                        // The type test below indexes `parameters` with p, so an unknown name must
                        // not get that far.
                        continue;
                    }
                    const AnimatorParameterType type = c.parameters[static_cast<size_t>(p)].type;
                    const bool numeric = cond.mode == AnimatorConditionMode::Greater ||
                                         cond.mode == AnimatorConditionMode::Less;
                    // Greater and Less need a float, If and IfNot anything but a float; the second
                    // line also refuses IfNot on a trigger. Greater on the trigger "Jump" gives
                    // true != false and is reported, while If on it gives false != false and
                    // passes.
                    if (numeric != (type == AnimatorParameterType::Float) ||
                        (cond.mode == AnimatorConditionMode::IfNot && type == AnimatorParameterType::Trigger))
                        out.Add(file, cw,
                                "'" + cond.parameter + "' is " + TypeName(type) +
                                    ", which this condition cannot test");
                }
            }
        }
    }
}

void RegisterAnimatorControllerType() {
    static bool done = false;
    // Later calls return here, so several users of the type can each call this without registering
    // it twice.
    if (done) return;
    done = true;
    // The `clip` fields below are AssetPtr<AnimationClip>, so the clip type is registered first.
    RegisterAnimationClipType();
    // The numbers repeat the enumerators' values in the header; a new or renumbered enumerator has
    // to be changed in both places. The same goes for the condition modes below.
    RegisterEnum<AnimatorParameterType>("AnimatorParameterType", {{"Float", 0}, {"Bool", 1}, {"Trigger", 2}});
    RegisterEnum<AnimatorConditionMode>("AnimatorConditionMode",
                                        {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}});
    // Records follow from the inner to the outer: a condition before the transition that holds it,
    // then state, layer and finally the asset.
    RegisterRecord<AnimatorParameter>("AnimatorParameter")
        .Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultFloat", &AnimatorParameter::defaultFloat)
        .Field("defaultBool", &AnimatorParameter::defaultBool);
    RegisterRecord<AnimatorCondition>("AnimatorCondition")
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
    RegisterRecord<AnimatorTransition>("AnimatorTransition")
        .Field("to", &AnimatorTransition::to)
        .Field("duration", &AnimatorTransition::duration)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("conditions", &AnimatorTransition::conditions);
    RegisterRecord<BlendMotion>("BlendMotion")
        .Field("clip", &BlendMotion::clip)
        .Field("threshold", &BlendMotion::threshold);
    // The registered name drops the "Def" of the C++ type, as it does for the layer below.
    RegisterRecord<AnimatorStateDef>("AnimatorState")
        .Field("name", &AnimatorStateDef::name)
        .Field("clip", &AnimatorStateDef::clip)
        .Field("blendParameter", &AnimatorStateDef::blendParameter)
        .Field("blend", &AnimatorStateDef::blend)
        .Field("speed", &AnimatorStateDef::speed)
        .Field("behaviours", &AnimatorStateDef::behaviours)
        .Field("transitions", &AnimatorStateDef::transitions);
    RegisterRecord<AnimatorLayerDef>("AnimatorLayer")
        .Field("name", &AnimatorLayerDef::name)
        .Field("weight", &AnimatorLayerDef::weight)
        .Field("defaultState", &AnimatorLayerDef::defaultState)
        .Field("states", &AnimatorLayerDef::states);
    // This string is the "type" value that a controller's data file carries.
    RegisterDataAsset<AnimatorController>("AnimatorController")
        .Field("model", &AnimatorController::model)
        .Field("parameters", &AnimatorController::parameters)
        .Field("layers", &AnimatorController::layers);
}

}  // namespace eng
