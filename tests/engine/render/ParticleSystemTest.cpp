/*
 * Drives particle systems with a synthetic clock and checks the number and state of their
 * particles after known spans of time. Make supplies a system that emits nothing by itself and
 * whose particles live 100 seconds, so unless a test changes that, a count shows what was emitted.
 * A typical test sets the emission, calls Play, advances the frames and reads the count; others
 * put particles in directly through Emit or SetParticles. Loops that make a system per case get
 * rid of it and run a frame before the next one.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"

using namespace eng;

namespace {

class ParticleTest : public ::testing::Test {
protected:
    // A system that lives long and emits only what the test asks for.
    ParticleSystem* Make(bool playOnAwake = true) {
        GameObject* g = GameObject::Create("Effect");
        // The batch lives until Make returns, so a system made with playOnAwake is already playing
        // when the caller gets it. Settings the caller changes afterwards, such as the rate, still
        // count because the first frame has not run yet.
        ActivationBatch batch;  // settings in place before it wakes
        auto* ps = g->AddComponent<ParticleSystem>();
        ps->main.startLifetime = 100.0f;
        ps->main.duration = 100.0f;
        ps->main.startSpeed = 0.0f;
        ps->main.playOnAwake = playOnAwake;
        ps->main.randomSeed = 7;
        ps->emission.rateOverTime = 0.0f;
        return ps;
    }
    Runtime runtime;  // synthetic clock, 1/60 s per frame
};

}  // namespace

TEST_F(ParticleTest, RateOverTimeEmitsThatManyParticlesPerSecond) {
    struct Case {
        float rate;
        double seconds;
        int expected;
    } cases[] = {{10, 1.0, 10}, {10, 2.5, 25}, {30, 1.0, 30}, {60, 0.5, 30}, {7.5f, 2.0, 15}, {0.5f, 3.0, 1}};
    // Fractions carry over between frames: at 10 per second a frame owes only a sixth of a
    // particle, so dropping the remainder would emit nothing. Only whole particles are born, so
    // 0.5 per second for 3 s gives 1.
    for (const Case& c : cases) {
        ParticleSystem* ps = Make(false);
        ps->emission.rateOverTime = c.rate;
        ps->Play();
        runtime.RunFor(c.seconds);
        EXPECT_EQ(ps->particleCount(), c.expected) << "rate " << c.rate << " for " << c.seconds << " s";
        Object::Destroy(ps->gameObject());
        runtime.Frame();
    }
}

TEST_F(ParticleTest, ParticlesDieWhenTheirLifetimeEnds) {
    ParticleSystem* ps = Make(false);
    ps->main.startLifetime = 0.5f;
    ps->emission.bursts = {ParticleBurst{0.0f, 5, 1, 0.01f, 1.0f}};
    ps->Play();
    runtime.Frame();
    ASSERT_EQ(ps->particleCount(), 5);
    for (const Particle& p : ps->particles()) {
        EXPECT_FLOAT_EQ(p.startLifetime, 0.5f);
        // The burst fires in the first frame and its particles age in that same frame, leaving 0.5
        // - 1/60 = 0.4833 s. The later checks bracket the end: 0.417 s is before it and 0.567 s
        // after it.
        EXPECT_NEAR(p.remainingLifetime, 0.5f - 1.0f / 60.0f, 1e-4f);
    }
    runtime.RunFor(0.4);
    EXPECT_EQ(ps->particleCount(), 5);
    runtime.RunFor(0.15);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, RateEmittedParticlesAgeFromTheirOwnBirth) {
    // At 10 per second over 1 s the particles were born 0.1 s apart; with a 0.35 s lifetime
    // three or four are alive at any moment, never more.
    ParticleSystem* ps = Make(false);
    ps->main.startLifetime = 0.35f;
    ps->emission.rateOverTime = 10.0f;
    ps->Play();
    for (int frame = 0; frame < 120; ++frame) {
        runtime.Frame();
        // The number of particles is steady only once the first ones have died, at about 0.1 +
        // 0.35 = 0.45 s. From then on 10 * 0.35 = 3.5 are alive on average, hence 3 or 4.
        if (Time::TimeSinceStart() > 0.5f) {
            EXPECT_GE(ps->particleCount(), 3);
            EXPECT_LE(ps->particleCount(), 4);
        }
        for (const Particle& p : ps->particles()) EXPECT_GT(p.remainingLifetime, 0.0f);
    }
}

TEST_F(ParticleTest, BurstsRepeatAndLoopWithTheCycle) {
    struct Case {
        const char* name;
        ParticleBurst burst;
        float duration;
        bool looping;
        double seconds;
        int expected;
    } cases[] = {
        {"single", {0.0f, 12, 1, 0.01f, 1.0f}, 5.0f, false, 1.0, 12},
        {"four cycles", {0.0f, 3, 4, 0.1f, 1.0f}, 5.0f, false, 1.0, 12},
        {"cycles cut by the duration", {0.0f, 2, 10, 0.25f, 1.0f}, 1.0f, false, 3.0, 8},
        {"later in the cycle", {0.5f, 4, 1, 0.01f, 1.0f}, 5.0f, false, 0.45, 0},
        {"looping", {0.0f, 5, 1, 0.01f, 1.0f}, 1.0f, true, 2.5, 15},
        {"never", {0.0f, 5, 3, 0.1f, 0.0f}, 5.0f, false, 1.0, 0},
    };
    // A burst is written as time, count, cycles, interval and probability. With 10 cycles of 2
    // every 0.25 s and a duration of 1 s, those at 0, 0.25, 0.5 and 0.75 fire and the one at 1.0
    // does not, so 8. The looping system starts cycles at 0, 1 and 2 s and emits 3 * 5 = 15.
    for (const Case& c : cases) {
        ParticleSystem* ps = Make(false);
        ps->main.duration = c.duration;
        ps->main.looping = c.looping;
        ps->emission.bursts = {c.burst};
        ps->Play();
        runtime.RunFor(c.seconds);
        EXPECT_EQ(ps->particleCount(), c.expected) << c.name;
        Object::Destroy(ps->gameObject());
        runtime.Frame();
    }
}

TEST_F(ParticleTest, OneShotStopsEmittingAfterItsDurationAndStopsPlayingWhenEmpty) {
    ParticleSystem* ps = Make(false);
    ps->main.duration = 1.0f;
    ps->main.looping = false;
    ps->main.startLifetime = 0.5f;
    ps->emission.rateOverTime = 20.0f;
    ps->Play();
    runtime.RunFor(0.9);
    EXPECT_TRUE(ps->IsEmitting());
    runtime.RunFor(0.2);
    // At 1.1 s the duration is over, but particles born just before 1.0 s live until 1.5 s, and
    // IsPlaying stays true until they are gone. A call to Stop is different: it makes IsPlaying
    // false at once, even with particles left.
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying());  // its last particles still live
    EXPECT_GT(ps->particleCount(), 0);
    runtime.RunFor(0.6);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsStopped());
}

TEST_F(ParticleTest, StopActionsRunOnceTheSystemHasFinished) {
    for (auto action : {ParticleSystemStopAction::Disable, ParticleSystemStopAction::Destroy}) {
        ParticleSystem* ps = Make(false);
        ps->main.duration = 0.2f;
        ps->main.looping = false;
        ps->main.startLifetime = 0.5f;
        ps->main.stopAction = action;
        ps->emission.bursts = {ParticleBurst{}};
        Handle<GameObject> object(ps->gameObject());
        runtime.Frames(10);
        EXPECT_TRUE(object->activeSelf()) << "a system that never played does not finish";
        ps->Play();
        // Emission ends at 0.2 s and the burst's particles die at 0.5 s. At 0.4 s the action must
        // therefore still wait, and at 0.6 s it must have run.
        runtime.RunFor(0.4);
        ASSERT_TRUE(object);
        EXPECT_TRUE(object->activeSelf());
        runtime.RunFor(0.2);
        if (action == ParticleSystemStopAction::Disable) {
            ASSERT_TRUE(object);
            EXPECT_FALSE(object->activeSelf());
            Object::Destroy(object.Get());
        } else {
            EXPECT_FALSE(object);
        }
        runtime.Frame();
    }
}

TEST_F(ParticleTest, StopKeepsOrClearsParticlesAndPlayStartsANewCycle) {
    ParticleSystem* ps = Make(false);
    ps->emission.rateOverTime = 10.0f;
    ps->Play();
    runtime.RunFor(1.0);
    ASSERT_EQ(ps->particleCount(), 10);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    runtime.RunFor(1.0);
    EXPECT_EQ(ps->particleCount(), 10) << "stopping ends emission, not the particles";
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    // Play after Stop begins a new cycle at time 0 but keeps living particles: 10 left over plus 5
    // from half a second make 15.
    EXPECT_FLOAT_EQ(ps->time(), 0.0f);
    runtime.RunFor(0.5);
    EXPECT_EQ(ps->particleCount(), 15);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    ps->Pause();
    runtime.RunFor(1.0);
    EXPECT_TRUE(ps->IsPaused());
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    runtime.RunFor(0.5);
    EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleTest, PlayAndStopReachChildSystems) {
    ParticleSystem* parent = Make(false);
    ParticleSystem* child = Make(false);
    child->transform()->SetParent(parent->transform());
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    parent->Stop(false);
    EXPECT_TRUE(child->IsPlaying());
    parent->Stop();
    EXPECT_FALSE(child->IsPlaying());
}

TEST_F(ParticleTest, EmissionFollowsGameTimeUnlessToldToUseRealTime) {
    ParticleSystem* scaled = Make();
    ParticleSystem* real = Make();
    scaled->emission.rateOverTime = 10.0f;
    real->emission.rateOverTime = 10.0f;
    real->main.useUnscaledTime = true;
    // 600 frames of 1/60 s are 10 real seconds and, at a scale of 0.01, 0.1 game seconds: 10 * 0.1
    // = 1 particle against 10 * 10 = 100. The scale is static state, so it is set back to 1 at the
    // end.
    Time::SetTimeScale(0.01f);
    runtime.Frames(600);  // ten real seconds, a tenth of a game second
    EXPECT_EQ(scaled->particleCount(), 1);
    EXPECT_EQ(real->particleCount(), 100);
    Time::SetTimeScale(1.0f);
}

TEST_F(ParticleTest, MaximumParticlesCapsEmission) {
    ParticleSystem* ps = Make();
    ps->main.maxParticles = 25;
    ps->emission.rateOverTime = 100.0f;
    // The burst alone asks for 40 and is cut to 25, after which the rate finds no room. Emit obeys
    // the same cap.
    ps->emission.bursts = {ParticleBurst{0.0f, 40, 1, 0.01f, 1.0f}};
    runtime.RunFor(1.0);
    EXPECT_EQ(ps->particleCount(), 25);
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 25);
}

TEST_F(ParticleTest, StartDelayHoldsBackTheFirstEmission) {
    ParticleSystem* ps = Make(false);
    ps->main.startDelay = 0.5f;
    ps->emission.rateOverTime = 10.0f;
    ps->Play();
    runtime.RunFor(0.45);
    EXPECT_EQ(ps->particleCount(), 0);
    // 1.5 s have passed in all, of which 0.5 s was delay, so 1.0 s of emission gives 10. Time
    // spent waiting is not made up afterwards.
    runtime.RunFor(1.05);
    EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleTest, DeactivatingClearsAndReactivatingPlaysOnAwakeAgain) {
    ParticleSystem* ps = Make();
    ps->emission.rateOverTime = 10.0f;
    runtime.RunFor(1.0);
    EXPECT_EQ(ps->particleCount(), 10);
    ps->gameObject()->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    ps->gameObject()->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    runtime.RunFor(0.5);
    EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleTest, BufferRoundTripKeepsEveryFieldAndHonoursTheSize) {
    ParticleSystem* ps = Make(false);
    // Ranges give the particles differing sizes and speeds, so fields swapped between entries
    // would show up in the comparison below. Emit works here although the system was never played.
    ps->main.startSize = MinMaxCurve(0.2f, 0.8f);
    ps->main.startSpeed = MinMaxCurve(1.0f, 2.0f);
    ps->Emit(6);
    std::vector<Particle> buffer;
    ASSERT_EQ(ps->GetParticles(buffer), 6);
    ASSERT_EQ(buffer.size(), 6u);
    for (size_t i = 0; i < buffer.size(); ++i) {
        buffer[i].position = Vector3(static_cast<float>(i), 1.0f, 2.0f);
        buffer[i].remainingLifetime = 3.0f + static_cast<float>(i);
    }
    // Collecting coin 2: the buffer shrinks by one and is written back.
    buffer.erase(buffer.begin() + 2);
    ps->SetParticles(buffer);
    std::vector<Particle> back;
    ASSERT_EQ(ps->GetParticles(back), 5);
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_TRUE(back[i].position.ExactlyEquals(buffer[i].position));
        EXPECT_EQ(back[i].remainingLifetime, buffer[i].remainingLifetime);
        EXPECT_EQ(back[i].startSize, buffer[i].startSize);
        EXPECT_TRUE(back[i].velocity.ExactlyEquals(buffer[i].velocity));
    }
    EXPECT_EQ(back[2].position.x, 3.0f);

    // A fixed-size buffer takes what fits; SetParticles with a size uses only that many.
    std::vector<Particle> small(3);
    EXPECT_EQ(ps->GetParticles(std::span<Particle>(small)), 3);
    EXPECT_EQ(small[1].position.x, 1.0f);
    ps->SetParticles(back, 2);
    EXPECT_EQ(ps->particleCount(), 2);
    // Entries without life left are gone, and no more than maxParticles are kept.
    back[0].remainingLifetime = 0.0f;
    ps->SetParticles(back);
    EXPECT_EQ(ps->particleCount(), 4);
    ps->main.maxParticles = 3;
    // The cap is applied to the first entries of the buffer before dead ones are dropped. With
    // maxParticles 3, entries 0, 1 and 2 are taken and entry 0 has no life left, so 2 remain;
    // dropping the dead first would have left 3.
    ps->SetParticles(back);
    EXPECT_EQ(ps->particleCount(), 2);
}

TEST_F(ParticleTest, WrittenParticlesAreSimulatedFromWhereTheyWereWritten) {
    ParticleSystem* ps = Make(false);
    Particle p;
    p.position = Vector3(0, 5, 0);
    p.velocity = Vector3(1, 0, 0);
    p.remainingLifetime = 1.0f;
    p.startLifetime = 2.0f;
    std::vector<Particle> one{p};
    ps->SetParticles(one);
    // Written particles are simulated although Play was never called. After 0.5 s, 0.5 s of a 2 s
    // lifetime remain, so the normalized age is 1 - 0.5 / 2 = 0.75. The remaining lifetime decides
    // death: 1.1 s is past 1.0.
    runtime.RunFor(0.5);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_NEAR(ps->particles()[0].position.x, 0.5f, 1e-3f);
    EXPECT_NEAR(ps->particles()[0].NormalizedAge(), 0.75f, 1e-3f);
    runtime.RunFor(0.6);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, LocalParticlesMoveWithTheObjectAndWorldParticlesStay) {
    for (auto space : {ParticleSystemSimulationSpace::Local, ParticleSystemSimulationSpace::World}) {
        ParticleSystem* ps = Make(false);
        ps->main.simulationSpace = space;
        // Without the shape a particle is born exactly at the object's position, which the
        // comparisons need.
        ps->shape.enabled = false;
        ps->transform()->SetPosition({1, 0, 0});
        ps->Emit(1);
        EXPECT_TRUE(ps->WorldPosition(ps->particles()[0]) == Vector3(1, 0, 0));
        ps->transform()->SetPosition({4, 2, 0});
        runtime.Frame();
        Vector3 expected = space == ParticleSystemSimulationSpace::Local ? Vector3(4, 2, 0) : Vector3(1, 0, 0);
        EXPECT_TRUE(ps->WorldPosition(ps->particles()[0]) == expected);
        Object::Destroy(ps->gameObject());
        runtime.Frame();
    }
}

TEST_F(ParticleTest, GravityDragAndTheFloorShapeTheFlight) {
    ParticleSystem* ps = Make(false);
    ps->main.gravityModifier = 1.0f;
    ps->shape.enabled = false;
    ps->transform()->SetPosition({0, 1, 0});
    ps->Emit(1);
    runtime.RunFor(0.25);
    // Refers into the system's own storage, so it is read before more frames run, which may move
    // or remove particles.
    const Particle& falling = ps->particles()[0];
    EXPECT_NEAR(falling.velocity.y, -9.81f * 0.25f, 0.05f);
    ps->collision.enabled = true;
    // The offset is relative to the object at y = 1, so the floor lies at 0.5. After 0.25 s the
    // particle has fallen about 0.5 * 9.81 * 0.0625 = 0.31, to 0.69, and is still above the floor
    // when collision is switched on.
    ps->collision.planeOffset = -0.5f;
    runtime.RunFor(2.0);
    EXPECT_NEAR(ps->WorldPosition(ps->particles()[0]).y, 0.5f, 1e-4f) << "rests on the floor";
}

TEST_F(ParticleTest, SizeAndColourFollowTheirLifetimeCurves) {
    ParticleSystem* ps = Make(false);
    ps->main.startSize = 2.0f;
    ps->main.startColor = Color(1, 0.5f, 0, 1);
    ps->sizeOverLifetime.enabled = true;
    // The values are spread evenly over the life: 0 at birth, 1 halfway, 0.5 at the end. With 0.75
    // s of 1 s remaining the age is 0.25, the curve gives 0.5 and the size is 2 * 0.5 = 1. The
    // default colour curve fades alpha from 1 to 0 and leaves green alone.
    ps->sizeOverLifetime.size = {0.0f, 1.0f, 0.5f};
    ps->colorOverLifetime.enabled = true;
    Particle p;
    p.startSize = 2.0f;
    p.startColor = Color(1, 0.5f, 0, 1);
    p.startLifetime = 1.0f;
    for (auto [remaining, size, alpha] : {std::tuple{1.0f, 0.0f, 1.0f}, {0.75f, 1.0f, 0.75f}, {0.5f, 2.0f, 0.5f},
                                          {0.0f, 1.0f, 0.0f}}) {
        p.remainingLifetime = remaining;
        EXPECT_NEAR(ps->CurrentSize(p), size, 1e-5f);
        EXPECT_NEAR(ps->CurrentColor(p).a, alpha, 1e-5f);
        EXPECT_NEAR(ps->CurrentColor(p).g, 0.5f, 1e-5f);
    }
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
    auto run = [&] {
        ParticleSystem* ps = Make(false);
        ApplyParticlePreset(*ps, ParticlePreset::Confetti);
        ps->main.randomSeed = 42;
        ps->Play();
        runtime.RunFor(0.5);
        std::vector<Particle> out;
        ps->GetParticles(out);
        Object::Destroy(ps->gameObject());
        runtime.Frame();
        return out;
    };
    std::vector<Particle> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    // Keeps two empty or tiny runs from counting as equal.
    ASSERT_GT(a.size(), 50u);
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i].position.ExactlyEquals(b[i].position));
}

TEST_F(ParticleTest, PresetEffectsEmitWhatTheirNamesPromise) {
    struct Case {
        ParticlePreset preset;
        bool playsOnAwake;
        bool looping;
    } cases[] = {
        {ParticlePreset::Dust, true, true},          {ParticlePreset::Sparkles, false, false},
        {ParticlePreset::Confetti, false, false},    {ParticlePreset::BoxPoof, true, false},
        {ParticlePreset::CoinBurst, true, false},    {ParticlePreset::CoinSparkle, false, false},
        {ParticlePreset::Smoke, true, true},
    };
    for (const Case& c : cases) {
        GameObject* g = CreateParticleEffect(c.preset);
        auto* ps = g->GetComponent<ParticleSystem>();
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(g->name(), ParticlePresetName(c.preset));
        // Checked before the Play below, which would start every effect and hide a wrong
        // playOnAwake.
        EXPECT_EQ(ps->IsPlaying(), c.playsOnAwake) << g->name();
        EXPECT_EQ(ps->main.looping, c.looping) << g->name();
        ps->Play();
        runtime.RunFor(0.3);
        EXPECT_GT(ps->particleCount(), 0) << g->name();
        ParticlePreset parsed{};
        EXPECT_TRUE(ParseParticlePreset(g->name(), parsed));
        EXPECT_EQ(parsed, c.preset);
        Object::Destroy(g);
        runtime.Frame();
    }
}
