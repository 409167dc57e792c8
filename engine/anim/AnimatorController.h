#pragma once
/// An animation state machine as data (a data asset of type "AnimatorController"):
/// parameters, then layers of states. A state plays one clip, or a 1D blend of clips on a
/// float parameter; it has a playback speed, transitions with conditions, a cross-fade time
/// and an optional exit time, and the names of its state behaviours (StateBehaviour.h).
///
///     {"type": "AnimatorController", "model": "Characters/Animated/mover_classic",
///      "parameters": [{"name": "BlendVertical", "type": "Float"}, {"name": "Jump", "type": "Trigger"}],
///      "layers": [{"name": "Base", "defaultState": "DirectionMotion", "states": [
///         {"name": "DirectionMotion", "blendParameter": "BlendVertical",
///          "blend": [{"clip": "Animations/Idle", "threshold": 0}, {"clip": "Animations/Run", "threshold":
///          1}]},
///         {"name": "Jump", "clip": "Animations/Jump",
///          "transitions": [{"to": "DirectionMotion", "hasExitTime": true, "exitTime": 1, "duration":
///          0.2}]}]}]}
///
/// `model` names the template whose hierarchy the clips animate; `tumble validate` checks the
/// clips' node paths against it. A transition fires when every condition holds and, with
/// `hasExitTime`, once the state's normalised time has reached `exitTime`; a trigger it tests
/// is consumed. Layers above the first override the nodes their clips drive, by `weight`.
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/data/Asset.h"

namespace eng {

class DataProblems;

enum class AnimatorParameterType { Float = 0, Bool = 1, Trigger = 2 };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    bool defaultBool = false;
};

/// If: a bool is true or a trigger is set; IfNot: a bool is false; Greater / Less: a float
/// against `threshold`.
enum class AnimatorConditionMode { If = 0, IfNot = 1, Greater = 2, Less = 3 };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    std::string to;          ///< name of a state of the same layer
    float duration = 0.15f;  ///< s, cross-fade time (0: a cut)
    bool hasExitTime = false;
    float exitTime = 1.0f;  ///< normalised time of the state that must have been reached
    std::vector<AnimatorCondition> conditions;
};

struct BlendMotion {
    AssetPtr<AnimationClip> clip;
    float threshold = 0.0f;  ///< parameter value at which this clip plays alone
};

struct AnimatorStateDef {
    std::string name;
    AssetPtr<AnimationClip> clip;         ///< the clip, for a single-clip state
    std::string blendParameter;           ///< a float parameter, for a blend state
    std::vector<BlendMotion> blend;       ///< increasing thresholds, for a blend state
    float speed = 1.0f;                   ///< playback speed factor
    std::vector<std::string> behaviours;  ///< registered state behaviour names
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayerDef {
    std::string name;
    float weight = 1.0f;       ///< 0..1; the first layer is always at 1
    std::string defaultState;  ///< "" for the first state
    std::vector<AnimatorStateDef> states;
};

class AnimatorController : public Asset {
  public:
    std::string model;  ///< template the clips were made for (checked by the validator)
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayerDef> layers;

    /// Index of a parameter or state by name, -1 if absent.
    int FindParameter(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;
};

/// Checks the machine's own consistency: states named once, default states, transition
/// targets, parameters used by conditions and blends (and of the right type), blend
/// thresholds, a transition that could never wait (no condition, no exit time), behaviour
/// names. Each problem names `file` and its JSON path. Clips are not opened.
void CheckAnimatorController(const AnimatorController& controller, const std::string& file,
                             DataProblems& out);

/// Registers the state machine's records and the data asset type, with its validator check.
void RegisterAnimatorControllerType();

}  // namespace eng
