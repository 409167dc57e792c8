// The look and tuning of each catalogue character. Speeds stay near 5 m/s so that every mover
// can cross a room in a couple of seconds without outrunning its own legs; the lighter, slimmer
// characters are a little quicker and the heavier ones a little slower but harder to bowl over.
#include "game/ragdoll/RigTemplate.h"

namespace game {

namespace {
// Pins alpha to 1, so each colour in the table is opaque; the channels are fractions from 0 to 1,
// not bytes.
eng::Color C(float r, float g, float b) { return eng::Color(r, g, b, 1.0f); }
}  // namespace

// Hands out one shared list, filled on the first call and returned by reference afterwards, so
// callers may keep references to entries while the program runs. Entries stand in push order:
// eight movers first, then the two carriers.
const std::vector<CharacterStyle>& CharacterStyles() {
    // A function-local static is initialised once even if several threads arrive together, and the
    // lambda lets the list be const although it is filled step by step.
    static const std::vector<CharacterStyle> styles = [] {
        std::vector<CharacterStyle> v;
        CharacterStyle s;

        // One scratch style serves all entries, because push_back copies it. The reset must come
        // first in each block: without it the robot's punchForce of 20, for instance, would carry
        // over to the pirate, who sets none. This entry gives no size, speed or force and so shows
        // the struct's defaults.
        s = {};
        s.id = "mover_classic";
        s.name = "Classic Mover";
        s.feature = CharacterFeature::Cap;
        s.shirt = C(0.93f, 0.30f, 0.22f);
        s.trousers = C(0.18f, 0.36f, 0.78f);
        s.accent = C(0.95f, 0.25f, 0.20f);
        s.hair = C(0.32f, 0.20f, 0.12f);
        v.push_back(s);

        s = {};
        // MakeCharacters builds the file name from the id, here "mover_sporty.prefab.json", so ids
        // must be unique and valid in a path; of two styles with equal ids, the later would
        // overwrite the earlier one's files.
        s.id = "mover_sporty";
        s.name = "Sporty Sam";
        s.feature = CharacterFeature::Headband;
        s.height = 1.05f;
        s.girth = 0.92f;
        s.massScale = 0.95f;
        s.skin = C(0.80f, 0.58f, 0.42f);
        s.hair = C(0.12f, 0.09f, 0.07f);
        s.shirt = C(0.20f, 0.75f, 0.40f);
        s.trousers = C(0.95f, 0.95f, 0.95f);
        s.shoes = C(0.96f, 0.96f, 0.96f);
        s.accent = C(0.98f, 0.85f, 0.15f);
        s.moveSpeed = 5.6f;
        v.push_back(s);

        s = {};
        s.id = "mover_chef";
        s.name = "Chef Carla";
        s.feature = CharacterFeature::ChefHat;
        s.height = 0.96f;
        // Width and mass are tuned apart: this entry raises girth but leaves massScale at its
        // default.
        s.girth = 1.08f;
        s.headScale = 1.05f;
        s.skin = C(0.99f, 0.84f, 0.72f);
        s.hair = C(0.78f, 0.42f, 0.16f);
        s.shirt = C(0.97f, 0.97f, 0.97f);
        s.trousers = C(0.22f, 0.22f, 0.25f);
        s.shoes = C(0.15f, 0.15f, 0.15f);
        s.accent = C(0.90f, 0.12f, 0.18f);
        s.moveSpeed = 4.8f;
        v.push_back(s);

        s = {};
        s.id = "mover_robot";
        s.name = "Robo Rex";
        s.feature = CharacterFeature::Antenna;
        s.girth = 1.15f;
        s.massScale = 1.25f;
        s.skin = C(0.70f, 0.74f, 0.80f);
        s.shirt = C(0.55f, 0.60f, 0.68f);
        s.trousers = C(0.38f, 0.42f, 0.50f);
        s.shoes = C(0.22f, 0.24f, 0.28f);
        s.accent = C(0.20f, 0.90f, 1.00f);
        // The lowest speed in the list: 10 m take 10 / 4.4, about 2.3 s, against 10 / 5.8, about
        // 1.7 s, for the ninja.
        s.moveSpeed = 4.4f;
        s.punchForce = 20.0f;
        v.push_back(s);

        s = {};
        s.id = "mover_pirate";
        s.name = "Captain Pip";
        s.feature = CharacterFeature::PirateHat;
        // Only looks and build change here; speed, mass and forces stay at the struct's defaults.
        s.height = 0.98f;
        s.girth = 1.05f;
        s.skin = C(0.92f, 0.70f, 0.55f);
        s.hair = C(0.20f, 0.12f, 0.08f);
        s.shirt = C(0.85f, 0.15f, 0.18f);
        s.trousers = C(0.25f, 0.20f, 0.18f);
        s.shoes = C(0.10f, 0.08f, 0.07f);
        s.accent = C(0.10f, 0.10f, 0.10f);
        v.push_back(s);

        s = {};
        s.id = "mover_astronaut";
        s.name = "Astro Ace";
        s.feature = CharacterFeature::Helmet;
        s.girth = 1.1f;
        s.headScale = 1.05f;
        s.massScale = 1.1f;
        s.skin = C(0.86f, 0.64f, 0.50f);
        s.shirt = C(0.95f, 0.95f, 0.97f);
        s.trousers = C(0.92f, 0.92f, 0.95f);
        s.shoes = C(0.60f, 0.62f, 0.66f);
        s.accent = C(0.20f, 0.40f, 0.95f);
        s.moveSpeed = 4.8f;
        // Only this entry and the ninja, at 4.4, override the jump; the rest share the default.
        s.jumpForce = 4.6f;
        v.push_back(s);

        s = {};
        s.id = "mover_knight";
        s.name = "Sir Lift-a-lot";
        s.feature = CharacterFeature::KnightHelmet;
        s.height = 1.03f;
        s.girth = 1.1f;
        s.massScale = 1.2f;
        s.shirt = C(0.72f, 0.74f, 0.78f);
        s.trousers = C(0.55f, 0.57f, 0.62f);
        s.shoes = C(0.40f, 0.42f, 0.46f);
        s.accent = C(0.15f, 0.30f, 0.75f);
        s.moveSpeed = 4.5f;
        s.punchForce = 20.0f;
        v.push_back(s);

        s = {};
        s.id = "mover_ninja";
        s.name = "Nimble Nia";
        s.feature = CharacterFeature::NinjaMask;
        s.height = 0.97f;
        s.girth = 0.9f;
        s.massScale = 0.9f;
        s.skin = C(0.96f, 0.78f, 0.64f);
        s.shirt = C(0.13f, 0.13f, 0.17f);
        s.trousers = C(0.13f, 0.13f, 0.17f);
        s.shoes = C(0.08f, 0.08f, 0.10f);
        s.accent = C(0.90f, 0.10f, 0.15f);
        s.moveSpeed = 5.8f;
        s.jumpForce = 4.4f;
        v.push_back(s);

        // The two carriers: animated bodies that hold props in both hands instead of the ragdoll.
        s = {};
        s.id = "carrier_porter";
        s.name = "Porter Pat";
        s.feature = CharacterFeature::Cap;
        // The entries above leave body at its default, while the two carriers each choose a
        // different kind, so a new carrier needs this line as well as a fitting id.
        s.body = CharacterBody::GrabCarrier;
        s.height = 1.02f;
        s.girth = 1.06f;
        s.skin = C(0.90f, 0.68f, 0.52f);
        s.hair = C(0.55f, 0.30f, 0.12f);
        s.shirt = C(0.98f, 0.80f, 0.10f);
        s.trousers = C(0.20f, 0.42f, 0.30f);
        s.shoes = C(0.30f, 0.20f, 0.12f);
        s.accent = C(0.20f, 0.42f, 0.30f);
        s.moveSpeed = 5.0f;
        v.push_back(s);

        s = {};
        s.id = "carrier_courier";
        s.name = "Courier Kit";
        s.feature = CharacterFeature::Headband;
        s.body = CharacterBody::HandCarrier;
        s.height = 0.98f;
        s.girth = 0.95f;
        s.skin = C(0.70f, 0.50f, 0.36f);
        s.hair = C(0.08f, 0.06f, 0.05f);
        s.shirt = C(0.45f, 0.25f, 0.80f);
        s.trousers = C(0.12f, 0.12f, 0.14f);
        s.shoes = C(0.95f, 0.40f, 0.10f);
        s.accent = C(0.95f, 0.40f, 0.10f);
        s.moveSpeed = 5.2f;
        v.push_back(s);
        return v;
    }();
    return styles;
}

}  // namespace game
