// Render targets in a real GL context (a window on a private Xvfb display); skipped, with a
// message, where Xvfb is not installed.
#include "engine/render/GlTarget.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Window.h"
#include "tests/engine/render/XvfbServer.h"

using namespace eng;

namespace {

// Makes render targets in a real GL context and checks their size, storage and contents by asking
// GL itself and by reading pixels back. SetUp gives each test its own X server and window, and GL
// calls work only after that window is open. A test then calls Ensure to make the target and Bind
// to draw into it, and returns to framebuffer 0 when done. The targets are locals of the test
// bodies, so they are gone before the fixture closes the window.
class GlTargetTest : public ::testing::Test {
protected:
    // A skip or a failed ASSERT here keeps the test body from running, so the bodies may use
    // window_ and GL without checking.
    void SetUp() override {
        if (eng::testing::XvfbServer::Program().empty())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs the xvfb package)";
        std::string error;
        ASSERT_TRUE(xvfb_.Start(640, 480, &error)) << error;
        WindowSettings ws;
        ws.width = 64;
        ws.height = 64;
        ws.vsync = false;
        ws.maxFps = 0;
        window_ = Window::Open(ws, &error);
        ASSERT_TRUE(window_) << error;
    }

    // Members are destroyed in reverse order, so the window closes while the server it is shown on
    // still runs.
    eng::testing::XvfbServer xvfb_;
    std::unique_ptr<Window> window_;
};

struct TargetCase {
    const char* name;
    GlRenderTarget::ColorFormat color;
    GlRenderTarget::DepthFormat depth;
    int depthBits;  ///< of the depth texture, 0 without one
};

// Asks the driver how many depth bits level 0 really has, and leaves no 2D texture bound.
int DepthBits(GLuint texture) {
    GLint bits = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_DEPTH_SIZE, &bits);
    glBindTexture(GL_TEXTURE_2D, 0);
    return bits;
}

TEST_F(GlTargetTest, EachFormatIsCompleteAndMadeAgainOnlyWhenItsSizeChanges) {
    using C = GlRenderTarget::ColorFormat;
    using D = GlRenderTarget::DepthFormat;
    const TargetCase cases[] = {
        {"scene colour with a depth buffer", C::Rgba8, D::Buffer, 0},
        {"one-channel mask", C::R8, D::None, 0},
        {"shadow map", C::None, D::CompareTexture, 24},
        {"16-bit shadow map", C::None, D::CompareTexture16, 16},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        GlRenderTarget target(c.color, c.depth);
        EXPECT_FALSE(target.exists());
        EXPECT_TRUE(target.Ensure(32, 16));
        EXPECT_FALSE(target.Ensure(32, 16)) << "the same size keeps what the target holds";
        // Only the width changes, which must be enough to make the target again.
        EXPECT_TRUE(target.Ensure(48, 16));
        EXPECT_EQ(target.width(), 48);
        EXPECT_EQ(target.height(), 16);
        EXPECT_EQ(target.colorTexture() != 0, c.color != C::None);
        // A depth buffer is not a texture, so the first case has depth and still expects 0 here.
        EXPECT_EQ(target.depthTexture() != 0, c.depthBits > 0);
        if (c.depthBits > 0) {
            EXPECT_EQ(DepthBits(target.depthTexture()), c.depthBits);
        }
        target.Bind();
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // The viewport must span the 48 by 16 target, not the 64 by 64 window.
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 48);
        EXPECT_EQ(viewport[3], 16);
        if (c.color != C::None) {
            glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            unsigned char pixel[4] = {};
            // Pixel (47, 15) is the last of 48 by 16 and lies outside the first 32 by 16 size.
            // Only red is compared, the one channel both RGBA and one-channel targets store.
            glReadPixels(47, 15, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            EXPECT_EQ(pixel[0], 255) << "the clear reaches the far corner of the resized target";
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // GL holds an error until it is read, so one check at the end covers the calls of all cases.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlTargetTest, AShadowMapTakesItsNewDepthFormatAtTheNextEnsure) {
    using D = GlRenderTarget::DepthFormat;
    GlRenderTarget map(GlRenderTarget::ColorFormat::None, D::CompareTexture);
    ASSERT_TRUE(map.Ensure(64, 64));
    EXPECT_EQ(DepthBits(map.depthTexture()), 24);
    map.SetDepthFormat(D::CompareTexture);
    EXPECT_FALSE(map.Ensure(64, 64)) << "the same format keeps what the map holds";
    map.SetDepthFormat(D::CompareTexture16);
    EXPECT_TRUE(map.Ensure(64, 64)) << "a new format makes the map again, at the same size";
    EXPECT_EQ(DepthBits(map.depthTexture()), 16);
    EXPECT_EQ(map.depthFormat(), D::CompareTexture16);
    map.Bind();
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // A cleared map reads as far: a comparison at any nearer depth passes (lit).
    glClear(GL_DEPTH_BUFFER_BIT);
    // Starts at 0 so that a read that writes nothing cannot pass for the cleared depth of 1.
    float depth = 0.0f;
    glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_FLOAT_EQ(depth, 1.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
