#include "engine/ui/gl/UiRenderer.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>
#include <unordered_map>

#include "engine/render/GlProgram.h"
#include "engine/render/GlTarget.h"

namespace eng {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Distance fields after Green (2007): 0.5 is the outline; fwidth gives the width of one screen
// pixel in distance units, so the edge stays one pixel soft whatever the glyph's size.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;
uniform vec4 uOutlineColor;
uniform float uOutline;
out vec4 oColor;
void main() {
    if (uMode == 0) {
        oColor = texture(uTex, vUv) * vColor;
        return;
    }
    float d = texture(uTex, vUv).r;
    float w = max(fwidth(d) * 0.7, 1e-4);
    float face = smoothstep(0.5 - w, 0.5 + w, d);
    if (uOutline > 0.0) {
        float outer = smoothstep(0.5 - uOutline - w, 0.5 - uOutline + w, d);
        vec3 rgb = mix(uOutlineColor.rgb, vColor.rgb, face);
        float a = mix(uOutlineColor.a, vColor.a, face) * outer;
        oColor = vec4(rgb, a);
    } else {
        oColor = vec4(vColor.rgb, vColor.a * face);
    }
}
)";

}  // namespace

struct UiRenderer::Impl {
    GlProgram program;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLint locScreen = -1, locTex = -1, locMode = -1, locOutlineColor = -1, locOutline = -1;
    struct Tex {
        GLuint id = 0;
        uint64_t version = 0;
        std::weak_ptr<UiTexture> owner;
    };
    std::unordered_map<uint64_t, Tex> textures;

    GLuint TextureFor(const std::shared_ptr<UiTexture>& t) {
        Tex& e = textures[t->id];
        if (e.id == 0) glGenTextures(1, &e.id);
        glBindTexture(GL_TEXTURE_2D, e.id);
        if (e.version != t->version) {
            e.version = t->version;
            e.owner = t;
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            bool rgba = t->channels == 4;
            glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_R8, t->width, t->height, 0, rgba ? GL_RGBA : GL_RED,
                         GL_UNSIGNED_BYTE, t->pixels.data());
            // Icons are drawn much smaller than their pixels: mipmaps keep them from sparkling.
            if (rgba) glGenerateMipmap(GL_TEXTURE_2D);
            SetTextureSampling(rgba ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
        }
        return e.id;
    }

    void DropDeadTextures() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}

UiRenderer::~UiRenderer() {
    if (!impl_->program.id()) return;
    for (auto& [id, t] : impl_->textures) glDeleteTextures(1, &t.id);
    glDeleteBuffers(1, &impl_->vbo);
    glDeleteBuffers(1, &impl_->ebo);
    glDeleteVertexArrays(1, &impl_->vao);
}

bool UiRenderer::isReady() const { return impl_->program.id() != 0; }

int UiRenderer::textureCount() const { return static_cast<int>(impl_->textures.size()); }

bool UiRenderer::Init(std::string* error) {
    Impl& m = *impl_;
    if (!m.program.Build("ui", kVertex, kFragment, error)) return false;
    m.locScreen = m.program.Loc("uScreen");
    m.locTex = m.program.Loc("uTex");
    m.locMode = m.program.Loc("uMode");
    m.locOutlineColor = m.program.Loc("uOutlineColor");
    m.locOutline = m.program.Loc("uOutline");
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, r)));
    glBindVertexArray(0);
    return true;
}

void UiRenderer::Draw(const UiDrawList& list, int fbWidth, int fbHeight, Vector2 screen) {
    Impl& m = *impl_;
    if (!m.program.id() || list.indices.empty() || fbWidth <= 0 || fbHeight <= 0) return;
    if (screen.x <= 0 || screen.y <= 0) screen = {static_cast<float>(fbWidth), static_cast<float>(fbHeight)};
    m.DropDeadTextures();

    SetScreenDrawState(fbWidth, fbHeight);
    m.program.Use();
    glUniform2f(m.locScreen, screen.x, screen.y);
    glUniform1i(m.locTex, 0);
    glBindVertexArray(m.vao);

    // Orphan and refill: the driver hands out fresh storage instead of waiting on last frame's.
    size_t vbytes = list.vertices.size() * sizeof(UiVertex);
    size_t ibytes = list.indices.size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), list.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), list.indices.data(), GL_STREAM_DRAW);

    float sx = static_cast<float>(fbWidth) / screen.x, sy = static_cast<float>(fbHeight) / screen.y;
    for (const UiDrawCommand& c : list.commands) {
        if (c.indexCount == 0 || !c.texture) continue;
        if (c.clipped) {
            int x0 = static_cast<int>(std::floor(c.clip.x * sx)), y0 = static_cast<int>(std::floor(c.clip.y * sy));
            int x1 = static_cast<int>(std::ceil(c.clip.xMax() * sx)), y1 = static_cast<int>(std::ceil(c.clip.yMax() * sy));
            if (x1 <= x0 || y1 <= y0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, y0, x1 - x0, y1 - y0);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, m.TextureFor(c.texture));
        glUniform1i(m.locMode, c.mode == UiDrawMode::DistanceField ? 1 : 0);
        glUniform4f(m.locOutlineColor, c.outlineColor.r, c.outlineColor.g, c.outlineColor.b, c.outlineColor.a);
        glUniform1f(m.locOutline, c.mode == UiDrawMode::DistanceField ? c.outlineWidth : 0.0f);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace eng
