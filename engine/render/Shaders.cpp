#include "engine/render/Shaders.h"

#include <string>
#include <vector>

namespace eng::shaders {

namespace {
// Shared by every program that draws the scene (the overlays are not darkened). `v` holds
// 1 / width, 1 / height and the strength; corners darken, the middles of the edges hardly.
constexpr const char* kVignetteFunction = R"(
float Vignette(vec2 fragCoord, vec3 v) {
    vec2 d = fragCoord * v.xy - 0.5;
    float t = clamp((dot(d, d) - 0.22) * 3.0, 0.0, 1.0);
    return 1.0 - v.z * t * t;
}
)";
}  // namespace

std::string Expand(const char* source, const std::vector<std::string>& defines) {
    std::string s(source);
    const std::string marker = "@VIGNETTE@";
    if (size_t at = s.find(marker); at != std::string::npos) s.replace(at, marker.size(), kVignetteFunction);
    std::string lines;
    for (const std::string& d : defines) lines += "#define " + d + "\n";
    s.insert(s.find('\n') + 1, lines);  // right after the #version line
    return s;
}


// Lighting is split for speed on software rasterisers, where pixels are dear and vertices cheap:
// everything that is smooth across a triangle (ambient, sun angle, highlights, point lights,
// shadow-map coordinates) is worked out per vertex; per pixel remain the shadow-map lookups, fog
// and the vignette. For a directional sun on flat faces this is exact; on the rounded primitives
// it is Gouraud shading, which suits the flat-coloured, low-poly look.
// Colours are lit in display (gamma) space, as they are authored: a stylised look needs
// predictable colours more than physical accuracy.
// Lighting is split for speed on software rasterisers, where pixels are dear and vertices cheap:
// everything smooth across a triangle (ambient, sun angle, highlight, point lights, fog, shadow-map
// coordinates) is worked out per vertex and packed into three varyings; per pixel remain the
// shadow-map lookups, the shoulder and the vignette. For a directional sun on flat faces this is
// exact; on the rounded primitives it is Gouraud shading, which suits the low-poly look.
// Colours are lit in display (gamma) space, as they are authored: a stylised look needs
// predictable colours more than physical accuracy.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec4 uColor;
uniform int uDoubleSided;
uniform float uSmoothness;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uShadowBias;
uniform mat4 uShadowMatrix;
uniform int uPointCount;
uniform vec3 uPointPos[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
uniform vec3 uFog;
// Variants (defined when the program is built): LIT, SHADOWED (implies LIT).
out vec4 vColor;   // base colour
out vec4 vLight;   // rgb: light shadows do not touch (sky/ground, point lights, rim); a: sun share
out vec4 vShadow;  // xyz: shadow-map coordinates; w: highlight strength
out float vFog;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    gl_Position = uViewProj * world;
    vColor = uColor * aColor;
    vFog = uFog.z > 0.5 ? clamp((length(uCameraPos - world.xyz) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0) : 0.0;
    vLight = vec4(1.0, 1.0, 1.0, 0.0);
    vShadow = vec4(0.0);
#ifdef LIT
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec3 v = normalize(uCameraPos - world.xyz);
    if (uDoubleSided == 1 && dot(n, v) < 0.0) n = -n;
    vec3 l = -uSunDir;
    float ndl = dot(n, l);
    vec3 h = normalize(l + v);
    float gloss = mix(10.0, 90.0, uSmoothness);
    float rim = 1.0 - max(dot(n, v), 0.0);
    rim *= rim;
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + uAmbientSky * (rim * rim * 0.1);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i] - world.xyz;
        float dist = max(length(d), 1e-4);
        float fall = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, d / dist), 0.0) * fall * fall;
    }
    // A wrapped falloff keeps the terminator soft.
    vLight = vec4(light, clamp((ndl + 0.25) / 1.25, 0.0, 1.0));
    // Normal offset, larger at grazing angles where acne would otherwise show. The sun's
    // projection is orthographic, so the coordinates need no division per pixel.
    float offset = uShadowBias * (1.0 + 2.0 * (1.0 - clamp(ndl, 0.0, 1.0)));
    vShadow.xyz = (uShadowMatrix * vec4(world.xyz + n * offset, 1.0)).xyz;
    vShadow.z = min(vShadow.z, 1.0);  // beyond the map's far end counts as lit
    vShadow.w = pow(max(dot(n, h), 0.0), gloss) * uSmoothness * 0.45 * step(0.0, ndl);
#endif
}
)";

// Variants: LIT, SHADOWED (one filtered sample), SOFT_SHADOWED (four). Software rasterisers
// run every branch of a shader for every pixel, so each case is its own program instead.
// Points outside the shadow map read its border, which is "lit".
const char* const kMeshFragment = R"(#version 330 core
in vec4 vColor;
in vec4 vLight;
in vec4 vShadow;
in float vFog;
uniform vec3 uEmission;
uniform vec3 uSunColor;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform vec3 uFogColor;
uniform vec3 uVignette;
out vec4 fragColor;
@VIGNETTE@
void main() {
    vec3 color = vColor.rgb;
#ifdef LIT
    float shadow = 1.0;
#if defined(SOFT_SHADOWED)
    // Four bilinear comparisons a texel apart: a 3 x 3 footprint with tent weights.
    vec2 o = uShadowTexel;
    vec3 p = vShadow.xyz;
    shadow = 0.25 * (textureLod(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z), 0.0) +
                     textureLod(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z), 0.0) +
                     textureLod(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z), 0.0) +
                     textureLod(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z), 0.0));
