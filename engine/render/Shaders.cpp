#include "engine/render/Shaders.h"

namespace eng::shaders {

const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// Lighting is done in display (gamma) space, as the authored colours are: a stylised look needs
// predictable colours more than physical accuracy. A soft shoulder keeps bright, lit colours from
// clipping to flat white.
const char* const kMeshFragment = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSmoothness;
uniform int uUnlit;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uShadowMode;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform mat4 uShadowMatrix;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform int uReceiveShadows;
uniform int uPointCount;
uniform vec3 uPointPos[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;

float SunShadow(vec3 n, float ndl) {
    // Normal offset grows at grazing angles, where acne would otherwise appear.
    float offset = uShadowBias * (1.0 + 2.0 * (1.0 - clamp(ndl, 0.0, 1.0)));
    vec4 s = uShadowMatrix * vec4(vWorldPos + n * offset, 1.0);
    vec3 p = s.xyz / s.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    if (uShadowMode == 1) return texture(uShadowMap, p);
    // 3 x 3 bilinear comparisons: a 4 x 4 texel footprint with smooth weights.
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 1.5, p.z));
    float lit = sum / 9.0;
    // Fade out towards the edge of the shadowed region instead of ending in a hard line.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    return mix(1.0, lit, clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0));
}

vec3 Shoulder(vec3 c) {
    vec3 over = max(c - 0.8, 0.0);
    return min(c, vec3(0.8)) + over / (1.0 + over * 5.0);
}

void main() {
    vec4 base = uColor * vColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 color = base.rgb;
    if (uUnlit == 0) {
        vec3 v = normalize(uCameraPos - vWorldPos);
        vec3 l = -uSunDir;
        float ndl = dot(n, l);
        float shadow = 1.0;
        if (uShadowMode > 0 && uReceiveShadows == 1 && ndl > -0.25) shadow = SunShadow(n, ndl);
        float sunLight = clamp((ndl + 0.25) / 1.25, 0.0, 1.0) * mix(1.0, shadow, uShadowStrength);
        vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + uSunColor * sunLight;
        for (int i = 0; i < uPointCount; ++i) {
            vec3 d = uPointPos[i] - vWorldPos;
            float dist = max(length(d), 1e-4);
            float fall = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
            light += uPointColor[i] * max(dot(n, d / dist), 0.0) * fall * fall;
        }
        color = base.rgb * light;
        vec3 h = normalize(l + v);
        float gloss = mix(10.0, 90.0, uSmoothness);
        float spec = pow(max(dot(n, h), 0.0), gloss) * uSmoothness * 0.45 * shadow * step(0.0, ndl);
        color += uSunColor * spec;
        float rim = pow(1.0 - max(dot(n, v), 0.0), 4.0) * 0.1;
        color += uAmbientSky * rim;
        color = Shoulder(color);
    }
    color += uEmission;
    if (uFog.z > 0.5) {
        float d = length(uCameraPos - vWorldPos);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, base.a);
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

const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec3 dir = normalize(a.xyz / a.w - b.xyz / b.w);
    vec3 c = dir.y > 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6)) : mix(uHorizon, uBottom, pow(-dir.y, 0.45));
    float sun = max(dot(dir, -uSunDir), 0.0);
    c += uSunColor * (pow(sun, 600.0) * 0.5 + pow(sun, 10.0) * 0.08);
    fragColor = vec4(c, 1.0);
}
)";

const char* const kVignetteFragment = R"(#version 330 core
in vec2 vUv;
uniform float uStrength;
out vec4 fragColor;
void main() {
    float d = length(vUv - 0.5) * 1.41421;
    fragColor = vec4(vec3(1.0 - uStrength * smoothstep(0.45, 1.05, d)), 1.0);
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
out vec2 vUv;
out vec4 vColor;
out vec3 vWorldPos;
void main() {
    float c = cos(aRotation), s = sin(aRotation);
    vec2 r = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y);
    vec3 world = aPosSize.xyz + (uCamRight * r.x + uCamUp * r.y) * aPosSize.w;
    vUv = aCorner * 2.0;
    vColor = aColor;
    vWorldPos = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorldPos;
uniform int uShape;
uniform vec3 uCameraPos;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    float d = length(vUv);
    float aa = max(fwidth(d), 1e-3) * 1.5;
    float a = 0.0;
    vec3 shade = vec3(1.0);
    if (uShape == 0) {
        float t = clamp(1.0 - d, 0.0, 1.0);
        a = t * t * (3.0 - 2.0 * t);
    } else if (uShape == 1) {
        a = 1.0 - smoothstep(1.0 - aa, 1.0, d);
    } else if (uShape == 2) {
        vec2 q = abs(vUv);
        a = 1.0 - smoothstep(1.0 - aa, 1.0, max(q.x, q.y));
        shade = vec3(0.9 + 0.1 * vUv.y);
    } else if (uShape == 3) {
        vec2 q = abs(vUv);
        float cross = max(exp(-q.x * 9.0) * (1.0 - q.y), exp(-q.y * 9.0) * (1.0 - q.x));
        float core = clamp(1.0 - d * 1.8, 0.0, 1.0);
        a = clamp(cross + core * core, 0.0, 1.0);
        shade = vec3(1.0) + vec3(0.6) * core;
    } else if (uShape == 4) {
        a = 1.0 - smoothstep(1.0 - aa, 1.0, d);
        float rim = smoothstep(0.68, 0.72, d);
        float light = 0.85 + 0.35 * dot(normalize(vUv + vec2(1e-4)), normalize(vec2(-0.6, 0.8))) * smoothstep(0.2, 0.7, d);
        shade = mix(vec3(1.05), vec3(0.72, 0.55, 0.25), rim) * light;
        float glint = exp(-dot(vUv - vec2(-0.3, 0.35), vUv - vec2(-0.3, 0.35)) * 30.0);
        shade += vec3(glint * 0.6);
    } else {
        a = smoothstep(0.62, 0.62 + aa, d) * (1.0 - smoothstep(1.0 - aa, 1.0, d));
    }
    a *= vColor.a;
    if (a <= 0.004) discard;
    vec3 color = vColor.rgb * shade;
    if (uFog.z > 0.5) {
        float dist = length(uCameraPos - vWorldPos);
        color = mix(color, uFogColor, clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0));
    }
    fragColor = vec4(color, a);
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
