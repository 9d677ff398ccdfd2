#include "app/Demo.h"

#include <cstdio>
#include <memory>

#include "app/DemoDataDir.h"
#include "app/DemoSession.h"
#include "app/DemoTimeline.h"
#include "app/WindowMode.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"

namespace sky {
namespace {

int Play(const ProgramOptions& options, const DemoSettings& settings, const std::filesystem::path& dataDir) {
    std::unique_ptr<Window> window;
    if (!settings.shots.empty() && !(window = WindowMode::OpenWindow(options, true))) return 2;
    RuntimeOptions ro;
    ro.seed = options.seed;
    ro.fps = options.fps;
    ro.contentDir = options.contentDir;
    ro.dataDir = dataDir;
    Runtime rt(ro);
    // However the demo ends, the application quits as a player's would: the session's last
    // analytics event goes out.
    struct QuitAtEnd {
        Runtime& rt;
        ~QuitAtEnd() { rt.Quit(); }
    } quitAtEnd{rt};
    DemoTimeline timeline;
    // The pictures are drawn only at the timeline's steps, not every frame: the run stays as quick
    // and goes exactly as it does headless.
    std::unique_ptr<RenderSystem> render;
    if (window) {
        render = std::make_unique<RenderSystem>(*window);
        if (!render->IsReady()) {
            std::fprintf(stderr,
                         "skyhook demo: cannot draw with this OpenGL driver (%s); leave out --shots\n",
                         window->GetRendererName().c_str());
            return 2;
        }
        timeline.TakePictures(*render, settings.shots);
        if (!timeline.PictureError().empty()) {
            std::fprintf(stderr, "skyhook demo: --shots: %s\n", timeline.PictureError().c_str());
            return 2;
        }
    }
    DemoSession session(rt, timeline, options.seed, settings.missionOnly);
    std::string error;
    if (!session.Start(error)) {
        std::fprintf(stderr, "skyhook demo: %s\n", error.c_str());
        return 2;
    }
    DemoSession::Result result = DemoSession::Result::Playing;
    // Real time bounds the run too: game time crawls while the game is paused.
    while (result == DemoSession::Result::Playing && Time::GameTime() < settings.timeLimit &&
           Time::RealTime() < 2 * settings.timeLimit && timeline.PictureError().empty())
        result = session.Frame();
    session.Release();
    if (!timeline.PictureError().empty()) {
        std::printf("demo failed: %s\n", timeline.PictureError().c_str());
        return 1;
    }
    switch (result) {
        case DemoSession::Result::Won:
            std::printf("demo passed\n");
            return 0;
        case DemoSession::Result::Failed:
            std::printf("demo failed: %s\n", session.Failure().c_str());
            return 1;
        case DemoSession::Result::Playing:
            break;
    }
    if (settings.missionOnly)
        std::printf("demo failed: no kill mission was won within %.0f s of game time\n", settings.timeLimit);
    else
        std::printf("demo failed: the session was not over within %.0f s of game time\n", settings.timeLimit);
    return 1;
}

}  // namespace

int Demo::Run(const ProgramOptions& options, const DemoSettings& settings) {
    // A fresh store every time, so a seed always gives one timeline.
    DemoDataDir folder;
    std::string error;
    if (!folder.Prepare(options.dataDir, error)) {
        std::fprintf(stderr, "skyhook demo: %s\n", error.c_str());
        return 2;
    }
    const int exitCode = Play(options, settings, folder.Path());
    if (!folder.Finish(error)) Log::Warning("skyhook demo: {}", error);
    return exitCode;
}

}  // namespace sky
