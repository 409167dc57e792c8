// What `tumble validate` says about the interactive world's scene objects: event calls that
// cannot run, key locks needing no key, volumes nothing can enter, breakables with no health.
#include "game/world/WorldTypes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/data/Validator.h"
#include "engine/data/DataTypes.h"
#include "engine/physics/PhysicsTypes.h"

using ::testing::UnorderedElementsAre;

namespace {

// Validates a fixture folder holding a scene with deliberate faults and compares the report with
// the exact lines expected. Each line gives the file, the JSON path, the component type and the
// fault, so a change to a message or to the fixture's object order has to be matched here.
TEST(WorldValidation, NamesEveryFaultWithItsFileAndJsonPath) {
    // All three sets of types are registered before validating, as the scene mixes components from
    // the engine and the game.
    eng::RegisterDataTypes();
    eng::RegisterPhysicsTypes();
    game::RegisterWorldGameTypes();
    eng::DataProblems problems = eng::ValidateAssets(std::string(TUMBLE_WORLD_FIXTURES) + "/switches");
    std::vector<std::string> lines;
    for (const auto& p : problems.all()) lines.push_back(p.ToString());
    // Order is free, but the match is complete: a missing, extra or repeated problem fails. The
    // first object's m_Enter.calls[0] is not listed, so that call must pass validation.
    EXPECT_THAT(
        lines,
        UnorderedElementsAre(
            "scenes/Switches.json: $.objects[1].components[1]: UniversalTriggerActivation: m_Enter.calls[1]: object "
            "'Good Door' has no operation 'Unlock'",
            "scenes/Switches.json: $.objects[1].components[1]: UniversalTriggerActivation: m_Enter.calls[2]: object "
            "'Key' has no operation 'KeyCollected'",
            "scenes/Switches.json: $.objects[2].components[0]: DynamicInteractionSystem: a key lock needs KeyCount of "
            "at least 1",
            "scenes/Switches.json: $.objects[3].components[0]: UniversalTriggerActivation: no trigger collider on its "
            "object, so nothing can enter it",
            "scenes/Switches.json: $.objects[3].components[0]: UniversalTriggerActivation: m_Exit.calls[0]: the call "
            "of 'DeActivate' has no target object",
            "scenes/Switches.json: $.objects[4].components[1]: Breakable: maxHealth must be above 0 (an object with "
            "no health)"));
}

}  // namespace
