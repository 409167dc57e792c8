// Self-destruction with and without a burst, and the damage score of a broken object.
#include "game/world/SelfDestruction.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "game/ragdoll/EmojiManager.h"
#include "game/world/DamageScore.h"
#include "game/world/WorldTypes.h"
#include "tests/engine/data/HeldPrefab.h"

namespace {

// Exercises timed removal and damage scoring on a clock that steps 0.02 s a frame. The Lifetime
// cases run frames until a SelfDestruction object is gone, noting when its mesh was first seen
// hidden and comparing both times with the case. The DamageTest cases break objects that carry
// both a Breakable and a DamageScore, then read the running total, which is static and so has to
// be reset around each test.
struct LifetimeCase {
    const char* name;
    float burstDuration;  // < 0: no particle template
    double meshHiddenAt;  // < 0: never hidden
    double goneAt;
};
class Lifetime : public ::testing::TestWithParam<LifetimeCase> {};

TEST_P(Lifetime, TheObjectGoesAtItsTimeAndABurstPlaysOutFirst) {
    const LifetimeCase& c = GetParam();
    game::RegisterWorldGameTypes();
    eng::RegisterRenderTypes();  // the burst template is copied
    eng::Runtime runtime(std::make_unique<eng::SyntheticClock>(0.02));
    std::shared_ptr<eng::testing::HeldPrefab> burst;
    if (c.burstDuration >= 0.0f) {
        eng::GameObject* tpl = eng::GameObject::Create("Dust");
        tpl->AddComponent<eng::ParticleSystem>()->main.duration = c.burstDuration;
        burst = std::make_shared<eng::testing::HeldPrefab>(tpl);
    }
    eng::GameObject* piece = eng::GameObject::Create("Crate Piece");
    auto* mesh = piece->AddComponent<eng::MeshRenderer>();
    auto* sd = piece->AddComponent<game::SelfDestruction>();
    sd->timeToLive = 3.0f;
    sd->particlesToPlayAtDestruction = burst;
    // The handle reads as null once the object is destroyed, while the raw `piece` and `mesh`
    // pointers would dangle.
    eng::Handle<eng::GameObject> h(piece);
    const double start = eng::Time::TimeAsDouble();
    double hiddenAt = -1.0;
    // The 10 s limit ends the loop even if the object never goes, so the test fails instead of
    // hanging.
    while (h.Get() && eng::Time::TimeAsDouble() - start < 10.0) {
        runtime.Frame();
        // The handle is asked again because the frame just run may have destroyed the object, and
        // `mesh` with it. Only the first hidden frame is recorded.
        if (h.Get() && hiddenAt < 0.0 && !mesh->enabled()) {
            hiddenAt = eng::Time::TimeAsDouble() - start;
            EXPECT_NE(piece->GetComponentInChildren<eng::ParticleSystem>(), nullptr) << "the burst plays under it";
        }
    }
    EXPECT_FALSE(h.Get());
    // Time is seen only in whole frames, so a result may be one 0.02 s step off, plus a little for
    // rounding.
    EXPECT_NEAR(eng::Time::TimeAsDouble() - start, c.goneAt, 0.021);
    if (c.meshHiddenAt < 0.0)
        EXPECT_LT(hiddenAt, 0.0);
    else
        EXPECT_NEAR(hiddenAt, c.meshHiddenAt, 0.021);
}

// With a burst the mesh hides at 3.0 s and the object stays for the burst's 1.5 s, going at 4.5 s.
// Without one it goes at 3.0 s and is never seen hidden.
INSTANTIATE_TEST_SUITE_P(World, Lifetime,
                         ::testing::Values(LifetimeCase{"NoBurst", -1.0f, -1.0, 3.0},
                                           LifetimeCase{"BurstOfOneAndAHalfSeconds", 1.5f, 3.0, 4.5}),
                         [](const auto& p) { return std::string(p.param.name); });

struct DamageTest : ::testing::Test {
    eng::Runtime runtime{std::make_unique<eng::SyntheticClock>(0.02)};
    eng::Log::Capture log;
    void SetUp() override {
        game::RegisterWorldGameTypes();
        game::RunningScore::Reset();
    }
    void TearDown() override { game::RunningScore::Reset(); }
    // Builds an object that costs `score` when broken; the returned pointer belongs to the object.
    eng::Breakable* Vase(int score) {
        eng::GameObject* g = eng::GameObject::Create("Vase");
        auto* b = g->AddComponent<eng::Breakable>();
        g->AddComponent<game::DamageScore>()->score = score;
        return b;
    }
};

TEST_F(DamageTest, ABrokenVaseOfFortyLowersTheScoreByFortyWithOneAngryReaction) {
    eng::GameObject* player = eng::GameObject::Create("Mover");
    player->SetTag("Player");
    eng::GameObject* angry = eng::GameObject::Create("Angry Face");
    auto tpl = std::make_shared<eng::testing::HeldPrefab>(angry);
    auto* emoji = eng::GameObject::Create("Emoji Manager")->AddComponent<game::EmojiManager>();
    emoji->AngryEmojis = {tpl};
    eng::Breakable* vase = Vase(40);
    runtime.Frame();
    vase->ApplyDamage(1000.0f);
    vase->Break();  // broken twice: charged once
    runtime.Frame();
    // The total goes down, 0 - 40 = -40, while the scene's charge is kept as a positive 40.
    EXPECT_EQ(game::RunningScore::Total(), -40);
    EXPECT_EQ(game::DamageScore::ChargedInScene(), 40);
    int faces = 0;
    // The reaction is looked for among the tagged player's children. Matching only the start of
    // the name allows for a suffix on the copy.
    for (eng::Transform* c : player->transform()->children())
        if (c->gameObject()->name().rfind("Angry Face", 0) == 0) ++faces;
    EXPECT_EQ(faces, 1);
    emoji->gameObject()->SetActive(false);
}

TEST_F(DamageTest, WithoutAnEmojiManagerTheScoreIsStillChargedAndTheErrorLogged) {
    eng::Breakable* crate = Vase(250);
    eng::Breakable* other = Vase(5);
    runtime.Frame();
    crate->Break();
    EXPECT_EQ(game::RunningScore::Total(), -250);
    EXPECT_EQ(log.Count("ERROR: EMOJI MANAGER NOT FOUND"), 1);
    // The second break takes 5 more from the same total: -250 - 5 = -255.
    other->Break();
    EXPECT_EQ(game::RunningScore::Total(), -255) << "a running total across objects";
}

}  // namespace
