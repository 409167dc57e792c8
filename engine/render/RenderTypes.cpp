/*
 * Tells the data layer how to read and name the render module's types. Two loaders turn JSON files
 * into materials and meshes, both through one shared text helper; three registration functions
 * then describe enums, particle records and components as pairs of a text key and a value or
 * member pointer. The public entry point runs all of this once per process, guarded by a static
 * flag, and goes from enums to records to components, so the simple types are known before the
 * components built from them.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/Application.h"
#include "engine/data/Reflect.h"
#include "engine/data/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"

namespace eng {

namespace {

// Shared body of the asset loaders: reads the file, then hands the text to the asset type's own
// parser. The parser comes in as a plain function pointer, so a new asset type needs just a static
// function of this signature. A caller may pass null for `error` if it does not want the reason.
template <class A>
AssetPtr<A> LoadText(const std::filesystem::path& file, std::string* error,
                     AssetPtr<A> (*parse)(std::string_view, const std::string&, std::string*)) {
    std::string text, why;
    // A read failure ends here with a null asset, and the parser is not run. The path is put in
    // front of the reason, since the message may be shown far from the place that asked for the
    // file.
    if (!ReadWholeFile(file, text, &why)) {
        if (error) *error = file.string() + ": " + why;
        return nullptr;
    }
    // The path goes along as text so that the parser knows which file its input came from; `error`
    // is passed on unchanged, so reporting a parse failure is left to the parser.
    return parse(text, file.string(), error);
}

// Gives enum values their text names. The numbers are written out by hand rather than taken from
// the enumerators, so a change to an enum's values in its header must be repeated here, or a name
// would stand for a different value. Names belong to their own enum: "Cone" is 6 as a
// PrimitiveType but 2 as a ParticleSystemShapeType.
void RegisterEnums() {
    RegisterEnum<PrimitiveType>("PrimitiveType", {{"Sphere", 0}, {"Capsule", 1}, {"Cylinder", 2}, {"Cube", 3},
                                                  {"Plane", 4}, {"Quad", 5}, {"Cone", 6}});
    // Numbering starts at 1 here and for LightType below, so a value of 0 has no name in either.
    RegisterEnum<CameraClearFlags>("CameraClearFlags",
                                   {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
    RegisterEnum<LightType>("LightType", {{"Directional", 1}, {"Point", 2}});
    RegisterEnum<LightShadows>("LightShadows", {{"None", 0}, {"Hard", 1}, {"Soft", 2}});
    RegisterEnum<ParticleSystemSimulationSpace>("ParticleSystemSimulationSpace", {{"Local", 0}, {"World", 1}});
    RegisterEnum<ParticleSystemStopAction>("ParticleSystemStopAction", {{"None", 0}, {"Disable", 1}, {"Destroy", 2}});
    // The shape type used by ParticleShapeModule, not to be confused with ParticleShape below.
    // Both have a "Circle", which is 4 here and 1 there.
    RegisterEnum<ParticleSystemShapeType>("ParticleSystemShapeType", {{"Sphere", 0}, {"Hemisphere", 1}, {"Cone", 2},
                                                                      {"Box", 3}, {"Circle", 4}, {"Point", 5}});
    // These numbers also pick the fragment program: the particle shader is built once per value as
    // SHAPE_0 to SHAPE_5. "Star", for example, is 3 and gets the SHAPE_3 branch, while "Ring", 5,
    // falls to the closing #else. Renumbering here without the shader would draw the wrong shape.
    RegisterEnum<ParticleShape>("ParticleShape", {{"SoftCircle", 0}, {"Circle", 1}, {"Square", 2}, {"Star", 3},
                                                  {"Coin", 4}, {"Ring", 5}});
    RegisterEnum<ParticleBlend>("ParticleBlend", {{"Alpha", 0}, {"Additive", 1}});
}

// Describes the particle system's value types, small ones first and then its modules. The keys are
// separate strings, so renaming a C++ member leaves authored data readable as long as its key
// stays. A field's type comes from the member pointer, so changing a member's type changes what
// its key accepts without any edit here.
void RegisterParticleRecords() {
    RegisterRecord<MinMaxCurve>("MinMaxCurve").Field("min", &MinMaxCurve::min).Field("max", &MinMaxCurve::max);
    RegisterRecord<MinMaxGradient>("MinMaxGradient")
        .Field("colorMin", &MinMaxGradient::colorMin)
        .Field("colorMax", &MinMaxGradient::colorMax)
        .Field("palette", &MinMaxGradient::palette);
    RegisterRecord<ParticleCurve>("ParticleCurve")
        .Field("start", &ParticleCurve::start)
        .Field("middle", &ParticleCurve::middle)
        .Field("end", &ParticleCurve::end);
    // The main module has no "enabled" key, and neither has the render module at the end; the
    // seven modules between them each have one.
    RegisterRecord<ParticleMainModule>("ParticleMainModule")
        .Field("duration", &ParticleMainModule::duration)
        .Field("looping", &ParticleMainModule::looping)
        .Field("startDelay", &ParticleMainModule::startDelay)
        .Field("startLifetime", &ParticleMainModule::startLifetime)
        .Field("startSpeed", &ParticleMainModule::startSpeed)
        .Field("startSize", &ParticleMainModule::startSize)
        .Field("startRotation", &ParticleMainModule::startRotation)
        .Field("startColor", &ParticleMainModule::startColor)
        .Field("gravityModifier", &ParticleMainModule::gravityModifier)
        .Field("simulationSpace", &ParticleMainModule::simulationSpace)
        .Field("simulationSpeed", &ParticleMainModule::simulationSpeed)
        .Field("useUnscaledTime", &ParticleMainModule::useUnscaledTime)
        .Field("playOnAwake", &ParticleMainModule::playOnAwake)
        .Field("maxParticles", &ParticleMainModule::maxParticles)
        .Field("stopAction", &ParticleMainModule::stopAction)
        .Field("randomSeed", &ParticleMainModule::randomSeed);
    RegisterRecord<ParticleBurst>("ParticleBurst")
        .Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Field("cycleCount", &ParticleBurst::cycleCount)
        .Field("repeatInterval", &ParticleBurst::repeatInterval)
        .Field("probability", &ParticleBurst::probability);
    RegisterRecord<ParticleEmissionModule>("ParticleEmissionModule")
        .Field("enabled", &ParticleEmissionModule::enabled)
        .Field("rateOverTime", &ParticleEmissionModule::rateOverTime)
        .Field("rateOverDistance", &ParticleEmissionModule::rateOverDistance)
        .Field("bursts", &ParticleEmissionModule::bursts);
    RegisterRecord<ParticleShapeModule>("ParticleShapeModule")
        .Field("enabled", &ParticleShapeModule::enabled)
        .Field("shapeType", &ParticleShapeModule::shapeType)
        .Field("angle", &ParticleShapeModule::angle)
        .Field("radius", &ParticleShapeModule::radius)
        .Field("radiusThickness", &ParticleShapeModule::radiusThickness)
        .Field("arc", &ParticleShapeModule::arc)
        .Field("position", &ParticleShapeModule::position)
        .Field("rotation", &ParticleShapeModule::rotation)
        .Field("scale", &ParticleShapeModule::scale)
        .Field("randomDirectionAmount", &ParticleShapeModule::randomDirectionAmount);
    RegisterRecord<ParticleForceModule>("ParticleForceModule")
        .Field("enabled", &ParticleForceModule::enabled)
        .Field("force", &ParticleForceModule::force)
        .Field("drag", &ParticleForceModule::drag);
    RegisterRecord<ParticleCollisionModule>("ParticleCollisionModule")
        .Field("enabled", &ParticleCollisionModule::enabled)
        .Field("planeOffset", &ParticleCollisionModule::planeOffset)
        .Field("bounce", &ParticleCollisionModule::bounce)
        .Field("friction", &ParticleCollisionModule::friction);
    RegisterRecord<ParticleSizeOverLifetimeModule>("ParticleSizeOverLifetimeModule")
        .Field("enabled", &ParticleSizeOverLifetimeModule::enabled)
        .Field("size", &ParticleSizeOverLifetimeModule::size);
    RegisterRecord<ParticleColorOverLifetimeModule>("ParticleColorOverLifetimeModule")
        .Field("enabled", &ParticleColorOverLifetimeModule::enabled)
        .Field("start", &ParticleColorOverLifetimeModule::start)
        .Field("end", &ParticleColorOverLifetimeModule::end);
    RegisterRecord<ParticleRotationOverLifetimeModule>("ParticleRotationOverLifetimeModule")
        .Field("enabled", &ParticleRotationOverLifetimeModule::enabled)
        .Field("angularVelocity", &ParticleRotationOverLifetimeModule::angularVelocity);
    // "shape" here is a field of the render module; ParticleSystem has a key of the same name for
    // a whole module, so the two sit at different levels of the data.
    RegisterRecord<ParticleRenderModule>("ParticleRenderModule")
        .Field("shape", &ParticleRenderModule::shape)
        .Field("blend", &ParticleRenderModule::blend);
}

// Describes the components and, near the end, the one record that RenderSettings nests. The key
// "material" is bound to the member sharedMaterial, so authored data sets the material that
// several renderers may share, not a private copy.
void RegisterComponents() {
    // The base draws nothing by itself; it is registered for its fields and so that fields can
    // reference "any renderer".
    RegisterComponent<Renderer>("Renderer")
        .Field("material", &Renderer::sharedMaterial)
        .Field("color", &Renderer::color)
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows);
    // Base links this entry to Renderer's, so the material, colour and shadow fields are listed
    // once, above, and just the mesh and primitive are added here.
    RegisterComponent<MeshRenderer>("MeshRenderer")
        .Base<Renderer>()
        .Field("mesh", &MeshRenderer::mesh)
        .Field("primitive", &MeshRenderer::primitive);
    RegisterComponent<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask);
    RegisterComponent<Light>("Light")
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("shadowBias", &Light::shadowBias);
    // Each key names a whole module, so the settings sit one level down: the particle limit, for
    // instance, is "maxParticles" inside "main".
    RegisterComponent<ParticleSystem>("ParticleSystem")
        .Field("main", &ParticleSystem::main)
        .Field("emission", &ParticleSystem::emission)
        .Field("shape", &ParticleSystem::shape)
        .Field("forceOverLifetime", &ParticleSystem::forceOverLifetime)
        .Field("collision", &ParticleSystem::collision)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("rotationOverLifetime", &ParticleSystem::rotationOverLifetime)
        .Field("render", &ParticleSystem::render);
    RegisterComponent<Outline>("Outline")
        .Field("outlineColor", &Outline::outlineColor)
        .Field("outlineWidth", &Outline::outlineWidth)
        .Field("renderers", &Outline::renderers);
    // A record rather than a component, because it lives inside RenderSettings as a single value;
    // it is registered just before the component whose "environment" field holds it.
    RegisterRecord<EnvironmentSettings>("EnvironmentSettings")
        .Field("ambientSkyColor", &EnvironmentSettings::ambientSkyColor)
        .Field("ambientGroundColor", &EnvironmentSettings::ambientGroundColor)
        .Field("ambientIntensity", &EnvironmentSettings::ambientIntensity)
        .Field("skyTopColor", &EnvironmentSettings::skyTopColor)
        .Field("skyHorizonColor", &EnvironmentSettings::skyHorizonColor)
        .Field("skyBottomColor", &EnvironmentSettings::skyBottomColor)
        .Field("fog", &EnvironmentSettings::fog)
        .Field("fogColor", &EnvironmentSettings::fogColor)
        .Field("fogStartDistance", &EnvironmentSettings::fogStartDistance)
        .Field("fogEndDistance", &EnvironmentSettings::fogEndDistance)
        .Field("vignette", &EnvironmentSettings::vignette)
        .Field("shadowDistance", &EnvironmentSettings::shadowDistance)
        .Field("shadowResolution", &EnvironmentSettings::shadowResolution);
    RegisterComponent<RenderSettings>("RenderSettings").Field("environment", &RenderSettings::environment);
}

}  // namespace

// The flag is set before the work starts, so a repeated call returns at once and no loader or type
// is registered twice. It is a plain bool without a lock, which suits a call made at start-up.
void RegisterRenderTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // The lambda fits the three-argument parser to the two-argument loader by way of LoadText. The
    // suffix has two parts, which keeps materials apart from meshes and other JSON files.
    Resources::RegisterLoader<Material>({".mat.json"}, [](const std::filesystem::path& file, std::string* error) {
        return LoadText<Material>(file, error, &Material::FromJson);
    });
    Resources::RegisterLoader<Mesh>({".mesh.json"}, [](const std::filesystem::path& file, std::string* error) {
        return LoadText<Mesh>(file, error, &Mesh::FromJson);
    });
    // Keep this order: the records have enum fields, and the components have both enum and record
    // fields.
    RegisterEnums();
    RegisterParticleRecords();
    RegisterComponents();
}

}  // namespace eng
