/*
 * Runs the game in a window, in one of two ways. Without a screenshot file it plays on the wall
 * clock until the game quits or the given seconds pass; with one it plays a fixed number of frames
 * on the virtual clock and saves the last as a PNG. Run goes from window to runtime to renderer to
 * game start, then loops over input, frame and statistics. Scenario runs use the same window,
 * renderer and capture functions without this loop.
 */
#include "app/WindowMode.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/Program.h"
#include "engine/assets/Application.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/SystemLinks.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowInput.h"
#include "engine/render/FrameStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace sky {
namespace {
// Used when no seconds are given: at 60 fps the picture is that of frame 120.
constexpr double kDefaultScreenshotSeconds = 2;
constexpr const char* kHeadlessHint = "Play headless instead: skyhook --headless --seconds 60";

/// Writes the captured frame; the exit code (1 when there is none or the file cannot be written).
int WriteScreenshot(RenderSystem& render, const std::filesystem::path& file) {
    std::string error;
    if (!WindowMode::WriteCapture(render, file, error)) {
        Log::Error("skyhook: screenshot {}: {}", file.string(), error);
        return 1;
    }
    return 0;
}
}  // namespace

// Searches for a part of the name, since drivers add details around it; the match is
// case-sensitive.
bool WindowMode::IsSoftwareRenderer(std::string_view rendererName) {
    for (const std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
        if (rendererName.find(software) != std::string_view::npos) return true;
    return false;
}

// May open a window twice: the renderer's name, which decides on multisampling, is known only once
// a window exists.
std::unique_ptr<Window> WindowMode::OpenWindow(const ProgramOptions& options, bool recording) {
    WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen;
    // Measured frames are not held back by the display's refresh.
    settings.vsync = !recording && !options.stats;
    settings.samples = 4;
    settings.allowOffscreen = recording;
    settings.openGlEs = options.phone;
    // A size given by the user wins over fitting a phone window to the display.
    settings.fitToDisplay = options.phone && !options.sizeGiven;
    std::string error;
    std::unique_ptr<Window> window = Window::Open(settings, error);
    // A software renderer shades every sample on the CPU: there smooth edges would cost more than
    // half of each frame, so it draws without them.
    if (window && IsSoftwareRenderer(window->GetRendererName())) {
        // Closes the first window before the second opens, so the two never exist together.
        window.reset();
        settings.samples = 0;
        window = Window::Open(settings, error);
    }
    // Covers both a failed first attempt and a failed reopening.
    if (!window) std::fprintf(stderr, "skyhook: %s. %s\n", error.c_str(), kHeadlessHint);
    return window;
}

RenderSystem* WindowMode::AddRenderer(Runtime& runtime, Window& window) {
    // The runtime owns the renderer, so the returned pointer is good only while the runtime lives,
    // and the window must outlive both.
    RenderSystem& render = runtime.AddModule(ModuleOrder::kRender, std::make_unique<RenderSystem>(window));
    if (render.IsReady()) return &render;
    std::fprintf(stderr, "skyhook: cannot draw with this OpenGL driver (%s); see the error above. %s\n",
                 window.GetRendererName().c_str(), kHeadlessHint);
    return nullptr;
}

bool WindowMode::WriteCapture(RenderSystem& render, const std::filesystem::path& file, std::string& error) {
    std::optional<Pixmap> picture = render.TakeCapture();
    if (!picture) return error = "no frame was drawn", false;
    if (!picture->WritePng(file, error)) return false;
    Log::Info("skyhook: wrote {} ({} x {})", file.string(), picture->GetWidth(), picture->GetHeight());
    return true;
}

int WindowMode::Run(const ProgramOptions& options) {
    const bool shooting = !options.screenshot.empty();
    // Declared before the runtime and therefore destroyed after it, which the renderer's reference
    // to the window needs.
    const std::unique_ptr<Window> window = OpenWindow(options, shooting);
    if (!window) return 2;

    const glm::ivec2 pixels = window->GetDrawableSize();
    Log::Info("skyhook: window of {} x {} pixels{}, {} on {}, {}x multisampling, vsync {}{}", pixels.x,
              pixels.y, window->IsOffscreen() ? " (offscreen)" : "", window->GetGlVersion(),
              window->GetRendererName(), window->GetSamples(), window->HasVsync() ? "on" : "off",
              options.phone ? ", touch controls only" : "");

    RuntimeOptions runtimeOptions;
    runtimeOptions.seed = options.seed;
    runtimeOptions.dataDir = options.dataDir;
    runtimeOptions.contentDir = options.contentDir;
    runtimeOptions.fps = options.fps;
    runtimeOptions.handheld = options.phone;
    // Screenshots play on the virtual clock so the same command draws the same picture.
    runtimeOptions.wallClock = !shooting;
    // The wall clock counts from the runtime's birth: this lets a frame's wait be told from its work.
    const auto clockStart = std::chrono::steady_clock::now();
    Runtime runtime(runtimeOptions);
    RenderSystem* renderer = AddRenderer(runtime, *window);
    if (!renderer) return 2;
    RenderSystem& render = *renderer;
    render.SetWaitForGpu(options.stats);
    std::string error;
    if (!Program::StartGame(runtime, options, error)) {
        Log::Error("skyhook: {}", error);
        return 2;
    }
    WindowInput input(window.get());
    input.SetTouchOnly(options.phone);
    // A screenshot run opens no sound device, sets no link opener and does not capture the
    // pointer. A phone run leaves the pointer free as well, since it plays by touch.
    if (!shooting) {
        AudioSystem::Get().SetOutput(AudioDevice::Open());
        Application::SetLinkOpener(&SystemLinks::Open);
        if (!options.phone) {
            input.SetCaptureAllowed(true);
            input.SetPointerCaptured(true);
        }
    }

    // Seconds become whole frames: 2 s at 60 fps is 120. At least one frame is drawn, even for 0
    // seconds.
    const int64_t shotFrames =
        std::max<int64_t>(1, std::llround(options.seconds.value_or(kDefaultScreenshotSeconds) * options.fps));
    FrameStats stats;
    for (int64_t frame = 0; !runtime.IsQuitRequested(); ++frame) {
        // `frame` counts from 0, so of 120 frames the request comes before frame 119 is drawn, and
        // the matching check below leaves the loop right after it.
        if (shooting && frame + 1 >= shotFrames) render.RequestCapture();
        // Polled before the frame so that the frame acts on the newest input.
        input.Poll();
        render.SetPointer(input.HasPointer() ? std::optional(input.GetPointer()) : std::nullopt,
                          input.IsPointerPressed());
        const auto start = std::chrono::steady_clock::now();
        runtime.Frame();
        const auto end = std::chrono::steady_clock::now();
        // Example on the wall clock: a call that took 16 ms ends 5.010 s after clockStart, and its
        // wait ended at 5.006 s, so 4 ms count as work. Taking the smaller value keeps the result
        // from exceeding the measured call.
        double busy = std::chrono::duration<double>(end - start).count();
        // On the wall clock a frame begins by waiting for its turn (Time::RealTime is when the
        // wait ended): leave the wait out.
        if (runtimeOptions.wallClock)
            busy = std::min(busy, std::chrono::duration<double>(end - clockStart).count() - Time::RealTime());
        // Taken after the frame, so it describes the draw just made; only the frame time is filled
        // in here.
        FrameSample sample = render.GetLastDraw();
        sample.frameSeconds = busy;
        stats.Add(sample);
        if (shooting && frame + 1 >= shotFrames) break;
        // Checked after the frame, so at least one is played however short the time.
        if (!shooting && options.seconds && Time::RealTime() >= *options.seconds) break;
    }

    runtime.Quit();  // a closed window, or the seconds asked for, end the application
    if (options.stats) {
        // Asked again because the window may have changed size since it opened.
        const glm::ivec2 size = window->GetDrawableSize();
        std::printf("skyhook: stats at %d x %d on %s: %s\n", size.x, size.y,
                    window->GetRendererName().c_str(), stats.Describe().c_str());
        std::fflush(stdout);
    }
    Log::Info("skyhook: {} frames, {:.2f} s of game time in the window ({} errors)", Time::FrameCount(),
              Time::GameTime(), Log::ErrorCount());
    // The capture is still held by the renderer after Quit, so the file is written last and
    // decides the exit code.
    return shooting ? WriteScreenshot(render, options.screenshot) : 0;
}

}  // namespace sky
