// What `tumble validate` says about a level a carrier cannot finish: one without a throw point
// and without a drop zone, and one whose throw point has no zone to throw from.
#include "game/props/PropsTypes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Validator.h"
#include "game/registry/GameTypes.h"

using ::testing::UnorderedElementsAre;

namespace {

TEST(CarrierLevelValidation, NamesTheLevelsACarrierCannotFinish) {
    game::RegisterAllTypes();
    eng::DataProblems problems = eng::ValidateAssets(std::string(TUMBLE_PROPS_FIXTURES) + "/carrier-levels");
    std::vector<std::string> lines;
    for (const auto& p : problems.all()) lines.push_back(p.ToString());
    EXPECT_THAT(lines,
                UnorderedElementsAre(
                    "scenes/No Zones.json: $: LevelManager: a carrier cannot finish the level: it has no object "
                    "tagged \"ThrowPoint\" (with its \"ThrowTrigger\" zones) and no drop zone tagged \"DropTrigger\"",
                    "scenes/Throw Point Only.json: $: LevelManager: the level has a \"ThrowPoint\" but no "
                    "\"ThrowTrigger\" zone: a carrier never throws there"));
}

}  // namespace
