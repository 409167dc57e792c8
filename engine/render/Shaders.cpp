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
// everything smooth across a triangle (ambient, sun angle, highlight, point lights, fog, shadow-map
// coordinates, even the shoulder against blown-out colours and the fog) is worked out per vertex and
// folded into two finished colours, the surface in full sun and in full shadow; per pixel remain
// the shadow-map lookup, the blend between the two by its result, and the vignette. Every varying
// and every instruction per pixel is dear on a software rasteriser, hence the folding. The blend is
// exact in full sun and full shadow; in a penumbra the shoulder is blended rather than applied,
// which stays within a level or two of 255. For a directional sun on flat faces this is
// exact; on the rounded primitives it is Gouraud shading, which suits the low-poly look.
// Colours are lit in display (gamma) space, as they are authored: a stylised look needs
// predictable colours more than physical accuracy.
// Meshes are drawn instanced: each renderer's matrix, colour and glow come as per-instance
// attributes (MeshBatches.h), so renderers sharing a mesh and a program take one draw call.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;  // rows of the model matrix
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec3 iNormal0;  // rows of the normal matrix
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iEmission;  // rgb: glow; a: smoothness
uniform mat4 uViewProj;
uniform int uDoubleSided;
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
uniform vec3 uFogColor;
uniform vec3 uSunColor;
uniform float uShadowStrength;
// Variants (defined when the program is built): LIT, SHADOWED (implies LIT).
out vec4 vLit;          // rgb: the finished colour in full sun; a: opacity
out vec3 vInShadow;     // the finished colour in full shadow
out vec3 vShadowCoord;  // in the shadow map
// A soft shoulder keeps bright, lit colours from clipping to flat white.
vec3 Shoulder(vec3 c) {
    vec3 over = max(c - 0.8, 0.0);
    return min(c, vec3(0.8)) + over / (1.0 + over * 5.0);
}
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec4 world = vec4(dot(iModel0, p), dot(iModel1, p), dot(iModel2, p), 1.0);
    gl_Position = uViewProj * world;
    vec4 base = iColor * aColor;
    float fog = uFog.z > 0.5 ? clamp((length(uCameraPos - world.xyz) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0) : 0.0;
    // Glow and fog come after lighting: mix(c + glow, fog colour, fog).
    vec3 add = iEmission.rgb * (1.0 - fog) + uFogColor * fog;
    vLit = vec4(base.rgb * (1.0 - fog) + add, base.a);
    vInShadow = vLit.rgb;
    vShadowCoord = vec3(0.0);
#ifdef LIT
    float smoothness = iEmission.a;
    vec3 n = normalize(vec3(dot(iNormal0, aNormal), dot(iNormal1, aNormal), dot(iNormal2, aNormal)));
    vec3 v = normalize(uCameraPos - world.xyz);
    if (uDoubleSided == 1 && dot(n, v) < 0.0) n = -n;
    vec3 l = -uSunDir;
    float ndl = dot(n, l);
    vec3 h = normalize(l + v);
    float gloss = mix(10.0, 90.0, smoothness);
    float rim = 1.0 - max(dot(n, v), 0.0);
    rim *= rim;
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + uAmbientSky * (rim * rim * 0.1);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i] - world.xyz;
        float dist = max(length(d), 1e-4);
        float fall = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, d / dist), 0.0) * fall * fall;
    }
    // A wrapped falloff keeps the terminator soft; a shadow takes uShadowStrength of it.
    vec3 sun = base.rgb * uSunColor * clamp((ndl + 0.25) / 1.25, 0.0, 1.0);
    float highlight = pow(max(dot(n, h), 0.0), gloss) * smoothness * 0.45 * step(0.0, ndl);
    vec3 shaded = base.rgb * light + sun * (1.0 - uShadowStrength);
    vLit.rgb = Shoulder(shaded + sun * uShadowStrength + uSunColor * highlight) * (1.0 - fog) + add;
    vInShadow = Shoulder(shaded) * (1.0 - fog) + add;
    // Normal offset, larger at grazing angles where acne would otherwise show. The sun's
    // projection is orthographic, so the coordinates need no division per pixel.
    float offset = uShadowBias * (1.0 + 2.0 * (1.0 - clamp(ndl, 0.0, 1.0)));
    vShadowCoord = (uShadowMatrix * vec4(world.xyz + n * offset, 1.0)).xyz;
    vShadowCoord.z = min(vShadowCoord.z, 1.0);  // beyond the map's far end counts as lit
#endif
}
)";

// Variants: LIT, SHADOWED (one filtered sample), SOFT_SHADOWED (four). Software rasterisers
// run every branch of a shader for every pixel, so each case is its own program instead.
// Points outside the shadow map read its border, which is "lit".
const char* const kMeshFragment = R"(#version 330 core
in vec4 vLit;
in vec3 vInShadow;
in vec3 vShadowCoord;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform vec3 uVignette;
out vec4 fragColor;
@VIGNETTE@
void main() {
    vec3 color = vLit.rgb;
#if defined(SOFT_SHADOWED)
    // Four bilinear comparisons a texel apart: a 3 x 3 footprint with tent weights.
    vec2 o = uShadowTexel;
    vec3 p = vShadowCoord;
    float shadow = 0.25 * (textureLod(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z), 0.0) +
                           textureLod(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z), 0.0) +
                           textureLod(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z), 0.0) +
                           textureLod(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z), 0.0));
    color = mix(vInShadow, vLit.rgb, shadow);
#elif defined(SHADOWED)
    // One bilinear comparison already filters a 2 x 2 texel footprint.
    color = mix(vInShadow, vLit.rgb, textureLod(uShadowMap, vShadowCoord, 0.0));
#endif
    fragColor = vec4(color * Vignette(gl_FragCoord.xy, uVignette), vLit.a);
}
)";

const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;  // rows of the model matrix, per instance
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
uniform mat4 uLightViewProj;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    gl_Position = uLightViewProj * vec4(dot(iModel0, p), dot(iModel1, p), dot(iModel2, p), 1.0);
}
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

// The 3D scene drawn below the window's resolution, stretched over it with bilinear filtering.
const char* const kUpscaleFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = vec4(textureLod(uScene, vUv, 0.0).rgb, 1.0); }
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
