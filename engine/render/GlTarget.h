#pragma once
/// Internal to the renderers (3D and screen canvas): render targets and the GL state helpers
/// they share. Every function here needs a current GL context.
#include <epoxy/gl.h>

namespace eng {

/// Sampling of the texture bound to GL_TEXTURE_2D.
void SetTextureSampling(GLint minFilter, GLint magFilter, GLint wrap);

/// Binds `framebuffer` (0: the window) for drawing, with the viewport over `width` x `height` pixels.
void BindRenderTarget(GLuint framebuffer, int width, int height);

/// The state screen-space drawing starts from, in the bound framebuffer: the viewport over
/// `width` x `height`, depth test and depth writes off, face culling and scissor off, alpha
/// blending on (SRC_ALPHA, ONE_MINUS_SRC_ALPHA; alpha ONE, ONE_MINUS_SRC_ALPHA), texture unit 0 active.
void SetScreenDrawState(int width, int height);

/// A framebuffer with a colour texture and/or a depth attachment, (re)allocated at the size
/// asked for. Owns its GL objects; destroy it while the context is current.
class GlRenderTarget {
public:
    enum class ColorFormat { None, Rgba8, R8 };
    enum class DepthFormat {
        None,
        Buffer,           ///< a depth renderbuffer, for the depth test only
        CompareTexture,   ///< a depth texture sampled with comparison (a shadow map); beyond its edge it reads as far
        CompareTexture16  ///< the same at 16 bits a texel instead of 24 (stored in 32): half the memory
    };

    /// `colorWrap` is the wrap mode of the colour texture (the filters are linear).
    GlRenderTarget(ColorFormat color, DepthFormat depth, GLint colorWrap = GL_REPEAT)
        : colorFormat_(color), depthFormat_(depth), colorWrap_(colorWrap) {}
    ~GlRenderTarget();
    GlRenderTarget(const GlRenderTarget&) = delete;
    GlRenderTarget& operator=(const GlRenderTarget&) = delete;

    /// Makes the target `width` x `height` (both above 0); true when it was (re)allocated, so
    /// what it held is gone. Leaves framebuffer 0 bound.
    bool Ensure(int width, int height);
    /// Changes the kind of depth attachment; the next Ensure makes the target again in it.
    void SetDepthFormat(DepthFormat depth);
    /// Binds it for drawing with the viewport over all of it.
    void Bind() const { BindRenderTarget(framebuffer_, width_, height_); }

    bool exists() const { return framebuffer_ != 0; }
    DepthFormat depthFormat() const { return depthFormat_; }
    GLuint framebuffer() const { return framebuffer_; }
    GLuint colorTexture() const { return color_; }
    GLuint depthTexture() const { return depthTexture_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    ColorFormat colorFormat_;
    DepthFormat depthFormat_;
    GLint colorWrap_;
    GLuint framebuffer_ = 0, color_ = 0, depthTexture_ = 0, depthBuffer_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace eng
