// The shop and accessory models made from the styles: one description fits every character.
#include "game/shop/EquipmentModels.h"

#include <set>

#include <gtest/gtest.h>

#include "game/progress/Catalogues.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace {

using Json = nlohmann::ordered_json;

// Searches the styles by id and returns a reference to the list's own entry. An unknown id throws,
// which gtest reports as a failure of the running test, so callers can use the result without a
// check.
const game::CharacterStyle& Style(const std::string& id) {
    for (const auto& s : game::CharacterStyles())
        if (s.id == id) return s;
    throw std::runtime_error("no style " + id);
}

const game::AccessoryStyle& Accessory(const std::string& id) {
    for (const auto& a : game::AccessoryStyles())
        if (a.id == id) return a;
    throw std::runtime_error("no accessory " + id);
}

/// The first drawn piece's position and scale in the model.
std::pair<Json, Json> FirstPiece(const Json& file) {
    // Needs a model whose root has at least one child with a position and a scale: indexing a
    // const Json with a missing key is undefined, not an empty result.
    const Json& piece = file["root"]["children"][0];
    return {piece["transform"]["position"], piece["transform"]["scale"]};
}

// Walks the object tree depth first and adds to the caller's set, so repeated types count once. An
// object without components or children reads as an empty array, which ends the recursion at the
// leaves.
void Collect(const Json& object, std::set<std::string>& types) {
    for (const Json& c : object.value("components", Json::array())) types.insert(c["type"].get<std::string>());
    for (const Json& child : object.value("children", Json::array())) Collect(child, types);
}

TEST(EquipmentModels, EveryCatalogueAccessoryHasOneDescriptionInItsSlot) {
    testsupport::ShippedCatalogues shipped;
    ASSERT_TRUE(shipped.loaded());
    // Equal sizes close the gap the loop leaves: the loop finds a style for each record, and this
    // line rules out styles left over without a record.
    ASSERT_EQ(game::AccessoryStyles().size(), shipped.accessories->accessories.size());
    for (const auto& record : shipped.accessories->accessories) {
        SCOPED_TRACE(record.uniqueID);
        const game::AccessoryStyle& a = Accessory(record.uniqueID);
        EXPECT_EQ(a.slot, record.accessoryType);
        // An accessory may consist of a trail alone, so an empty piece list is accepted when the
        // trail is set.
        EXPECT_TRUE(!a.pieces.empty() || a.trail) << "something to see";
    }
}

// The same description gives each character a model of its own size.
TEST(EquipmentModels, AccessoriesAreScaledToEachCharactersAnchors) {
    struct Case {
        const char* accessory;
        const char* small;  // the character with the smaller anchor
        const char* large;
    };
    const Case cases[] = {
        {"hat_cowboy", "mover_classic", "mover_astronaut"},  // the helmet is wider than a head
        {"face_sunglasses", "mover_classic", "mover_astronaut"},
        {"body_backpack", "mover_sporty", "mover_knight"},  // slimmer and stouter chests
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accessory);
        // Both models come from the same accessory description and differ only in the character
        // style, so a difference in size or place must come from the character.
        auto [smallAt, smallSize] = FirstPiece(game::MakeAccessoryTemplate(Accessory(c.accessory), Style(c.small)));
        auto [largeAt, largeSize] = FirstPiece(game::MakeAccessoryTemplate(Accessory(c.accessory), Style(c.large)));
        // Width along x has to grow with the anchor. The position only has to differ, because no
        // direction of the shift is asked for.
        EXPECT_LT(smallSize[0].get<float>(), largeSize[0].get<float>());
        EXPECT_NE(smallAt, largeAt);
    }
}

TEST(EquipmentModels, AnAccessoryModelIsMarkedWithItsIdAndDrawsOnly) {
    for (const auto& a : game::AccessoryStyles()) {
        SCOPED_TRACE(a.id);
        Json file = game::MakeAccessoryTemplate(a, game::CharacterStyles().front());
        const Json& root = file["root"];
        // The marker is expected as the first component of the root, so adding another component
        // ahead of it in the template breaks this check.
        EXPECT_EQ(root["components"][0]["type"], "Accessory");
        EXPECT_EQ(root["components"][0]["uniqueID"], a.id);
        std::set<std::string> types;
        Collect(root, types);
        // The permitted types are taken out and whatever remains is a failure. A new kind of
        // purely visual component must be added here as well.
        types.erase("Accessory");
        types.erase("MeshRenderer");
        types.erase("ParticleSystem");
        EXPECT_TRUE(types.empty()) << "no bodies or colliders that would change the mover's physics";
    }
}

TEST(EquipmentModels, TheShopModelKeepsTheFigureAndEquipmentWithoutPhysics) {
    for (const auto& s : game::CharacterStyles()) {
        SCOPED_TRACE(s.id);
        std::set<std::string> types;
        // The whole tree is collected, not just the root, so a body or collider left on a nested
        // limb is found too.
        Collect(game::MakeShopCharacterTemplate(s)["root"], types);
        EXPECT_TRUE(types.count("MeshRenderer"));
        EXPECT_TRUE(types.count("EquipmentSpawner"));
        EXPECT_TRUE(types.count("Outline"));
        EXPECT_TRUE(types.count("Animator"));  // idles and dances on show
        // These types are ruled out by name, unlike the accessory test above, which accepts a
        // fixed list only.
        for (const char* gone : {"Rigidbody", "ConfigurableJoint", "APRController", "HandContact", "BoxCollider"})
            EXPECT_FALSE(types.count(gone)) << gone;
    }
}

}  // namespace
