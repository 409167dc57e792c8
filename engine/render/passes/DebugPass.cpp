/*
 * Draws the development overlay in two independent parts: world-space debug lines and a text panel
 * in window pixels. Init builds both shader programs and records each vertex layout in its own
 * vertex array, and it has to succeed before either draw method runs. Each draw then uploads fresh
 * vertices into the part's buffer and issues its calls. The GL objects belong to the pass, so the
 * context must still be current when it is destroyed.
 */
#include "engine/render/passes/DebugPass.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/render/DebugDraw.h"
#include "engine/render/Shaders.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace eng::render {

namespace {

// World-space end point of a line. The attribute pointers in Init are derived from this layout, so
// a changed field type or count has to be matched there.
struct LineVertex {
    float position[3];
    float color[4];
};

// Has to keep the 16-byte vertex layout that stb_easy_font writes (three floats, then four colour
// bytes), because DrawStats reads the font's buffer through this type.
struct ScreenVertex {
    float position[3];
    uint8_t color[4];
};

// Capacity of the index buffer in quads: 4096 quads use 16384 vertices and 24576 indices.
// DrawStats clamps to it.
constexpr uint32_t kMaxQuads = 4096;

}  // namespace

DebugPass::~DebugPass() {
    // Still 0 when Init was not called or failed while building a program; there is nothing to
    // delete then.
    if (!lineVao_) return;
    GLuint vaos[] = {lineVao_, screenVao_};
    glDeleteVertexArrays(2, vaos);
    GLuint buffers[] = {lineVbo_, screenVbo_, screenIbo_};
    glDeleteBuffers(3, buffers);
}

bool DebugPass::Init(std::string* error) {
    // Programs come first, so a failed build returns before any buffer or vertex array exists.
    if (!BuildProgram(lines_, "line", shaders::kLineVertex, shaders::kLineFragment, {}, error) ||
        !BuildProgram(screen_, "screen", shaders::kScreenVertex, shaders::kLineFragment, {}, error))
        return false;
    glGenVertexArrays(1, &lineVao_);
    glBindVertexArray(lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, color)));

    glGenVertexArrays(1, &screenVao_);
    glBindVertexArray(screenVao_);
    glGenBuffers(1, &screenVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, screenVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex),
                          reinterpret_cast<void*>(offsetof(ScreenVertex, position)));
    glEnableVertexAttribArray(1);
    // GL_TRUE maps bytes 0..255 to 0..1, which gives the fragment shader shared with the lines the
    // same colour range as their floats.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ScreenVertex),
                          reinterpret_cast<void*>(offsetof(ScreenVertex, color)));
    // Text comes as quads; one index list turns up to kMaxQuads of them into triangles.
    std::vector<uint32_t> quadIndices;
    for (uint32_t q = 0; q < kMaxQuads; ++q)
        quadIndices.insert(quadIndices.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
    glGenBuffers(1, &screenIbo_);
    // The element buffer binding is stored in the bound vertex array, so screenVao_ must still be
    // bound here. DrawStats relies on this and binds only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, screenIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices.size() * 4), quadIndices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    return true;
}

void DebugPass::DrawLines(RenderContext& ctx, const Matrix4x4& viewProj) {
    const auto& lines = DebugDraw::Lines();
    if (lines.empty()) return;
    std::vector<LineVertex> depthTested, overlay;
    for (const DebugDraw::Line& l : lines) {
        auto& out = l.depthTest ? depthTested : overlay;
        out.push_back({{l.start.x, l.start.y, l.start.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
        out.push_back({{l.end.x, l.end.y, l.end.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
    }
    lines_.Use();
    lines_.Set("uViewProj", viewProj);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    // Lines test against the scene's depth without changing it. Writes are still off on return;
    // OpaquePass::Run turns them on again before it clears.
    glDepthMask(GL_FALSE);
    for (int pass = 0; pass < 2; ++pass) {
        const auto& v = pass == 0 ? depthTested : overlay;
        if (v.empty()) continue;
        if (pass == 0)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(LineVertex)), v.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size()));
        ++ctx.stats.drawCalls;
    }
}

void DebugPass::DrawStats(const RenderContext& ctx, int w, int h, const std::string& renderer) {
    const RenderStats& stats = ctx.stats;
    // A frame time of 20 ms gives 50 fps; zero, as before any measurement, gives 0 instead of a
    // division by zero.
    const float fps = stats.frameMilliseconds > 0.0f ? 1000.0f / stats.frameMilliseconds : 0.0f;
    const std::string lines[] = {
        fmt::format("{:.0f} fps   frame {:.1f} ms   render cpu {:.1f} ms", fps, stats.frameMilliseconds,
                    stats.cpuMilliseconds),
        fmt::format("draws {}   triangles {}   particles {}   shadow casters {}", stats.drawCalls, stats.triangles,
                    stats.particles, stats.shadowCasters),
        fmt::format("{} x {}   {}", w, h, renderer),
    };
    // Whole steps keep the font's pixels even: a height of 1000 gives 1, 1280 gives 2, and
    // anything below 640 stays at 1.
    const float scale = std::max(1.0f, std::floor(static_cast<float>(h) / 640.0f));
    std::vector<ScreenVertex> quads;
    // Background panel first, so the text draws over it.
    const float panelW = 420.0f * scale, panelH = (12.0f * 3 + 8.0f) * scale;
    const uint8_t bg[4] = {0, 0, 0, 150};
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {panelW, 0.0f}, {panelW, panelH}, {0.0f, panelH}})
        quads.push_back({{x, y, 0.0f}, {bg[0], bg[1], bg[2], bg[3]}});
    // Reused for each text line. At 64 bytes a quad it holds 937 quads, and the font code stops
    // when it is full.
    static char buffer[60000];
    float y = 4.0f;
    for (const std::string& line : lines) {
        unsigned char white[4] = {255, 255, 255, 255};
        // Returns the number of quads, hence n * 4 vertices below. Text is laid out unscaled and
        // multiplied afterwards, so the start at (4, 4) lands on (8, 8) at scale 2.
        int n = stb_easy_font_print(4.0f, y, const_cast<char*>(line.c_str()), white, buffer, sizeof(buffer));
        const auto* v = reinterpret_cast<const ScreenVertex*>(buffer);
        for (int i = 0; i < n * 4; ++i) {
            ScreenVertex sv = v[i];
            sv.position[0] *= scale;
            sv.position[1] *= scale;
            quads.push_back(sv);
        }
        y += 12.0f;
    }
    // Keeps the draw within the prepared indices; quads past the limit are dropped from the end,
    // so the panel and the first text survive.
    const size_t quadCount = std::min<size_t>(quads.size() / 4, kMaxQuads);
    screen_.Use();
    screen_.Set("uScreen", Vector2(static_cast<float>(w), static_cast<float>(h)));
    glBindVertexArray(screenVao_);
    glBindBuffer(GL_ARRAY_BUFFER, screenVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCount * 4 * sizeof(ScreenVertex)), quads.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadCount * 6), GL_UNSIGNED_INT, nullptr);
}

}  // namespace eng::render
