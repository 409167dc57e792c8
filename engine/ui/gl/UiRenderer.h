#pragma once
/// Draws a canvas draw list with OpenGL 3.3 core: one dynamic vertex buffer, a small program
/// for each kind of command (textured images; distance-field text with smooth edges at any
/// scale, with or without an outline), scissor rectangles for clipping, and textures uploaded on first use and again
/// when their pixels change. Expects the state of an overlay: framebuffer bound, depth off.
///
/// Ownership: the renderer owns its GL objects and texture copies; it must be destroyed while
/// its GL context is current.
#include <memory>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/ui/UiDrawList.h"

namespace eng {

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Compiles the program and makes the buffers; false with the reason in `error`.
    bool Init(std::string* error);
    bool IsReady() const;
    /// Draws `list` (screen pixels of a `screenSize` screen) into a framebuffer of
    /// `framebufferWidth` x `framebufferHeight` pixels; leaves blending on and scissor off.
    void Draw(const UiDrawList& list, int framebufferWidth, int framebufferHeight, Vector2 screenSize);
    /// Textures held on the GPU (for tests and stats).
    int textureCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
