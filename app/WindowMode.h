#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace sky {

struct ProgramOptions;
class RenderSystem;
class Runtime;
class Window;

/// Play in a window: the game from the first scene of the build order, on the wall clock, with
/// the keyboard, mouse and touch; or, with a screenshot file, a fixed number of frames on the
/// virtual clock and a PNG of the window (on SDL's offscreen driver when there is no display).
class WindowMode {
public:
    /// Runs until the window closes, `seconds` pass, or the screenshot is written; returns the exit
    /// code: 0 fine, 1 the screenshot could not be written, 2 no window or drawing could be made
    /// (one line on stderr saying so and how to play headless) or the first scene failed to load.
    static int Run(const ProgramOptions& options);

    // The pieces of a window run, for other drivers of the game (scenarios).
    /// Opens the window at the options' size, with 4x multisampling unless the OpenGL driver is a
    /// software renderer; `recording` (a fixed run that writes pictures) may use the offscreen
    /// driver and skips vsync. nullptr after one line on stderr saying why and how to play headless.
    [[nodiscard]] static std::unique_ptr<Window> OpenWindow(const ProgramOptions& options, bool recording);
    /// Adds drawing into `window` to the runtime; nullptr after one line on stderr when this
    /// OpenGL driver cannot draw.
    static RenderSystem* AddRenderer(Runtime& runtime, Window& window);
    /// True for OpenGL drivers that draw on the CPU (Mesa's llvmpipe and softpipe, SwiftShader).
    [[nodiscard]] static bool IsSoftwareRenderer(std::string_view rendererName);
    /// Writes the picture kept by RenderSystem::RequestCapture as a PNG; false with the reason.
    static bool WriteCapture(RenderSystem& render, const std::filesystem::path& file, std::string& error);
};

}  // namespace sky
