/*
 * Runs the data validator over a fixture folder of broken animation files and compares the full
 * text of each problem it reports. The type registrations come first, then one ValidateAssets call
 * gathers the problems, which are flattened to strings for a single match.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/data/DataTypes.h"
#include "engine/data/Validator.h"

namespace eng {
namespace {

using ::testing::UnorderedElementsAre;

TEST(AnimValidator, NamesEveryBrokenClipMachineAndChainByFileAndPath) {
    RegisterDataTypes();
    RegisterAnimTypes();
    DataProblems problems = ValidateAssets(std::string(TUMBLE_ANIM_FIXTURES) + "/broken");
    std::vector<std::string> lines;
    for (const DataProblem& p : problems.all()) lines.push_back(p.ToString());
    const std::string m = "resources/Anim/Machine.asset.json: ";
    // The match ignores order but is exact in number and text, so an additional problem reported
    // for the fixture folder fails the test just as a missing one does.
    EXPECT_THAT(
        lines, UnorderedElementsAre(
                   m + "$.layers[0].states[0].transitions[0].to: a transition to nowhere: no state 'Nowhere'",
                   m + "$.layers[0].states[0].transitions[1].conditions[0].parameter: no parameter 'Jumpp'",
                   m + "$.layers[0].states[1].blendParameter: no parameter 'Sped'",
                   m + "$.layers[0].states[1].transitions[0]: a transition needs a condition or an exit time",
                   m + "$.layers[0].states[1].blend[1].clip: field 'clip' of BlendMotion: no "
                       "Asset<AnimationClip> resource at 'Anim/Gone'",
                   m + "$.layers[0].states[0].clip: clip 'Anim/Wave' track 1 names a missing node 'Arm/Claw' "
                       "of 'Models/Arm'",
                   "scenes/Yard.json: $.objects[0].children[0].components[0]: TenticalArm: ChainLength: The "
                   "chain value is "
                   "longer than the ancestor chain!"));
}

}  // namespace
}  // namespace eng
