/*
 * Opens an offscreen 64 by 64 window, builds one valid and one faulty shader program, and checks
 * what both leave in the captured log. The valid program comes first, so the error count is known
 * to be zero before the faulty one adds its single line.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/foundation/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/gl/GlProgram.h"
#include "support/GlRequirement.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

TEST(GlProgramTest, ABrokenShaderIsOneLogLineNamingIt) {
    WindowSettings settings;
    settings.forceOffscreen = true;
    settings.width = settings.height = 64;
    std::string error;
    const std::unique_ptr<Window> window = Window::Open(settings, error);
    if (!window) SKY_GL_UNAVAILABLE(error);
    test::TestWorld world;
    EXPECT_EQ(GlProgram::GetVersionLine(), GlProgram::kDesktopVersion);

    const char* vertex = "void main() { gl_Position = vec4(0.0); }\n";
    const GlProgram good("good", vertex,
                         "precision highp float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    EXPECT_TRUE(good.IsValid());
    // A uniform that neither shader declares gives -1, and the next check shows that asking for it
    // logs no error.
    EXPECT_EQ(good.Uniform("uMissing"), -1);
    EXPECT_EQ(Log::ErrorCount(), 0);

    // The vertex shader is the same as before, so the undeclared name in the fragment shader is
    // what fails.
    const GlProgram broken("broken", vertex,
                           "precision highp float;\nout vec4 c;\nvoid main() { c = nothing; }\n");
    EXPECT_FALSE(broken.IsValid());
    ASSERT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("Shader program \"broken\": fragment shader failed to compile"));
    EXPECT_EQ(Log::Captured().back().text.find('\n'), std::string::npos)
        << "the driver's message folded onto one line";
}

}  // namespace
}  // namespace sky
