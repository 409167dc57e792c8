/*
 * Configures a particle system as one of seven fixed looks and can build a game object around it.
 * CreateParticleEffect makes the object and passes its new component to ApplyParticlePreset, which
 * resets the modules and then runs one recipe function. The recipes write only the settings they
 * care about, so they depend on that reset having happened first. A single name table serves
 * parsing, printing and the names of created objects. Dust and smoke loop; the other looks play
 * through once.
 */
#include "engine/render/ParticlePresets.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {

// Searched in both directions, by name and by value. A new preset needs an entry here, a larger
// array size and a case in ApplyParticlePreset.
constexpr std::array<std::pair<const char*, ParticlePreset>, 7> kNames = {{
    {"Dust", ParticlePreset::Dust},
    {"Sparkles", ParticlePreset::Sparkles},
    {"Confetti", ParticlePreset::Confetti},
    {"BoxPoof", ParticlePreset::BoxPoof},
    {"CoinBurst", ParticlePreset::CoinBurst},
    {"CoinSparkle", ParticlePreset::CoinSparkle},
    {"Smoke", ParticlePreset::Smoke},
}};

// Shapes point along +z; these turn them to face up.
const Vector3 kUp(-90.0f, 0.0f, 0.0f);

ParticleBurst Burst(float time, int count) {
    ParticleBurst b;
    b.time = time;
    b.count = count;
    return b;
}

// A looping trickle of soft puffs. At 10 per second and at most 0.75 s of life, about 8 are alive
// at once, far below the cap of 200.
void Dust(ParticleSystem& ps) {
    ps.main.duration = 1.0f;
    ps.main.looping = true;
    ps.main.startLifetime = {0.45f, 0.75f};
    ps.main.startSpeed = {0.3f, 0.9f};
    ps.main.startSize = 0.5f;
    ps.main.startRotation = {0.0f, 360.0f};
    ps.main.startColor = {Color(0.86f, 0.80f, 0.70f, 0.55f), Color(0.94f, 0.90f, 0.82f, 0.45f)};
    // Slightly negative, so the puffs drift upwards instead of settling.
    ps.main.gravityModifier = -0.03f;
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.main.maxParticles = 200;
    ps.emission.rateOverTime = 10.0f;
    ps.shape.shapeType = ParticleSystemShapeType::Cone;
    ps.shape.angle = 40.0f;
    ps.shape.radius = 0.15f;
    ps.shape.rotation = kUp;
    ps.forceOverLifetime.enabled = true;
    ps.forceOverLifetime.drag = 2.5f;
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = {0.5f, 1.0f, 1.3f};
    ps.colorOverLifetime.enabled = true;
    ps.render.shape = ParticleShape::SoftCircle;
}

// Shared by two presets that differ in colours, count and scale. Scale affects speed, size and
// emitter radius but not lifetime or drag: at 0.6 the speed range is 0.72 to 1.8 and the radius
// 0.12. Play-on-awake is off, so the effect has to be started explicitly.
void Sparkles(ParticleSystem& ps, Color a, Color b, int count, float scale) {
    ps.main.duration = 0.6f;
    ps.main.looping = false;
    ps.main.playOnAwake = false;
    ps.main.startLifetime = {0.4f, 0.8f};
    ps.main.startSpeed = {1.2f * scale, 3.0f * scale};
    ps.main.startSize = {0.15f * scale, 0.35f * scale};
    ps.main.startColor.palette = {a, b, Color(1, 1, 1, 1)};
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.main.maxParticles = 100;
    // With no continuous rate, the single burst at time 0 emits everything; `count` has to stay
    // within maxParticles to appear in full.
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {Burst(0.0f, count)};
    ps.shape.shapeType = ParticleSystemShapeType::Sphere;
    ps.shape.radius = 0.2f * scale;
    ps.forceOverLifetime.enabled = true;
    ps.forceOverLifetime.drag = 3.0f;
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = {0.2f, 1.0f, 0.0f};
    ps.rotationOverLifetime.enabled = true;
    ps.rotationOverLifetime.angularVelocity = {-180.0f, 180.0f};
    ps.render.shape = ParticleShape::Star;
    ps.render.blend = ParticleBlend::Additive;
}

