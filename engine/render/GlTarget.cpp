/*
 * Creates and resizes the framebuffers that the renderers draw into, and sets the GL state they
 * share. A GlRenderTarget holds no GL objects until its first Ensure, which generates them and
 * gives them storage; later calls redo the storage only when the size or depth format changed.
 * Call Ensure before Bind, since Bind uses the framebuffer and size stored there. The free
 * functions change global GL state and do not restore it.
 */
#include "engine/render/GlTarget.h"

#include <cassert>

namespace eng {

void SetTextureSampling(GLint minFilter, GLint magFilter, GLint wrap) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void BindRenderTarget(GLuint framebuffer, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
}

void SetScreenDrawState(int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    // glClear obeys the depth mask too, so a later pass must turn depth writes back on before it
    // clears or fills depth.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha takes ONE as its source factor so that coverage adds up: 0.5 drawn over 0.5 gives 0.5
    // + 0.5 * 0.5 = 0.75, where SRC_ALPHA would give only 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
}

GlRenderTarget::~GlRenderTarget() {
    // Ensure makes the framebuffer before the other objects, so 0 here means none of them exist.
    if (!framebuffer_) return;
    if (color_) glDeleteTextures(1, &color_);
    if (depthTexture_) glDeleteTextures(1, &depthTexture_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
    glDeleteFramebuffers(1, &framebuffer_);
}

void GlRenderTarget::SetDepthFormat(DepthFormat depth) {
    if (depth == depthFormat_) return;
    // Only between the kinds of shadow map: the attachment point stays the same.
    assert((depth == DepthFormat::CompareTexture || depth == DepthFormat::CompareTexture16) &&
           (depthFormat_ == DepthFormat::CompareTexture || depthFormat_ == DepthFormat::CompareTexture16) &&
           "only a shadow map changes its depth format");
    depthFormat_ = depth;
    // Ensure takes sizes above 0, so a stored 0 cannot match and forces new storage under the same
    // texture name.
    width_ = height_ = 0;  // made again at the next Ensure
}

bool GlRenderTarget::Ensure(int width, int height) {
    assert(width > 0 && height > 0 && "a render target needs a size");
    // A match makes no GL call, so contents and current bindings stay as they are.
    if (framebuffer_ && width_ == width && height_ == height) return false;
    const bool compare = depthFormat_ == DepthFormat::CompareTexture || depthFormat_ == DepthFormat::CompareTexture16;
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        if (colorFormat_ != ColorFormat::None) glGenTextures(1, &color_);
    }
    if (compare && !depthTexture_) glGenTextures(1, &depthTexture_);
    if (depthFormat_ == DepthFormat::Buffer && !depthBuffer_) glGenRenderbuffers(1, &depthBuffer_);
    width_ = width;
    height_ = height;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    if (color_) {
        glBindTexture(GL_TEXTURE_2D, color_);
        if (colorFormat_ == ColorFormat::Rgba8)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        // Only level 0 exists; the default minifying filter expects mipmaps and would leave the
        // texture incomplete.
        SetTextureSampling(GL_LINEAR, GL_LINEAR, colorWrap_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    }
    if (depthBuffer_) {
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    }
    if (depthTexture_) {
        glBindTexture(GL_TEXTURE_2D, depthTexture_);
        const bool compact = depthFormat_ == DepthFormat::CompareTexture16;
        glTexImage2D(GL_TEXTURE_2D, 0, compact ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, width, height, 0,
                     GL_DEPTH_COMPONENT, compact ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
        // Outside the map reads the border at the far depth: lit, with no test in the shader.
        SetTextureSampling(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_BORDER);
        const float border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        // Lookups return the result of reference <= stored depth, not the depth itself; against
        // the border of 1.0, any reference up to 1.0 passes.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture_, 0);
        if (!color_) {
            // Desktop GL can treat a framebuffer as incomplete when its draw or read buffer names
            // a missing colour attachment.
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

}  // namespace eng