#elif defined(SHADOWED)
    // One bilinear comparison already filters a 2 x 2 texel footprint.
    shadow = textureLod(uShadowMap, vShadow.xyz, 0.0);
#endif
    color = vColor.rgb * (vLight.rgb + uSunColor * (vLight.a * mix(1.0, shadow, uShadowStrength))) +
            uSunColor * (vShadow.w * shadow);
    // A soft shoulder keeps bright, lit colours from clipping to flat white.
    vec3 over = max(color - 0.8, 0.0);
    color = min(color, vec3(0.8)) + over / (1.0 + over * 5.0);
#endif
    color = mix(color + uEmission, uFogColor, vFog);
    fragColor = vec4(color * Vignette(gl_FragCoord.xy, uVignette), vColor.a);
}
)";

const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

const char* const kFullscreenVertex = R"(#version 330 core
out vec2 vUv;
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The sky is drawn after the opaque geometry at the far plane, so only the pixels that show sky
// are shaded. A view ray is linear across the screen, so it is made per vertex and interpolated.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 a = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, -1.0, 1.0);
    vRay = a.xyz / a.w - b.xyz / b.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uVignette;
out vec4 fragColor;
@VIGNETTE@
void main() {
    vec3 dir = normalize(vRay);
    vec3 c = dir.y > 0.0 ? mix(uHorizon, uTop, sqrt(dir.y)) : mix(uHorizon, uBottom, sqrt(-dir.y));
    float sun = max(dot(dir, -uSunDir), 0.0);
    float s2 = sun * sun, s4 = s2 * s2, s8 = s4 * s4;
    c += uSunColor * (s8 * s8 * s8 * s8 * 0.35 + s8 * 0.08);
    fragColor = vec4(c * Vignette(gl_FragCoord.xy, uVignette), 1.0);
}
)";

const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aRotation;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
uniform vec3 uCameraPos;
uniform vec3 uFog;
out vec2 vUv;
out vec4 vColor;
out float vFog;
void main() {
    float c = cos(aRotation), s = sin(aRotation);
    vec2 r = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y);
    vec3 world = aPosSize.xyz + (uCamRight * r.x + uCamUp * r.y) * aPosSize.w;
    vUv = aCorner * 2.0;
    vColor = aColor;
    vFog = uFog.z > 0.5 ? clamp((length(uCameraPos - world) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0) : 0.0;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// One program per shape (SHAPE_0 .. SHAPE_5, the ParticleShape values), for the same reason as
// the mesh variants.
const char* const kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
uniform vec3 uVignette;
out vec4 fragColor;
@VIGNETTE@
void main() {
    float d = length(vUv);
    float a;
    vec3 shade = vec3(1.0);
#if defined(SHAPE_0)
    float t = clamp(1.0 - d, 0.0, 1.0);
    a = t * t * (3.0 - 2.0 * t);
#elif defined(SHAPE_1)
    a = clamp((1.0 - d) * 12.0, 0.0, 1.0);
#elif defined(SHAPE_2)
    vec2 q = abs(vUv);
    a = clamp((1.0 - max(q.x, q.y)) * 12.0, 0.0, 1.0);
    shade = vec3(0.9 + 0.1 * vUv.y);
#elif defined(SHAPE_3)
    vec2 q = abs(vUv);
    float cross = max(exp(-q.x * 9.0) * (1.0 - q.y), exp(-q.y * 9.0) * (1.0 - q.x));
    float core = clamp(1.0 - d * 1.8, 0.0, 1.0);
    a = clamp(cross + core * core, 0.0, 1.0);
    shade = vec3(1.0) + vec3(0.6) * core;
#elif defined(SHAPE_4)
    a = clamp((1.0 - d) * 12.0, 0.0, 1.0);
    float rim = clamp((d - 0.68) * 25.0, 0.0, 1.0);
    float light = 0.85 + 0.35 * dot(vUv, vec2(-0.6, 0.8)) * clamp((d - 0.2) * 2.0, 0.0, 1.0);
    shade = mix(vec3(1.05), vec3(0.72, 0.55, 0.25), rim) * light;
    vec2 g = vUv - vec2(-0.3, 0.35);
    shade += vec3(exp(-dot(g, g) * 30.0) * 0.6);
#else
    a = clamp((d - 0.62) * 12.0, 0.0, 1.0) * clamp((1.0 - d) * 12.0, 0.0, 1.0);
#endif
    a *= vColor.a;
    if (a <= 0.004) discard;
    vec3 color = mix(vColor.rgb * shade, uFogColor, vFog);
    fragColor = vec4(color * Vignette(gl_FragCoord.xy, uVignette), a);
}
)";

const char* const kMaskFragment = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* const kOutlineFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uMask;
uniform vec2 uTexel;
uniform float uWidth;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    float inside = texture(uMask, vUv).r;
    if (inside > 0.99) discard;
    float cover = 0.0;
    for (int i = 0; i < 16; ++i) {
        float a = float(i) * 0.39269908;
        vec2 dir = vec2(cos(a), sin(a)) * uTexel;
        cover = max(cover, texture(uMask, vUv + dir * uWidth).r);
        cover = max(cover, texture(uMask, vUv + dir * uWidth * 0.5).r);
    }
    cover *= 1.0 - inside;
    if (cover <= 0.0) discard;
    fragColor = vec4(uColor.rgb, uColor.a * cover);
}
)";

const char* const kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* const kScreenVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform vec2 uScreen;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

}  // namespace eng::shaders