// One play emits 90 + 50 in bursts plus about 30 x 2.5 = 75 from the steady rate, some 215 pieces.
// Since they live 2.5 s or longer, many overlap, and the cap of 400 leaves room for them. It also
// waits for an explicit start.
void Confetti(ParticleSystem& ps) {
    ps.main.duration = 2.5f;
    ps.main.looping = false;
    ps.main.playOnAwake = false;
    ps.main.startLifetime = {2.5f, 3.5f};
    ps.main.startSpeed = {6.0f, 10.0f};
    ps.main.startSize = {0.14f, 0.24f};
    ps.main.startRotation = {0.0f, 360.0f};
    ps.main.startColor.palette = {Color(1.0f, 0.33f, 0.38f), Color(1.0f, 0.78f, 0.18f), Color(0.30f, 0.82f, 0.45f),
                                  Color(0.25f, 0.62f, 1.0f), Color(0.78f, 0.42f, 1.0f), Color(1.0f, 0.55f, 0.85f)};
    ps.main.gravityModifier = 0.55f;
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.main.maxParticles = 400;
    ps.emission.rateOverTime = 30.0f;
    // The second burst has to fall inside the 2.5 s duration to be emitted.
    ps.emission.bursts = {Burst(0.0f, 90), Burst(0.6f, 50)};
    ps.shape.shapeType = ParticleSystemShapeType::Cone;
    ps.shape.angle = 30.0f;
    ps.shape.radius = 0.4f;
    ps.shape.rotation = kUp;
    ps.forceOverLifetime.enabled = true;
    ps.forceOverLifetime.drag = 1.4f;
    ps.rotationOverLifetime.enabled = true;
    ps.rotationOverLifetime.angularVelocity = {-400.0f, 400.0f};
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.start = Color::White();
    // Only alpha differs from the white start, so pieces fade without shifting hue, and they end
    // faint rather than fully transparent.
    ps.colorOverLifetime.end = Color(1, 1, 1, 0.2f);
    ps.render.shape = ParticleShape::Square;
}

// A one-shot puff of 28 particles that starts by itself when the component wakes.
void BoxPoof(ParticleSystem& ps) {
    ps.main.duration = 1.0f;
    ps.main.looping = false;
    ps.main.playOnAwake = true;
    ps.main.startLifetime = {0.5f, 0.9f};
    ps.main.startSpeed = {1.5f, 3.5f};
    ps.main.startSize = {0.35f, 0.7f};
    ps.main.startColor = {Color(1.0f, 0.98f, 0.92f, 0.85f), Color(1.0f, 0.92f, 0.75f, 0.75f)};
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.main.maxParticles = 80;
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {Burst(0.0f, 28)};
    ps.shape.shapeType = ParticleSystemShapeType::Sphere;
    ps.shape.radius = 0.35f;
    ps.forceOverLifetime.enabled = true;
    // Strong drag soon stops the outward rush, after which the small upward force dominates and
    // the cloud lifts.
    ps.forceOverLifetime.drag = 4.0f;
    ps.forceOverLifetime.force = Vector3(0.0f, 0.6f, 0.0f);
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = {0.6f, 1.1f, 0.0f};
    ps.colorOverLifetime.enabled = true;
    ps.render.shape = ParticleShape::SoftCircle;
}

// Ten coins thrown up once in a cone. The 1 s duration limits emission only; each coin lives on
// for its own 600 s.
void CoinBurst(ParticleSystem& ps) {
    ps.main.duration = 1.0f;
    ps.main.looping = false;
    ps.main.playOnAwake = true;
    ps.main.startLifetime = 600.0f;  // coins wait on the floor to be collected
    ps.main.startSpeed = {2.5f, 4.5f};
    ps.main.startSize = 1.0f;
    ps.main.startColor = Color(1.0f, 0.80f, 0.22f, 1.0f);
    ps.main.gravityModifier = 1.0f;
    ps.main.simulationSpace = ParticleSystemSimulationSpace::Local;
    // Equals the burst count, so a larger burst needs a larger cap as well.
    ps.main.maxParticles = 10;
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {Burst(0.0f, 10)};
    ps.shape.shapeType = ParticleSystemShapeType::Cone;
    ps.shape.angle = 35.0f;
    ps.shape.radius = 0.1f;
    ps.shape.rotation = kUp;
    // With full gravity and such a long lifetime, coins would keep falling out of view without a
    // plane to land on.
    ps.collision.enabled = true;
    ps.collision.planeOffset = 0.15f;
    ps.render.shape = ParticleShape::Coin;
}

