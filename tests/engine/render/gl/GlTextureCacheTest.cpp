/*
 * Asks GlTextureCache for the same checker picture at rising quality limits and reads the
 * resulting size back from the GPU. The sizes come from GL itself, so a picture kept from an
 * earlier limit would show up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Pattern.h"
#include "engine/platform/Window.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/GlTextureCache.h"
#include "support/GlRequirement.h"

// A desktop-only query, fine on this test's desktop context; the engine's header keeps to ES 3.0.
extern "C" void glGetTexLevelParameteriv(GLenum target, GLint level, GLenum name, GLint* value);

namespace sky {
namespace {
constexpr GLenum kTextureWidth = 0x1000;
constexpr GLenum kTextureHeight = 0x1001;

/// Width and height in pixels of the picture the GPU holds.
glm::ivec2 SizeOnGpu(const GlTexture& texture) {
    // The size query reads whatever texture is bound, so binding has to come first.
    texture.Bind(0);
    glm::ivec2 size{0};
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, kTextureWidth, &size.x);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, kTextureHeight, &size.y);
    return size;
}

TEST(GlTextureCacheTest, TheQualityLimitHalvesThePicturesOnTheGpuAndAChangeRedrawsThem) {
    WindowSettings settings;
    settings.forceOffscreen = true;
    settings.width = settings.height = 64;
    std::string error;
    const std::unique_ptr<Window> window = Window::Open(settings, error);
    if (!window) SKY_GL_UNAVAILABLE(error);
    GlTextureCache cache(true, 512);
    const int owner = 0;
    Pattern checker;
    checker.kind = "checker";
    const Color red{1, 0, 0, 1};
    // The last argument is the number of halvings per side: 256 by 64 stays whole at 0, is 128 by
    // 32 at 1 and 64 by 16 at 2.
    EXPECT_EQ(SizeOnGpu(cache.Get(&owner, red, checker, {256, 64}, 0)), glm::ivec2(256, 64));
    EXPECT_EQ(SizeOnGpu(cache.Get(&owner, red, checker, {256, 64}, 1)), glm::ivec2(128, 32));
    EXPECT_EQ(SizeOnGpu(cache.Get(&owner, red, checker, {256, 64}, 2)), glm::ivec2(64, 16));
    // Two halvings would leave no whole pixel of 2 by 1, so both sides stop at 1.
    EXPECT_EQ(SizeOnGpu(cache.Get(&owner, red, checker, {2, 1}, 2)), glm::ivec2(1, 1)) << "at least a pixel";
}

}  // namespace
}  // namespace sky
