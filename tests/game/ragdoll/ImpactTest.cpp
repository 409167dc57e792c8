// Impacts, knock-outs and stuns.
#include <gtest/gtest.h>

#include "RagdollTestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "game/ragdoll/APRController.h"
#include "game/ragdoll/EmojiManager.h"
#include "game/ragdoll/HandContact.h"
#include "game/ragdoll/ImpactContact.h"

using eng::Vector3;
using game::APRController;
using game::PartIndex;
using ragdoll_test::ContactWith;
using ragdoll_test::RagdollTestWorld;

namespace {

// The name is what Playing() reports, so the tests tell sounds apart by it.
eng::AssetPtr<eng::AudioClip> Clip(const char* name) {
    return eng::AudioClip::FromSamples(std::vector<int16_t>(4410, 1000), 1, 44100, name);  // 0.1 s
}

// A mover with one clip in each sound list, so whichever list is used, the expected name is known.
struct ImpactTest : ::testing::Test {
    RagdollTestWorld w;
    APRController* m = nullptr;
    eng::GameObject* other = nullptr;
    void SetUp() override {
        m = w.SpawnMover();
        ASSERT_NE(m, nullptr);
        m->Hits = {Clip("hit")};
        m->Impacts = {Clip("impact")};
        other = w.AddProp({3, 0.5f, 0}, {0.3f, 0.3f, 0.3f}, 5.0f);
        // Gives the mover half a second in the scene before the test acts on it.
        w.Steps(25);
    }
    game::ImpactContact* Torso() { return m->APR_Parts[PartIndex::Body]->GetComponent<game::ImpactContact>(); }
    // Hands the contact straight to the torso instead of throwing the prop, which makes the impact
    // speed exact.
    void Hit(float speed) { Torso()->OnCollisionEnter(ContactWith(other, Vector3(0, 0, speed))); }
    std::string Playing() {
        eng::AudioSource* s = m->SoundSource.Get();
        return s->IsPlaying() && s->clip ? s->clip->name() : "";
    }
    // Clears what the last hit left behind. A clip still playing would suppress the next sound,
    // and a mover still limp would look knocked out by the next hit.
    void Silence() {
        m->SoundSource->Stop();
        m->DeactivateRagdoll();
    }
};

}  // namespace

// Both limits are exclusive: above 10 a hit is heard, above 20 it knocks out. Exactly 10 stays
// silent and exactly 20 only thuds.
TEST_F(ImpactTest, ThresholdsAreStrict) {
    struct Case {
        float speed;
        bool knockedOut;
        const char* sound;
    } cases[] = {{9.99f, false, ""},       {10.0f, false, ""},    {10.01f, false, "impact"},
                 {20.0f, false, "impact"}, {20.01f, true, "hit"}, {35.0f, true, "hit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Silence();
        Hit(c.speed);
        EXPECT_EQ(m->isRagdoll, c.knockedOut);
        EXPECT_EQ(Playing(), c.sound) << "a knock-out's hit sound leaves no room for the impact sound";
    }
}

TEST_F(ImpactTest, WithoutKnockOutsHardHitsOnlyThud) {
    m->canBeKnockoutByImpact = false;
    Silence();
    // 30 is well above the knock-out limit; with knock-outs switched off the hit is treated as a
    // plain impact.
    Hit(30.0f);
    EXPECT_FALSE(m->isRagdoll);
    EXPECT_EQ(Playing(), "impact");
}

TEST_F(ImpactTest, APlayingSoundIsNeverInterrupted) {
    Silence();
    // The clip is 0.1 s long and no step runs before the check, so it is still playing when the
    // hit arrives.
    m->SoundSource->clip = Clip("voice");
    m->SoundSource->Play();
    Hit(30.0f);
    EXPECT_TRUE(m->isRagdoll) << "it still knocks out";
    EXPECT_EQ(Playing(), "voice");
}

TEST_F(ImpactTest, TheMoversOwnPartsDoNotKnockItOut) {
    Silence();
    // The speed of 30 would knock the mover out if it came from the prop, so it is the owner of
    // the other part that decides here.
    Torso()->OnCollisionEnter(ContactWith(m->GrabLeft->gameObject(), Vector3(0, 0, 30)));
    EXPECT_FALSE(m->isRagdoll);
    EXPECT_EQ(Playing(), "");
}

TEST_F(ImpactTest, MissingSoundsPlayNothing) {
    Silence();
    // With empty lists there is no clip to pick, and the knock-out must not depend on one.
    m->Hits.clear();
    m->Impacts.clear();
    Hit(30.0f);
    EXPECT_TRUE(m->isRagdoll);
    EXPECT_EQ(Playing(), "");
}

TEST_F(ImpactTest, OverlappingStunsEndWithTheFirstRelease) {
    // A 3 s stun given 1 s into a 2 s stun ends with the first at 2 s; the second's release at
    // 4 s ends a stun begun in between.
    m->Stunned(2.0f, true);
    w.Seconds(1.0f);
    m->Stunned(3.0f, true);
    // Now 1.96 s after the first stun; the next wait reaches 2.02 s and passes its release.
    w.Seconds(0.96f);
    EXPECT_TRUE(m->isStunned);
    w.Seconds(0.06f);
    EXPECT_FALSE(m->isStunned) << "released 2 s after the first stun";
    w.Seconds(0.5f);
    m->Stunned(10.0f, true);
    // Now 3.92 s. The 10 s stun began at 2.52 s, but the release of the second stun, due at 1 + 3
    // = 4 s, is still pending and ends it.
    w.Seconds(1.4f);
    EXPECT_TRUE(m->isStunned);
    w.Seconds(0.1f);
    EXPECT_FALSE(m->isStunned) << "released 4 s after the first stun";
}

TEST_F(ImpactTest, AStunWithoutAnEmojiManagerSaysSoAndStillStuns) {
    eng::Log::Capture log;
    // False asks for the effect and so for the manager, which this scene lacks; true skips the
    // look-up, so the count stays at 1 below.
    m->Stunned(1.0f, false);
    EXPECT_TRUE(m->isStunned);
    EXPECT_EQ(log.Count("EMOJI MANAGER NOT FOUND"), 1);
    m->Stunned(1.0f, true);
    EXPECT_EQ(log.Count("EMOJI MANAGER NOT FOUND"), 1) << "no effect asked, no look-up";
}

TEST_F(ImpactTest, AStunnedMoverHitHardStaysLimpUntilTheStunEnds) {
    m->Stunned(2.0f, true);
    Hit(30.0f);
    EXPECT_TRUE(m->isRagdoll);
    w.Seconds(1.9f);
    EXPECT_TRUE(m->isRagdoll) << "the ground check does not run while stunned";
    // The stun ends at 2 s, and the rest of the wait gives the ground check time to bring the
    // mover back up.
    w.Seconds(3.0f);
    EXPECT_FALSE(m->isRagdoll);
}

TEST_F(ImpactTest, WhileStunnedNothingButTheCorrectionRuns) {
    // The stick is pushed before the stun, so the mover would start walking if its input were
    // still read.
    w.Stick(1, 0);
    m->Stunned(1.0f, true);
    const eng::Quaternion root = m->PartJoint(PartIndex::Root)->targetRotation;
    // 0.4 s, well inside the 1 s stun.
    w.Steps(20);
    EXPECT_FALSE(m->WalkForward) << "no movement";
    EXPECT_TRUE(m->PartJoint(PartIndex::Root)->targetRotation.ExactlyEquals(root)) << "no turning";
}
