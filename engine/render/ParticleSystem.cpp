/*
 * Simulates particles on the CPU. Update scales the frame time and hands it to Step, which first
 * moves, collides and removes the living particles, then emits those that came due during the
 * frame. Rates, bursts, distance and Emit all go through EmitAt, which keeps the cap, into Spawn,
 * which samples the modules. Newborns get an age within the frame, so spacing depends little on
 * frame rate. Play, Stop and Pause change state that the next Step acts on; Step takes the stop
 * action once a run has ended and its last particle is gone.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/LiveList.h"

namespace eng {

namespace {

// A function-local static is built on first use, so the list exists whichever static initialiser
// asks for it first.
LiveList<ParticleSystem>& Live() {
    static LiveList<ParticleSystem> list;
    return list;
}

// Systems without an authored seed draw theirs from this stream, so emitting particles never
// shifts the game's own random numbers.
RandomStream& SeedStream() {
    // The fixed seed makes systems without an authored seed get the same seeds in every process,
    // provided they ask in the same order.
    static RandomStream seeds(0x5EEDu);
    return seeds;
}

constexpr float kGravity = 9.81f;
// Counts that land a hair under a whole number through float sums still emit on time.
constexpr double kCountSlack = 1e-6;
// Keeps a cycle from having zero length, which would stall the walk through the frame in Step and
// make its fmod divide by zero.
constexpr float kMinDuration = 0.01f;
// A burst that repeats without limit ends only when its next time passes the piece or the cycle,
// so that time has to advance on each repetition.
constexpr float kMinRepeatInterval = 0.001f;

}  // namespace

// A palette takes precedence over the two colours. The index must stay below the palette size, so
// this relies on Range leaving out its upper bound. A constant colour draws no random number, so
// switching between the forms shifts every later draw of a seeded effect.
Color MinMaxGradient::Sample(RandomStream& random) const {
    if (!palette.empty()) return palette[static_cast<size_t>(random.Range(0, static_cast<int>(palette.size())))];
    if (colorMin == colorMax) return colorMin;
    return Color::Lerp(colorMin, colorMax, random.Value());
}

// Each half of the life is its own straight line: t = 0.75 becomes 0.75 * 2 - 1 = 0.5, halfway
// from middle to end.
float ParticleCurve::Evaluate(float t) const {
    t = Mathf::Clamp01(t);
    return t < 0.5f ? Mathf::LerpUnclamped(start, middle, t * 2.0f) : Mathf::LerpUnclamped(middle, end, t * 2.0f - 1.0f);
}

// With a start lifetime of 2 s and 0.5 s remaining this gives 1 - 0.25 = 0.75. A lifetime of zero
// counts as fully aged, which also avoids the division.
float Particle::NormalizedAge() const {
    if (startLifetime <= 0.0f) return 1.0f;
    return Mathf::Clamp01(1.0f - remainingLifetime / startLifetime);
}

const std::vector<ParticleSystem*>& ParticleSystem::All() { return Live().items(); }

template <class F>
void ParticleSystem::ForEachInHierarchy(bool withChildren, F&& f) {
    f(*this);
    if (!withChildren) return;
    // The list can hold this system too; it is skipped because f has already run on it.
    for (ParticleSystem* child : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (child != this) f(*child);
}

// Seeds at most once. Step calls this as well, so a system stepped by hand before it wakes still
// gets its seed.
void ParticleSystem::Awake() {
    if (!seeded_) {
        random_.Seed(main.randomSeed != 0 ? static_cast<uint32_t>(main.randomSeed) : SeedStream().NextU32());
        seeded_ = true;
    }
}

void ParticleSystem::OnEnable() {
    Live().Add(this);
    // Children are left out because each one follows its own playOnAwake when it is enabled.
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Live().Remove(this);
    // A deactivated effect is gone, not frozen: it starts afresh when shown again.
    playing_ = false;
    paused_ = false;
    particles_.clear();
}

// Resets the run but leaves living particles alone, so a replay can overlap the tail of the
// previous run. Seeding must come before the start delay is sampled, or that first draw would
// differ between plays.
void ParticleSystem::Restart() {
    // An authored seed makes every play of the effect the same.
    if (main.randomSeed != 0) {
        random_.Seed(static_cast<uint32_t>(main.randomSeed));
        // Without this, a later Awake would seed again and rewind a stream that has already been
        // drawn from.
        seeded_ = true;
    }
    playing_ = true;
    paused_ = false;
    finished_ = false;
    time_ = 0.0f;
    cycleDone_ = false;
    delayLeft_ = std::max(0.0f, main.startDelay.Sample(random_));
    rateCarry_ = 0.0;
    distanceCarry_ = 0.0;
    burstCycles_.assign(emission.bursts.size(), 0);
    // Makes the first Step use the present position as its starting point, so a move made between
    // runs leaves no trail and earns no distance particles.
    hasLastPosition_ = false;
}

// A paused run resumes where it was, a stopped system restarts, and one already playing is left
// untouched. A system paused while stopped loses the pause and then restarts.
void ParticleSystem::Play(bool withChildren) {
    ForEachInHierarchy(withChildren, [](ParticleSystem& ps) {
        if (ps.paused_) {
            ps.paused_ = false;
            if (ps.playing_) return;
        }
        if (!ps.playing_) ps.Restart();
    });
}

// Clearing the pause matters: Step returns early while paused, so the remaining particles would
// otherwise never age out and the stop action would never come.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForEachInHierarchy(withChildren, [behavior](ParticleSystem& ps) {
        ps.playing_ = false;
        ps.paused_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEachInHierarchy(withChildren, [](ParticleSystem& ps) { ps.paused_ = true; });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachInHierarchy(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

bool ParticleSystem::IsEmitting() const { return IsPlaying() && !cycleDone_; }

void ParticleSystem::Emit(int count) {
    prevEmitterPosition_ = transform()->position();
    EmitAt(count, 0.0f, 1.0f);
}

// The cap is tested before each spawn: with 990 of 1000 alive, a burst of 30 adds 10. A negative
// maxParticles counts as zero.
void ParticleSystem::EmitAt(int count, float age, float emitterBlend) {
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(0, main.maxParticles); ++i)
        Spawn(age, emitterBlend);
}

// Builds position and direction in the shape's space, turns them into the object's space, and for
// World simulation into world space. `age` is how long ago within the frame the particle was due;
// `emitterBlend` is where the object was then, 0 at the start of the step and 1 now. The order of
// the random draws is part of what an authored seed reproduces, so moving one changes the effect.
void ParticleSystem::Spawn(float age, float emitterBlend) {
    Vector3 pos, dir = Vector3::Forward();
    const float arc = Mathf::Clamp(shape.arc, 0.0f, 360.0f) * Mathf::Deg2Rad;
    const float thick = Mathf::Clamp01(shape.radiusThickness);
    if (shape.enabled) {
        switch (shape.shapeType) {
            case ParticleSystemShapeType::Sphere:
            case ParticleSystemShapeType::Hemisphere: {
                dir = random_.OnUnitSphere();
                // Mirroring the lower half needs no second draw and keeps the directions evenly
                // spread.
                if (shape.shapeType == ParticleSystemShapeType::Hemisphere && dir.z < 0.0f) dir.z = -dir.z;
                // The cube root spreads points evenly through the volume.
                float r = shape.radius * Mathf::LerpUnclamped(1.0f, std::cbrt(random_.Value()), thick);
                pos = dir * r;
                break;
            }
            case ParticleSystemShapeType::Cone: {
                float a = random_.Value() * arc;
                float half = Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad;
                float radial;  // 0 at the axis, 1 at the rim
                if (shape.radius > 1e-4f) {
                    // The square root spreads points evenly over the disc: a quarter of the draws
                    // fall within half the radius, which holds a quarter of the area. A thickness
                    // of 0 leaves the rim alone.
                    radial = Mathf::LerpUnclamped(1.0f, std::sqrt(random_.Value()), thick);
                    pos = Vector3(std::cos(a), std::sin(a), 0.0f) * (radial * shape.radius);
                } else {
                    // With practically no disc, the position stays at the origin but a virtual
                    // distance is still drawn, so the directions fill the cone.
                    radial = std::sqrt(random_.Value());
                }
                // Directions fan out with the distance from the axis, as from a lens.
                float tilt = half * radial;
                dir = Vector3(std::cos(a) * std::sin(tilt), std::sin(a) * std::sin(tilt), std::cos(tilt));
                break;
            }
            case ParticleSystemShapeType::Box:
                pos = Vector3((random_.Value() - 0.5f) * shape.scale.x, (random_.Value() - 0.5f) * shape.scale.y,
                              (random_.Value() - 0.5f) * shape.scale.z);
                dir = Vector3::Forward();
                break;
            case ParticleSystemShapeType::Circle: {
                float a = random_.Value() * arc;
                Vector3 radialDir(std::cos(a), std::sin(a), 0.0f);
                pos = radialDir * (shape.radius * Mathf::LerpUnclamped(1.0f, std::sqrt(random_.Value()), thick));
                dir = radialDir;
                break;
            }
            case ParticleSystemShapeType::Point:
                dir = random_.OnUnitSphere();
                break;
        }
        if (shape.randomDirectionAmount > 0.0f)
            dir = Vector3::Slerp(dir, random_.OnUnitSphere(), Mathf::Clamp01(shape.randomDirectionAmount)).Normalized();
        Quaternion shapeRot = Quaternion::Euler(shape.rotation);
        pos = shape.position + shapeRot * pos;
        dir = shapeRot * dir;
    }

    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        const Transform* t = transform();
        Quaternion rot = t->rotation().Normalized();
        // Emitting along the path the object took this frame keeps trails smooth when it moves fast.
        Vector3 origin = Vector3::LerpUnclamped(prevEmitterPosition_, t->position(), emitterBlend);
        pos = origin + rot * pos;
        dir = rot * dir;
    }

    Particle p;
    p.startLifetime = std::max(0.0f, main.startLifetime.Sample(random_));
    p.remainingLifetime = p.startLifetime - age;
    // A particle whose whole life fits between its due time and the frame's end is never added,
    // though its draws so far are spent.
    if (p.remainingLifetime <= 0.0f) return;
    p.velocity = dir * main.startSpeed.Sample(random_);
    // Catches up the part of the frame since birth in a straight line; gravity, force and drag
    // begin with the next step.
    p.position = pos + p.velocity * age;
    p.startSize = main.startSize.Sample(random_);
    p.startColor = main.startColor.Sample(random_);
    p.rotation = main.startRotation.Sample(random_);
    p.angularVelocity = rotationOverLifetime.enabled ? rotationOverLifetime.angularVelocity.Sample(random_) : 0.0f;
    p.randomSeed = random_.NextU32();
    particles_.push_back(p);
}

// Velocity is updated before position, so a particle moves with this step's speed.
void ParticleSystem::StepParticles(float dt) {
    Vector3 accel = Vector3(0.0f, -kGravity * main.gravityModifier, 0.0f);
    // Local velocities turn with the object, so world-down is turned the opposite way to keep
    // particles falling downwards when the object is tilted.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local)
        accel = Quaternion::Inverse(transform()->rotation().Normalized()) * accel;
    if (forceOverLifetime.enabled) accel += forceOverLifetime.force;
    // The clamp stops strong drag from reversing the motion in a long frame: drag 2 over 0.1 s
    // keeps 0.8, while drag 10 over 0.2 s would give -1 and keeps 0.
    const float keep = forceOverLifetime.enabled ? std::max(0.0f, 1.0f - forceOverLifetime.drag * dt) : 1.0f;
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        p.velocity = (p.velocity + accel * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    if (collision.enabled) Collide();
    // Order is kept: indices the game read this frame stay meaningful among the survivors.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
}

// Works in world space because the floor is horizontal there even if the object is tilted; local
// particles are converted and written back only when they have sunk below it. The floor follows
// the object's height.
void ParticleSystem::Collide() {
    const Transform* t = transform();
    const Vector3 origin = t->position();
    const float floorY = origin.y + collision.planeOffset;
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    const Quaternion rot = t->rotation().Normalized();
    const Quaternion inv = Quaternion::Inverse(rot);
    const float bounce = Mathf::Clamp01(collision.bounce), keep = 1.0f - Mathf::Clamp01(collision.friction);
    for (Particle& p : particles_) {
        Vector3 pos = local ? origin + rot * p.position : p.position;
        if (pos.y >= floorY) continue;
        Vector3 vel = local ? rot * p.velocity : p.velocity;
        pos.y = floorY;
        // Slow impacts come to rest instead of bouncing for ever in tiny hops.
        vel.y = vel.y < -0.5f ? -vel.y * bounce : 0.0f;
        vel.x *= keep;
        vel.z *= keep;
        p.position = local ? inv * (pos - origin) : pos;
        p.velocity = local ? inv * vel : vel;
    }
}

void ParticleSystem::Step(float dt) {
    if (paused_ || dt < 0.0f) return;
    if (!seeded_) Awake();
    const Vector3 here = transform()->position();
    prevEmitterPosition_ = hasLastPosition_ ? lastEmitterPosition_ : here;
    // Has to run before emission: newborns already carry their age for this frame and would
    // otherwise be advanced twice.
    StepParticles(dt);

    if (playing_ && !cycleDone_) {
        float span = dt;
        if (delayLeft_ > 0.0f) {
            float use = std::min(delayLeft_, span);
            delayLeft_ -= use;
            span -= use;
        }
        const float duration = std::max(main.duration, kMinDuration);
        float t0 = time_;
        // Walk the frame in pieces that end at the cycle's end, so a frame that crosses it
        // finishes the old cycle's bursts before the new cycle's begin.
        // A frame of any length ends within a bounded number of cycles.
        for (int guard = 0; span > 0.0f && emission.enabled && guard < 10000; ++guard) {
            // With a duration of 5 s, a frame of 0.3 s starting at 4.9 s splits into 0.1 s that
            // ends the cycle and 0.2 s of the next one.
            const bool reachesEnd = t0 + span >= duration;
            const float segEnd = reachesEnd ? duration : t0 + span;
            const float seg = reachesEnd ? duration - t0 : span;
            const float afterSeg = reachesEnd ? std::max(0.0f, span - seg) : 0.0f;  // frame time left after it
            auto blendAt = [&](float age) { return dt > 0.0f ? 1.0f - age / dt : 1.0f; };

            const float rate = std::max(0.0f, emission.rateOverTime.Sample(random_));
            if (rate > 0.0f) {
                const double before = rateCarry_;
                // At 10 per second with 0.4 carried over, a piece of 0.1 s owes 1.4: one particle,
                // due 0.06 s into the piece, and 0.4 carried on.
                const double owed = before + static_cast<double>(rate) * seg;
                const int n = static_cast<int>(std::floor(owed + kCountSlack));
                rateCarry_ = std::max(0.0, owed - n);
                for (int j = 1; j <= n; ++j) {
                    // The j-th whole particle came due when the running count crossed j.
                    float te = t0 + static_cast<float>((j - before) / rate);
                    // Counted to the end of the frame, not of the piece, since the particle also
                    // lives through the time left after it.
                    float age = std::max(0.0f, segEnd - te) + afterSeg;
                    EmitAt(1, age, blendAt(age));
                }
            }
            for (size_t b = 0; b < emission.bursts.size(); ++b) {
                const ParticleBurst& burst = emission.bursts[b];
                if (burstCycles_.size() < emission.bursts.size()) burstCycles_.resize(emission.bursts.size(), 0);
                int& done = burstCycles_[b];
                const float interval = std::max(burst.repeatInterval, kMinRepeatInterval);
                while (burst.cycleCount <= 0 || done < burst.cycleCount) {
                    float tb = burst.time + static_cast<float>(done) * interval;
                    if (tb >= duration || tb > segEnd) break;
                    // Counted before the chance is rolled, so a repetition that fails is used up
                    // and not tried again.
                    ++done;
                    if (burst.probability >= 1.0f || random_.Value() < burst.probability) {
                        float age = std::max(0.0f, segEnd - tb) + afterSeg;
                        EmitAt(std::max(0, burst.count), age, blendAt(age));
                    }
                }
            }
            span = afterSeg;
            t0 = segEnd;
            if (t0 >= duration) {
                if (main.looping) {
                    t0 = 0.0f;
                    std::fill(burstCycles_.begin(), burstCycles_.end(), 0);
                } else {
                    cycleDone_ = true;
                    break;
                }
            }
        }
        // With emission off the loop above does not run, but the clock still advances so that a
        // one-shot reaches its end and can finish.
        if (!emission.enabled) {
            t0 += span;
            if (t0 >= duration) {
                if (main.looping) t0 = std::fmod(t0, duration);
                else cycleDone_ = true;
            }
        }
        time_ = std::min(t0, duration);

        const float perMetre = std::max(0.0f, emission.rateOverDistance.Sample(random_));
        if (perMetre > 0.0f && emission.enabled && delayLeft_ <= 0.0f && hasLastPosition_) {
            // At 2 per metre, moving 1.6 m with 0.1 carried over owes 3.3: three particles at
            // 0.25, 0.5 and 0.75 of the way, and 0.3 carried on.
            const double owed = distanceCarry_ + static_cast<double>(perMetre) * Vector3::Distance(here, prevEmitterPosition_);
            const int n = static_cast<int>(std::floor(owed + kCountSlack));
            distanceCarry_ = std::max(0.0, owed - n);
            for (int j = 1; j <= n; ++j) {
                float blend = static_cast<float>(j) / static_cast<float>(n + 1);
                EmitAt(1, (1.0f - blend) * dt, blend);
            }
        }
    }
    lastEmitterPosition_ = here;
    hasLastPosition_ = true;

    // A one-shot counts as playing until its last particle is gone; a looping system never sets
    // cycleDone_ and goes on until stopped.
    if (playing_ && cycleDone_ && particles_.empty()) playing_ = false;
    // Also reached after Stop, once the particles are gone. finished_ starts true, so a system
    // that was never played takes no stop action.
    if (!playing_ && particles_.empty() && !finished_) Finish();
}

void ParticleSystem::Finish() {
    finished_ = true;
    switch (main.stopAction) {
        case ParticleSystemStopAction::None: break;
        case ParticleSystemStopAction::Disable: gameObject()->SetActive(false); break;
        case ParticleSystemStopAction::Destroy: Object::Destroy(gameObject()); break;
    }
}

// A negative simulation speed is treated as zero, since Step ignores negative time.
void ParticleSystem::Update() {
    float dt = main.useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    Step(dt * std::max(0.0f, main.simulationSpeed));
}

int ParticleSystem::GetParticles(std::span<Particle> buffer) const {
    size_t n = std::min(buffer.size(), particles_.size());
    std::copy_n(particles_.begin(), n, buffer.begin());
    return static_cast<int>(n);
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = particles_;
    return static_cast<int>(out.size());
}

// `source` must not view this system's own particles(), because assign may not read from the
// vector it is replacing. The cap is applied before dead entries are removed, so those use up room
// within it.
void ParticleSystem::SetParticles(std::span<const Particle> source, int size) {
    size_t n = size < 0 ? source.size() : std::min(source.size(), static_cast<size_t>(size));
    n = std::min(n, static_cast<size_t>(std::max(0, main.maxParticles)));
    particles_.assign(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(n));
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
}

// The object's scale is left out, as in Spawn and Collide, so all three agree on where a local
// particle is.
Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) return p.position;
    const Transform* t = transform();
    return t->position() + t->rotation().Normalized() * p.position;
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    float s = p.startSize;
    if (sizeOverLifetime.enabled) s *= sizeOverLifetime.size.Evaluate(p.NormalizedAge());
    // Curve values may be negative; the size drawn may not.
    return std::max(0.0f, s);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    if (!colorOverLifetime.enabled) return p.startColor;
    return p.startColor * Color::Lerp(colorOverLifetime.start, colorOverLifetime.end, p.NormalizedAge());
}

}  // namespace eng
