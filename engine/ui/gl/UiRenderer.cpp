/*
 * Turns a draw list into GL draw calls, one per command. Init builds three programs from a single
 * shader source and a vertex array that fixes the vertex layout; Draw needs both, as well as a
 * current GL context. Each Draw first frees textures whose owner is gone, then uploads all
 * vertices and indices at once, then walks the commands in list order, so later commands cover
 * earlier ones. TextureFor keeps GPU copies between frames and uploads again only when a texture's
 * version changes.
 */
#include "engine/ui/gl/UiRenderer.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlProgram.h"
#include "engine/render/GlTarget.h"
#include "engine/render/Shaders.h"

namespace eng {

namespace {

// Maps screen pixels to clip space: on an 800 x 600 screen, (400, 300) becomes (0, 0) and (0, 0)
// becomes (-1, -1), the bottom left corner.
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
// One program per kind of command (image, text, outlined text) rather than a branch on a
// uniform: a software rasteriser runs both sides of such a branch for every pixel.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec4 uOutlineColor;
uniform float uOutline;
out vec4 oColor;
void main() {
#ifndef DISTANCE_FIELD
    oColor = texture(uTex, vUv) * vColor;
#else
    float d = texture(uTex, vUv).r;
    float w = max(fwidth(d) * 0.7, 1e-4);
    float face = smoothstep(0.5 - w, 0.5 + w, d);
#ifdef OUTLINED
    float outer = smoothstep(0.5 - uOutline - w, 0.5 - uOutline + w, d);
    vec3 rgb = mix(uOutlineColor.rgb, vColor.rgb, face);
    float a = mix(uOutlineColor.a, vColor.a, face) * outer;
    oColor = vec4(rgb, a);
#else
    oColor = vec4(vColor.rgb, vColor.a * face);
#endif
#endif
}
)";

}  // namespace

struct UiRenderer::Impl {
    // The values index `programs` as well as the name and define tables in Init, so the three must
    // keep the same order; kKinds is the array size.
    enum Kind { kImage = 0, kText = 1, kOutlinedText = 2, kKinds = 3 };
    struct Program {
        GlProgram program;
        // GL ignores uniform writes to location -1, so a program that lacks one of these uniforms
        // can still be set up by the common code.
        GLint locScreen = -1, locTex = -1, locOutlineColor = -1, locOutline = -1;
    };
    Program programs[kKinds];
    GLuint vao = 0, vbo = 0, ebo = 0;
    // The weak owner lets the cache notice that a UiTexture has died without keeping it alive.
    struct Tex {
        GLuint id = 0;
        uint64_t version = 0;
        std::weak_ptr<UiTexture> owner;
    };
    std::unordered_map<uint64_t, Tex> textures;

    // Returns the GL name for `t`, making and filling it when needed, and leaves it bound. A
    // texture seen for the first time gets an empty entry from operator[], whose id 0 triggers the
    // glGenTextures.
    GLuint TextureFor(const std::shared_ptr<UiTexture>& t) {
        Tex& e = textures[t->id];
        if (e.id == 0) glGenTextures(1, &e.id);
        glBindTexture(GL_TEXTURE_2D, e.id);
        if (e.version != t->version) {
            e.version = t->version;
            e.owner = t;
            // Rows are tightly packed. With GL's default alignment of 4, a one-channel image 5
            // pixels wide would be read in steps of 8 bytes and come out skewed.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // Whatever does not have four channels is uploaded as a single red channel, which is
            // the one the distance-field shader reads.
            bool rgba = t->channels == 4;
            glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_R8, t->width, t->height, 0, rgba ? GL_RGBA : GL_RED,
                         GL_UNSIGNED_BYTE, t->pixels.data());
            // Icons are drawn much smaller than their pixels: mipmaps keep them from sparkling.
            if (rgba) glGenerateMipmap(GL_TEXTURE_2D);
            // The mipmap filter is used only where mipmaps were generated; a texture without them
            // would be incomplete under that filter and would not sample properly.
            SetTextureSampling(rgba ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
        }
        return e.id;
    }

    void DropDeadTextures() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                // erase returns the next valid iterator, so the loop advances by itself only in
                // the other branch.
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}

// Needs the GL context current. Buffer names that are still 0 are ignored by the glDelete calls.
UiRenderer::~UiRenderer() {
    if (!IsReady()) return;
    for (auto& [id, t] : impl_->textures) glDeleteTextures(1, &t.id);
    glDeleteBuffers(1, &impl_->vbo);
    glDeleteBuffers(1, &impl_->ebo);
    glDeleteVertexArrays(1, &impl_->vao);
}

