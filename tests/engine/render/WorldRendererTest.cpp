/*
 * Draws small scenes through the real WorldRenderer on an OpenGL ES 3.0 context and judges them by
 * pixels read back, GL errors and the number of draw calls. Each test first creates an EsContext
 * and stops being useful without one, so it checks IsReady before anything touches GL. It then
 * builds a TestWorld with a tagged main camera, sets the Screen to match the 64 x 64 window, and
 * hands RenderWorld and that camera to Draw. The context is declared first and so outlives the
 * renderer that depends on it.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/foundation/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/WorldRenderer.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/GlProgram.h"
#include "support/GlRequirement.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

/// An OpenGL ES 3.0 context on SDL's offscreen driver, as a phone would give.
class EsContext {
public:
    EsContext() {
        // The override priority beats a driver chosen in the environment. The hint matters while
        // the video subsystem starts, so it is reset right after and does not linger for later
        // code.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (!started_) {
            // Copied at once, because SDL keeps a single current message that later calls may
            // replace.
            error_ = SDL_GetError();
            return;
        }
        // SDL reads these attributes when the window and context are created, so they have to be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("es", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        // Covers both failures: without a window no context is attempted, context_ stays null, and
        // the message is the one from window creation.
        if (!context_) error_ = SDL_GetError();
    }
    ~EsContext() {
        // Released in reverse order of creation, as the context belongs to the window and the
        // window to the video subsystem. Each step is guarded, so a constructor that gave up
        // halfway is cleaned up correctly.
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        // The attributes are global to SDL; without this the next context created in the process
        // would also ask for ES 3.0.
        SDL_GL_ResetAttributes();
        // SDL counts subsystem starts, so this is called just when the matching start succeeded.
        if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    [[nodiscard]] bool IsReady() const { return context_ != nullptr; }
    [[nodiscard]] const std::string& GetError() const { return error_; }

private:
    bool started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string error_;
};

TEST(WorldRendererTest, ShadersStayWithinOpenGlEs3) {
    EsContext es;
    if (!es.IsReady()) SKY_GL_UNAVAILABLE(es.GetError());
    test::TestWorld world;
    Screen::SetSize(64, 64);
    // Confirms that shaders will be built for ES; on a desktop context the checks below would
    // prove nothing about ES limits.
    ASSERT_EQ(GlProgram::GetVersionLine(), GlProgram::kEsVersion);
    GameObject& cam = world.Make("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    GameObject& box = world.Make("Box");
    box.GetTransform().SetPosition({0, 0, 4});
    box.AddComponent<MeshRenderer>().GetMaterial()->SetColor("_Color", {1, 0, 0, 1});
    world.Make("Sun").AddComponent<Light>();  // shining along +Z, onto the face the camera sees
    {
        WorldRenderer renderer;
        // Every shader compiles and links as GLSL ES 3.00 (a desktop-only feature would not).
        EXPECT_TRUE(renderer.IsReady()) << Log::Captured().size() << " log lines";
        EXPECT_EQ(Log::ErrorCount(), 0);
        renderer.Draw(&RenderWorld::Get(), Camera::GetMain(), {64, 64});
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(renderer.GetDrawCalls(), 3);  // the shadow map, the box, the sky
        unsigned char pixel[4] = {};
        // Reads the middle of the 64 x 64 view, where the box straight ahead of the camera must
        // appear. High red with low blue tells the lit red box from the sky behind it.
        glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_GT(pixel[0], 200);
        EXPECT_LT(pixel[2], 60);
    }
    Screen::Reset();
}

TEST(WorldRendererTest, EmissionGlowsAndTheCutOffRemovesSurfaces) {
    EsContext es;
    if (!es.IsReady()) SKY_GL_UNAVAILABLE(es.GetError());
    test::TestWorld world;
    Screen::SetSize(64, 64);
    GameObject& cam = world.Make("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    GameObject& box = world.Make("Box");
    box.GetTransform().SetPosition({0, 0, 4});
    Material& m = *box.AddComponent<MeshRenderer>().GetMaterial();
    m.SetColor("_Color", {0, 0, 0, 1});  // unlit black: whatever shows is the glow
    m.SetColor("_EmissionColor", {0, 1, 0, 1});
    {
        WorldRenderer renderer;
        auto centre = [&](float cutoff) {
            // The material is shared with the box in the scene, so changing it here affects the
            // draw that follows. The pixel is returned by value, which lets the two results be
            // compared after the second draw.
            m.SetFloat("_Cutoff", cutoff);
            renderer.Draw(&RenderWorld::Get(), Camera::GetMain(), {64, 64});
            std::array<unsigned char, 4> pixel{};
            glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
            return pixel;
        };
        const auto glowing = centre(0);
        EXPECT_GT(glowing[1], 200);
        EXPECT_LT(glowing[0], 60);
        // Alpha 1 at a cut-off of 1: the surface is gone and the sky shows through.
        const auto cut = centre(1);
        // Strong red and blue together can't come from the green glow, whose red was below 60 a
        // moment ago, so the sky is what is seen.
        EXPECT_GT(cut[0], 100);
        EXPECT_GT(cut[2], 100);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    Screen::Reset();
}

TEST(WorldRendererTest, ParticlesDrawInOneCallPerBlendModeAndOnlyWhenInView) {
    EsContext es;
    if (!es.IsReady()) SKY_GL_UNAVAILABLE(es.GetError());
    test::TestWorld world;
    Screen::SetSize(64, 64);
    GameObject& cam = world.Make("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    std::vector<ParticleSystem*> emitters;
    // The alpha emitter stands between the two additive ones, so reaching one call per blend mode
    // requires grouping emitters that are not neighbours in creation order.
    for (ParticleBlend blend : {ParticleBlend::Additive, ParticleBlend::Alpha, ParticleBlend::Additive}) {
        GameObject& go = world.Make("Sparks");
        go.GetTransform().SetPosition({0, 0, 5});
        ParticleSystem& ps = go.AddComponent<ParticleSystem>();
        // No continuous emission and no speed: the four particles from Emit are the whole content
        // and stay where they start, which makes the centre pixel predictable.
        ps.emissionRate = 0;
        ps.startSpeed = {0, 0};
        ps.startSize = {3, 3};
        ps.startColor = ps.startColor2 = {1, 0.9f, 0.2f, 1};
        ps.blendMode = blend;
        ps.Emit(4);
        emitters.push_back(&ps);
    }
    world.Frames(1);
    WorldRenderer renderer;
    ASSERT_TRUE(renderer.IsReady());
    renderer.Draw(&RenderWorld::Get(), Camera::GetMain(), {64, 64});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Kept as a baseline, so the later check measures the difference and does not depend on how
    // many calls the rest of the scene takes.
    const int withParticles = renderer.GetDrawCalls();
    unsigned char pixel[4] = {};
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_GT(pixel[0], 230) << "a bright sprite in the middle of the view";
    EXPECT_GT(pixel[1], 200);

    // Behind the camera: culled, drawn by no call at all.
    for (ParticleSystem* ps : emitters) ps->GetTransform().SetPosition({0, 0, -20});
    world.Frames(1);
    renderer.Draw(&RenderWorld::Get(), Camera::GetMain(), {64, 64});
    // Three emitters but two blend modes, so exactly two calls vanish once the particles are
    // behind the camera. Three would mean a call per emitter, and a smaller drop would mean that
    // hidden particles are still drawn.
    EXPECT_EQ(renderer.GetDrawCalls(), withParticles - 2) << "one draw per blend mode, none out of view";
    Screen::Reset();
}

}  // namespace
}  // namespace sky