// A looping plume that swells as it ages. At 14 per second and at most 1.6 s of life, about 22
// particles are alive, well under the cap of 120.
void Smoke(ParticleSystem& ps) {
    ps.main.duration = 2.0f;
    ps.main.looping = true;
    ps.main.startLifetime = {1.0f, 1.6f};
    ps.main.startSpeed = {0.4f, 0.8f};
    ps.main.startSize = {0.3f, 0.5f};
    ps.main.startRotation = {0.0f, 360.0f};
    ps.main.startColor = {Color(0.55f, 0.56f, 0.60f, 0.5f), Color(0.70f, 0.71f, 0.75f, 0.4f)};
    ps.main.gravityModifier = -0.08f;
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.main.maxParticles = 120;
    ps.emission.rateOverTime = 14.0f;
    ps.shape.shapeType = ParticleSystemShapeType::Cone;
    ps.shape.angle = 12.0f;
    ps.shape.radius = 0.08f;
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = {0.6f, 1.4f, 2.2f};
    ps.colorOverLifetime.enabled = true;
    ps.render.shape = ParticleShape::SoftCircle;
}

}  // namespace

// Can be applied to a system that already has settings: the old values of these modules are
// discarded, not merged.
void ApplyParticlePreset(ParticleSystem& ps, ParticlePreset preset) {
    // Without these resets, settings would leak between presets: going from CoinBurst to Dust
    // would leave collision enabled, because Dust never touches it.
    ps.main = {};
    ps.emission = {};
    ps.shape = {};
    ps.forceOverLifetime = {};
    ps.collision = {};
    ps.sizeOverLifetime = {};
    ps.colorOverLifetime = {};
    ps.rotationOverLifetime = {};
    ps.render = {};
    switch (preset) {
        case ParticlePreset::Dust: Dust(ps); break;
        case ParticlePreset::Sparkles: Sparkles(ps, Color(1.0f, 0.95f, 0.6f), Color(0.7f, 0.9f, 1.0f), 14, 1.0f); break;
        case ParticlePreset::Confetti: Confetti(ps); break;
        case ParticlePreset::BoxPoof: BoxPoof(ps); break;
        case ParticlePreset::CoinBurst: CoinBurst(ps); break;
        // The smaller, golden variant: 8 stars at 0.6 scale against 14 at full scale.
        case ParticlePreset::CoinSparkle: Sparkles(ps, Color(1.0f, 0.85f, 0.3f), Color(1.0f, 0.95f, 0.7f), 8, 0.6f); break;
        case ParticlePreset::Smoke: Smoke(ps); break;
    }
}

// Returns the new object with its preset applied; a null parent skips the parenting step.
// Sparkles, CoinSparkle and Confetti do not play on awake, so the caller has to start them.
GameObject* CreateParticleEffect(ParticlePreset preset, Transform* parent) {
    GameObject* g = nullptr;
    {
        // Configure before the component wakes, so play-on-awake sees the preset's settings.
        ActivationBatch batch;
        g = GameObject::Create(ParticlePresetName(preset));
        if (parent) g->transform()->SetParent(parent, false);
        ApplyParticlePreset(*g->AddComponent<ParticleSystem>(), preset);
    }
    return g;
}

// The match is exact and case-sensitive, and `out` is left untouched when the name is unknown.
bool ParseParticlePreset(std::string_view name, ParticlePreset& out) {
    for (const auto& [n, p] : kNames)
        if (name == n) {
            out = p;
            return true;
        }
    return false;
}

// Returns a string literal, so the pointer stays valid and must not be freed. A value not in the
// table yields "?" rather than null, which keeps it usable as an object name.
const char* ParticlePresetName(ParticlePreset preset) {
    for (const auto& [n, p] : kNames)
        if (p == preset) return n;
    return "?";
}

}  // namespace eng
