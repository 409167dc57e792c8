// The emoji manager and the emoji templates.
#include <gtest/gtest.h>

#include "RagdollTestWorld.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/render/Renderer.h"
#include "game/ragdoll/APRController.h"
#include "game/ragdoll/EmojiBillboard.h"
#include "game/ragdoll/EmojiManager.h"

using eng::Vector3;
using game::EmojiBillboard;
using game::EmojiManager;
using Reaction = game::EmojiManager::Reaction;
using ragdoll_test::RagdollTestWorld;

namespace {

// Sets up a manager with one template per reaction and a plain object tagged as the player, so
// most tests need no ragdoll. The two stand far apart, so an emoji placed at the wrong one is
// noticed.
struct EmojiTest : ::testing::Test {
    RagdollTestWorld w;
    EmojiManager* manager = nullptr;
    eng::GameObject* player = nullptr;
    void SetUp() override {
        player = eng::GameObject::Create("Hips");
        player->SetTag("Player");
        player->transform()->SetPosition({2, 1, 3});
        eng::GameObject* g = eng::GameObject::Create("Emoji Manager");
        g->transform()->SetPosition({-5, 6, 0});
        manager = g->AddComponent<EmojiManager>();
        // Checked by name first, so a template that does not load stops the setup here and not
        // later as a null list entry.
        for (const char* n : {"Stunned", "Angry", "Happy"}) ASSERT_TRUE(Load(n)) << n;
        manager->StunnedEmojis = {Load("Stunned")};
        manager->AngryEmojis = {Load("Angry")};
        manager->HappyEmojis = {Load("Happy")};
        w.Steps(1);
    }
    static eng::AssetPtr<eng::Prefab> Load(const char* name) {
        return eng::Resources::Load<eng::Prefab>(std::string("Emojis/") + name);
    }
    // Looks at direct children only and returns the first match, so a test must remove an old
    // emoji before it looks for a new one. Null means that none is shown.
    EmojiBillboard* ShownUnder(eng::Transform* parent) {
        for (eng::Transform* c : parent->children())
            if (auto* b = c->gameObject()->GetComponent<EmojiBillboard>()) return b;
        return nullptr;
    }
};

}  // namespace

TEST_F(EmojiTest, ASecondManagerRemovesItself) {
    EXPECT_EQ(EmojiManager::Instance(), manager);
    eng::GameObject* second = eng::GameObject::Create("Second");
    second->AddComponent<EmojiManager>();
    w.Steps(1);
    EXPECT_EQ(EmojiManager::Instance(), manager);
    EXPECT_EQ(eng::GameObject::Find("Second"), nullptr);
    // Destroying the accepted manager must also clear Instance(), or callers would be handed a
    // dead object.
    eng::Object::Destroy(manager->gameObject());
    w.Steps(1);
    EXPECT_EQ(EmojiManager::Instance(), nullptr) << "a destroyed instance counts as none";
}

TEST_F(EmojiTest, StunnedAndAngryFollowThePlayerHappyStaysWithTheManager) {
    struct Case {
        Reaction reaction;
        bool onPlayer;
    } cases[] = {{Reaction::Stunned, true}, {Reaction::Angry, true}, {Reaction::Happy, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reaction));
        manager->PlayReaction(c.reaction);
        eng::Transform* parent = c.onPlayer ? player->transform() : manager->transform();
        EmojiBillboard* e = ShownUnder(parent);
        ASSERT_NE(e, nullptr);
        // On the player the emoji appears 4 above, here at (2, 5, 3). The happy one appears
        // exactly at the manager, at (-5, 6, 0).
        const Vector3 expected = c.onPlayer ? player->transform()->position() + Vector3(0, 4, 0) : manager->transform()->position();
        EXPECT_LT(Vector3::Distance(e->transform()->position(), expected), 1e-3f);
        // Stunned and angry share a parent, so a leftover stunned emoji would be found in place of
        // the angry one. The step lets the removal take effect.
        eng::Object::Destroy(e->gameObject());
        w.Steps(1);
    }
}

TEST_F(EmojiTest, AnEmptyOrHoleyListIsReportedWithTheIndex) {
    eng::Log::Capture log;
    manager->StunnedEmojis.clear();
    manager->PlayReaction(Reaction::Stunned);
    EXPECT_TRUE(log.Contains("No emoji found in the emoji manager Angry Emojies at index: 0"));
    // This list is not empty but its only entry is null, so a check of the size alone would not
    // catch it.
    manager->HappyEmojis = {nullptr};
    manager->PlayReaction(Reaction::Happy);
    EXPECT_TRUE(log.Contains("No emoji found in the emoji manager Happy Emojies at index: 0"));
    EXPECT_EQ(ShownUnder(player->transform()), nullptr);
}

TEST_F(EmojiTest, AStunPlaysTheStunnedEmojiOverTheMover) {
    game::APRController* m = w.SpawnMover();
    ASSERT_NE(m, nullptr);
    w.Steps(1);
    // The fixture's object carries the player tag as well, so the mover's hips are assigned
    // directly.
    manager->Player = m->APR_Parts[0];
    m->Stunned(1.0f, false);
    EXPECT_NE(ShownUnder(m->APR_Parts[0]->transform()), nullptr);
}

TEST_F(EmojiTest, AnEmojiPopsRisesFadesAndRemovesItself) {
    manager->PlayReaction(Reaction::Angry);
    EmojiBillboard* e = ShownUnder(player->transform());
    ASSERT_NE(e, nullptr);
    const float y0 = e->transform()->position().y;
    w.Seconds(0.5f);
    ASSERT_NE(ShownUnder(player->transform()), nullptr);
    EXPECT_GT(e->transform()->position().y, y0 + 0.2f);
    EXPECT_FLOAT_EQ(e->opacity(), 1.0f);
    // Brings the age to 0.2 s before the end of the lifetime, when the fade is well under way. The
    // last wait of 0.3 s then goes 0.1 s past the end.
    w.Seconds(e->lifetime - 0.5f - 0.2f);
    // The emoji destroys itself, so its presence is confirmed before the pointer is used again.
    ASSERT_NE(ShownUnder(player->transform()), nullptr);
    EXPECT_LT(e->opacity(), 0.6f);
    auto* face = e->gameObject()->GetComponentInChildren<eng::Renderer>();
    // The opacity must also reach the alpha of the drawn colour, not just the emoji's own value.
    EXPECT_LT(face->color.a, 0.6f);
    w.Seconds(0.3f);
    EXPECT_EQ(ShownUnder(player->transform()), nullptr);
}

TEST_F(EmojiTest, AnEmojiKeepsItsHeightAboveATumblingPlayer) {
    manager->PlayReaction(Reaction::Stunned);
    EmojiBillboard* e = ShownUnder(player->transform());
    ASSERT_NE(e, nullptr);
    w.Steps(1);
    // Lying on its side, the player would swing a child fixed 4 above it round to x = 0, y = 0.3.
    // The emoji must instead stay at x = 4, upright above the new position.
    player->transform()->SetRotation(eng::Quaternion::Euler(0, 0, 90));
    player->transform()->SetPosition({4, 0.3f, 3});
    w.Steps(1);
    const Vector3 p = e->transform()->position();
    EXPECT_NEAR(p.x, 4.0f, 1e-3f);
    // Strictly more than 4 above the player, because the emoji has already begun to rise.
    EXPECT_GT(p.y, 0.3f + 4.0f);
}
