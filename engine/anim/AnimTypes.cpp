/*
 * Registers the animation components with the data layer and supplies a data check for state
 * machine files. The check runs the controller's consistency test on the loaded object, then walks
 * the raw JSON of the same file so that a bad clip can be reported at the exact field naming it.
 * Each clip's own JSON is read in turn, and its track nodes are looked up in the hierarchy of the
 * controller's model template.
 */
#include "engine/anim/AnimTypes.h"

#include <set>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/TenticalArm.h"
#include "engine/core/Transform.h"
#include "engine/data/DataAsset.h"
#include "engine/data/DataProblem.h"
#include "engine/data/Prefab.h"
#include "engine/data/Reflect.h"

namespace eng {

namespace {

/// The validator's look at a state machine: its own consistency, then every clip's node paths
/// against the model template it names.
void CheckControllerFile(const Asset& value, const nlohmann::ordered_json& doc, const std::string& file,
                         DataProblems& out, const DataCheckContext& context) {
    const auto& c = static_cast<const AnimatorController&>(value);
    CheckAnimatorController(c, file, out);
    // Without a model there is no hierarchy to compare node paths with, so only the consistency
    // test applies.
    if (c.model.empty()) return;
    std::shared_ptr<Prefab> model = context.loadTemplate ? context.loadTemplate(c.model) : nullptr;
    if (!model || !model->root()) {
        out.Add(file, "$.model", "no template at '" + c.model + "'");
        return;
    }
    Transform* root = model->root()->transform();
    std::set<std::string> checkedClips;
    auto checkClip = [&](const nlohmann::ordered_json& clipPath, const std::string& where) {
        if (!clipPath.is_string() || !context.readDataAsset) return;
        const std::string path = clipPath.get<std::string>();
        // A clip used by several states is checked once, so its bad tracks are reported only at
        // the first place that names it.
        if (!checkedClips.insert(path).second) return;
        auto clip = context.readDataAsset(path);
        if (!clip) return;  // a missing clip is reported as the field's own problem
        auto tracks = clip->find("tracks");
        if (tracks == clip->end() || !tracks->is_array()) return;
        for (size_t t = 0; t < tracks->size(); ++t) {
            const auto& track = (*tracks)[t];
            // A track that is not an object yields end(), which the next test treats like a
            // missing node field.
            auto node = track.is_object() ? track.find("node") : track.end();
            if (node == track.end() || !node->is_string()) continue;
            const std::string name = node->get<std::string>();
            if (!name.empty() && !root->Find(name))
                out.Add(file, where,
                        "clip '" + path + "' track " + std::to_string(t) + " names a missing node '" + name +
                            "' of '" + c.model + "'");
        }
    };
    auto layers = doc.find("layers");
    if (layers == doc.end() || !layers->is_array()) return;
    for (size_t l = 0; l < layers->size(); ++l) {
        auto states = (*layers)[l].is_object() ? (*layers)[l].find("states") : (*layers)[l].end();
        if (states == (*layers)[l].end() || !states->is_array()) continue;
        for (size_t s = 0; s < states->size(); ++s) {
            const auto& st = (*states)[s];
            if (!st.is_object()) continue;
            // The second state of the first layer gives "$.layers[0].states[1]".
            const std::string sw = "$.layers[" + std::to_string(l) + "].states[" + std::to_string(s) + "]";
            // A state's clip and its blend are both checked, although the Animator plays only the
            // blend when that list is not empty.
            if (auto clip = st.find("clip"); clip != st.end()) checkClip(*clip, sw + ".clip");
            if (auto blend = st.find("blend"); blend != st.end() && blend->is_array())
                for (size_t m = 0; m < blend->size(); ++m)
                    if ((*blend)[m].is_object())
                        if (auto clip = (*blend)[m].find("clip"); clip != (*blend)[m].end())
                            checkClip(*clip, sw + ".blend[" + std::to_string(m) + "].clip");
        }
    }
}

}  // namespace

void RegisterAnimTypes() {
    // Later calls return here, so the check and component are added once.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterAnimatorControllerType();
    AddDataAssetCheck("AnimatorController", CheckControllerFile);
    RegisterComponent<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed);
    RegisterTenticalArmType();
}

}  // namespace eng
