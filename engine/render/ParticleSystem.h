#pragma once
/// CPU-simulated particles drawn as camera-facing billboards. The system simulates on the game
/// clock (scaled frame time) after every other component's Update and before LateUpdate, so game
/// code that edits the buffer in LateUpdate sees this frame's particles. It simulates headless
/// too; only drawing needs the renderer.
///
/// Settings are grouped in modules as plain records (`main`, `emission`, `shape`, ...), every
/// field with its construction default; scenes set them by name.
///
/// Simulation space: in Local space particle positions and velocities are relative to the
/// object's position and rotation (they move with it; scale does not stretch them); in World
/// space they stay where they were emitted.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"

namespace eng {

/// A value that is either constant (min == max) or random between two constants per sample.
struct MinMaxCurve {
    float min = 0.0f;
    float max = 0.0f;
    MinMaxCurve() = default;
    MinMaxCurve(float constant) : min(constant), max(constant) {}  // NOLINT: a constant reads as a curve
    MinMaxCurve(float lo, float hi) : min(lo), max(hi) {}
    float Sample(RandomStream& random) const { return min == max ? min : random.Range(min, max); }
    float constant() const { return max; }
};

/// A colour that is constant, random between two colours, or picked from a palette (when the
/// palette is not empty).
struct MinMaxGradient {
    Color colorMin = Color::White();
    Color colorMax = Color::White();
    std::vector<Color> palette;
    MinMaxGradient() = default;
    MinMaxGradient(Color c) : colorMin(c), colorMax(c) {}  // NOLINT: a colour reads as a gradient
    MinMaxGradient(Color a, Color b) : colorMin(a), colorMax(b) {}
    Color Sample(RandomStream& random) const;
};

/// Three-point linear curve over a particle's life (0 at birth, 0.5, 1 at death).
struct ParticleCurve {
    float start = 1.0f;
    float middle = 1.0f;
    float end = 1.0f;
    float Evaluate(float t) const;
};

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
/// What happens to the object once a system has finished (stopped and every particle gone).
enum class ParticleSystemStopAction { None = 0, Disable = 1, Destroy = 2 };
enum class ParticleSystemShapeType {
    Sphere = 0,      ///< from inside a sphere of `radius`, outwards
    Hemisphere = 1,  ///< the half sphere towards +z
    Cone = 2,        ///< from a disc of `radius` at the origin, within `angle` of +z
    Box = 3,         ///< from inside a box of size `scale`, along +z
    Circle = 4,      ///< from a disc of `radius` in the xy plane, outwards in that plane
    Point = 5,       ///< from the origin, in random directions
};
/// Look of one particle.
enum class ParticleShape {
    SoftCircle = 0,  ///< round with a soft edge: dust, smoke, glow
    Circle = 1,      ///< round with a crisp edge
    Square = 2,      ///< confetti
    Star = 3,        ///< four-pointed sparkle
    Coin = 4,        ///< gold disc with rim and highlight (the colour tints it)
    Ring = 5,        ///< hollow circle: shock rings
};
enum class ParticleBlend { Alpha = 0, Additive = 1 };

struct ParticleMainModule {
    float duration = 5.0f;  ///< seconds of one emission cycle
    bool looping = true;
    MinMaxCurve startDelay = 0.0f;      ///< seconds from Play to the first emission
    MinMaxCurve startLifetime = 5.0f;   ///< seconds
    MinMaxCurve startSpeed = 5.0f;      ///< metres per second along the shape's direction
    MinMaxCurve startSize = 1.0f;       ///< metres across
    MinMaxCurve startRotation = 0.0f;   ///< degrees about the view axis
    MinMaxGradient startColor;
    float gravityModifier = 0.0f;       ///< share of gravity (9.81 m/s^2 down) applied
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1.0f;       ///< multiplier of the frame time
    bool useUnscaledTime = false;       ///< simulate on real time (effects behind menus)
    bool playOnAwake = true;            ///< play whenever the object becomes active
    int32_t maxParticles = 1000;        ///< live particles at most; emission waits below it
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    int32_t randomSeed = 0;             ///< non-zero: every Play starts from this seed; 0: a seed of its own
};

struct ParticleBurst {
    float time = 0.0f;             ///< seconds into the cycle
    int32_t count = 30;            ///< particles per burst
    int32_t cycleCount = 1;        ///< repetitions per cycle; 0 repeats through the cycle
    float repeatInterval = 0.01f;  ///< seconds between repetitions
    float probability = 1.0f;      ///< 0..1 chance that a repetition fires
};

struct ParticleEmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime = 10.0f;     ///< particles per second
    MinMaxCurve rateOverDistance = 0.0f;  ///< particles per metre the object moves
    std::vector<ParticleBurst> bursts;
};

struct ParticleShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25.0f;          ///< degrees, cone half-angle (0..90)
    float radius = 1.0f;          ///< metres
    float radiusThickness = 1.0f; ///< 0 emits from the surface/rim only, 1 from the whole volume
    float arc = 360.0f;           ///< degrees of the circle/cone used
    Vector3 position;             ///< offset of the shape from the object
    Vector3 rotation;             ///< Euler degrees of the shape relative to the object
    Vector3 scale = Vector3::One();  ///< box size in metres
    float randomDirectionAmount = 0.0f;  ///< 0..1 blend of the direction towards a random one
};