bool UiRenderer::IsReady() const { return impl_->programs[0].program.id() != 0; }

int UiRenderer::textureCount() const { return static_cast<int>(impl_->textures.size()); }

// Stops at the first program that fails to build, leaving the reason in `error`; the buffers are
// made only after all three have built.
bool UiRenderer::Init(std::string* error) {
    Impl& m = *impl_;
    const char* names[Impl::kKinds] = {"ui image", "ui text", "ui outlined text"};
    // OUTLINED is tested inside the DISTANCE_FIELD branch of the shader, so outlined text needs
    // both defines.
    const std::vector<std::string> defines[Impl::kKinds] = {{}, {"DISTANCE_FIELD"}, {"DISTANCE_FIELD", "OUTLINED"}};
    for (int k = 0; k < Impl::kKinds; ++k) {
        Impl::Program& p = m.programs[k];
        if (!p.program.Build(names[k], shaders::Expand(kVertex).c_str(), shaders::Expand(kFragment, defines[k]).c_str(),
                             error))
            return false;
        p.locScreen = p.program.Loc("uScreen");
        p.locTex = p.program.Loc("uTex");
        p.locOutlineColor = p.program.Loc("uOutlineColor");
        p.locOutline = p.program.Loc("uOutline");
    }
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    // The vertex array records the attribute layout and the element buffer, so Draw gets both back
    // by binding it. Each glVertexAttribPointer also captures the array buffer bound at that
    // moment, hence the binds come first.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised: a colour byte of 255 reaches the shader as 1.0 and 0 as 0.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, r)));
    glBindVertexArray(0);
    return true;
}

void UiRenderer::Draw(const UiDrawList& list, int fbWidth, int fbHeight, Vector2 screen) {
    Impl& m = *impl_;
    if (!IsReady() || list.indices.empty() || fbWidth <= 0 || fbHeight <= 0) return;
    // A screen without a size falls back to the framebuffer's, which avoids dividing by zero in
    // the shader and in the clip scale below.
    if (screen.x <= 0 || screen.y <= 0) screen = {static_cast<float>(fbWidth), static_cast<float>(fbHeight)};
    m.DropDeadTextures();

    SetScreenDrawState(fbWidth, fbHeight);
    // Uniforms belong to a program, so each one gets the screen size here, once per frame, whether
    // or not a command uses it.
    for (const Impl::Program& p : m.programs) {
        p.program.Use();
        glUniform2f(p.locScreen, screen.x, screen.y);
        glUniform1i(p.locTex, 0);
    }
    // No kind matches -1, so the first command always selects its program, whichever one the loop
    // above left in use.
    int current = -1;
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
        // Clip rectangles are in screen pixels, glScissor wants framebuffer pixels. Rounding
        // outwards keeps partly covered edge pixels: at scale 2, a clip from 10.3 to 20.2 becomes
        // 20.6 to 40.4, so x0 = 20, x1 = 41 and the width is 21.
        if (c.clipped) {
            int x0 = static_cast<int>(std::floor(c.clip.x * sx)), y0 = static_cast<int>(std::floor(c.clip.y * sy));
            int x1 = static_cast<int>(std::ceil(c.clip.xMax() * sx)),
                y1 = static_cast<int>(std::ceil(c.clip.yMax() * sy));
            // An empty clip hides the whole command; a negative size would also be a GL error.
            if (x1 <= x0 || y1 <= y0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, y0, x1 - x0, y1 - y0);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, m.TextureFor(c.texture));
        const int kind = c.mode != UiDrawMode::DistanceField ? Impl::kImage
                         : c.outlineWidth > 0.0f             ? Impl::kOutlinedText
                                                             : Impl::kText;
        const Impl::Program& p = m.programs[kind];
        if (kind != current) {
            p.program.Use();
            current = kind;
        }
        // Set for each outlined command, since the program would otherwise keep the values of the
        // previous one.
        if (kind == Impl::kOutlinedText) {
            glUniform4f(p.locOutlineColor, c.outlineColor.r, c.outlineColor.g, c.outlineColor.b, c.outlineColor.a);
            glUniform1f(p.locOutline, c.outlineWidth);
        }
        // With an element buffer bound, the last argument is a byte offset into it: firstIndex 6
        // gives 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace eng
