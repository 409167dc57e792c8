// `tumble validate` with every module of the program registered: each kind of file the game
// loads has its fields checked as its loader reads them, and a fault is named by file and field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Modules.h"
#include "engine/data/Validator.h"

namespace {

struct PlantedFault {
    const char* file;
    const char* where;
    const char* message;  ///< how the problem's message starts
};

// One fault per file (a loader stops at its first), each of a kind: a wrong type, a value out of
// range, a missing required field, an unknown key or reference.
const PlantedFault kFaults[] = {
    {"resources/Things/Typed.mat.json", "$.smoothness", "expected a number from 0 to 1"},
    {"resources/Things/Mirror.mat.json", "$.smoothness", "expected a number from 0 to 1"},
    {"resources/Things/Empty.mesh.json", "$.parts", "expected a non-empty array of parts"},
    {"resources/Things/Misspelt.mesh.json", "$.parts[0].colour", "unknown part key"},
    {"resources/Things/Heavy.prefab.json", "$.root.components[0].mass",
     "field 'mass' of Rigidbody: expected a number, got a string \"heavy\""},
    {"resources/Things/Lost.prefab.json", "$.root.components[0].material",
     "field 'material' of MeshRenderer: no Asset<Material> resource at 'Things/Nowhere'"},
    {"resources/List of Levels.asset.json", "$.Levels[0].CoinsForCompletingLevel", "field 'CoinsForCompletingLevel'"},
    {"resources/List of Levels.asset.json", "$.Levels[1].LevelNumber", "LevelNumber 3 where 2 was expected"},
    {"resources/List of Levels.asset.json", "$.Levels[1].LevelName", "no scene file scenes/Level 9.json"},
    {"resources/List of Levels.asset.json", "$.Levels[1].CoinsInLevelToCollect", "negative coin amount"},
    {"config/ad_units.json", "$.builtIn.banner[0]", "\"builtIn\".banner must hold only strings"},
    {"config/local_ad_network.json", "$.loadSeconds", "\"loadSeconds\" must be a number of 0 or more"},
    {"config/remote_config.json", "$.Banner_Ads", "expected \"on\" or \"off\""},
    {"config/remote_confg.json", "$", "no part of the game reads this configuration file"},
};

TEST(Validate, NamesEveryPlantedFieldFaultByFileAndField) {
    app::ConnectModules();
    const eng::DataProblems problems = eng::ValidateAssets(std::string(TUMBLE_APP_FIXTURES) + "/validate-faults");
    std::vector<bool> matched(problems.size(), false);
    for (const PlantedFault& fault : kFaults) {
        bool found = false;
        for (size_t i = 0; i < problems.size() && !found; ++i) {
            const eng::DataProblem& p = problems.all()[i];
            if (p.file == fault.file && p.where == fault.where && p.message.rfind(fault.message, 0) == 0)
                found = matched[i] = true;
        }
        EXPECT_TRUE(found) << fault.file << ": " << fault.where << ": " << fault.message << "\nfound:\n"
                           << problems.Joined();
    }
    for (size_t i = 0; i < problems.size(); ++i)
        EXPECT_TRUE(matched[i]) << "not planted: " << problems.all()[i].ToString();
}

}  // namespace