struct ParticleForceModule {
    bool enabled = false;
    Vector3 force;       ///< metres per second squared, in the simulation space
    float drag = 0.0f;   ///< per second: the share of velocity lost each second (0..10)
};

/// A horizontal floor the particles bounce on and come to rest on (coins on the ground).
struct ParticleCollisionModule {
    bool enabled = false;
    float planeOffset = 0.0f;  ///< metres: the floor's height relative to the system's position
    float bounce = 0.3f;       ///< 0..1 share of the vertical speed kept by a bounce
    float friction = 0.4f;     ///< 0..1 share of the horizontal speed lost per bounce
};

struct ParticleSizeOverLifetimeModule {
    bool enabled = false;
    ParticleCurve size;  ///< multiplier of the start size
};

struct ParticleColorOverLifetimeModule {
    bool enabled = false;
    Color start = Color::White();             ///< multiplier at birth
    Color end = Color(1.0f, 1.0f, 1.0f, 0.0f);  ///< multiplier at death (fades out by default)
};

struct ParticleRotationOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve angularVelocity = 45.0f;  ///< degrees per second
};

struct ParticleRenderModule {
    ParticleShape shape = ParticleShape::SoftCircle;
    ParticleBlend blend = ParticleBlend::Alpha;
};

/// One particle as GetParticles and SetParticles exchange it.
struct Particle {
    Vector3 position;             ///< in the system's simulation space
    Vector3 velocity;             ///< metres per second, same space
    float remainingLifetime = 0;  ///< seconds; 0 or less removes the particle
    float startLifetime = 0;      ///< seconds
    float startSize = 1;          ///< metres
    Color startColor = Color::White();
    float rotation = 0;           ///< degrees
    float angularVelocity = 0;    ///< degrees per second
    uint32_t randomSeed = 0;
    /// 0 at birth, 1 at death.
    float NormalizedAge() const;
};

class ParticleSystem : public Component {
public:
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleForceModule forceOverLifetime;
    ParticleCollisionModule collision;
    ParticleSizeOverLifetimeModule sizeOverLifetime;
    ParticleColorOverLifetimeModule colorOverLifetime;
    ParticleRotationOverLifetimeModule rotationOverLifetime;
    ParticleRenderModule render;

    /// Starts emitting from the beginning of the cycle (or resumes when paused).
    void Play(bool withChildren = true);
    /// Stops emitting; with StopEmittingAndClear the live particles vanish too.
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    /// Freezes emission and particles until Play.
    void Pause(bool withChildren = true);
    /// Removes every live particle.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now (whether playing or not), up to maxParticles.
    void Emit(int count);

    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return paused_; }
    bool IsStopped() const { return !playing_ && !paused_; }
    /// Playing and inside the emission cycle (not after the duration of a one-shot).
    bool IsEmitting() const;
    /// Playing, or still has live particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    float time() const { return time_; }

    /// Copies up to buffer.size() live particles into `buffer`; returns how many were copied.
    int GetParticles(std::span<Particle> buffer) const;
    /// Replaces the contents of `out` with every live particle; returns their number.
    int GetParticles(std::vector<Particle>& out) const;
    /// Makes the first `size` entries (all when negative) the live particles, capped at
    /// maxParticles. Entries whose remainingLifetime is 0 or less are removed at once.
    void SetParticles(std::span<const Particle> particles, int size = -1);
    /// The live particles (read-only), oldest first.
    const std::vector<Particle>& particles() const { return particles_; }

    /// World position of a particle of this system.
    Vector3 WorldPosition(const Particle& p) const;
    /// Size and colour of a particle at its current age, after the lifetime modules.
    float CurrentSize(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;

    /// Advances the system by `dt` seconds (Update calls this with the frame time).
    void Step(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    /// After every ordinary component, so a frame's Update code sees the particles of the frame
    /// before, and LateUpdate code sees this frame's.
    int ExecutionOrder() const override { return 100000; }

    /// Every enabled system on an active object, in enabling order.
    static const std::vector<ParticleSystem*>& All();

private:
    void Restart();
    void EmitAt(int count, float age, float emitterBlend);
    void Spawn(float age, float emitterBlend);
    void StepParticles(float dt);
    void Collide();
    void Finish();
    template <class F>
    void ForEachInHierarchy(bool withChildren, F&& f);

    std::vector<Particle> particles_;
    RandomStream random_;
    bool seeded_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool finished_ = true;    ///< stop action already taken for the last run
    float time_ = 0.0f;       ///< seconds into the cycle
    float delayLeft_ = 0.0f;  ///< seconds until emission starts
    bool cycleDone_ = false;  ///< a one-shot passed its duration
    double rateCarry_ = 0.0;  ///< fractional particles owed by the rate over time
    double distanceCarry_ = 0.0;
    std::vector<int> burstCycles_;  ///< repetitions done this cycle, per burst
    Vector3 lastEmitterPosition_;
    Vector3 prevEmitterPosition_;   ///< position at the start of the current step
    bool hasLastPosition_ = false;
};

}  // namespace eng
