#pragma once
#include <glm/vec2.hpp>

#include <memory>
#include <string>

#include "engine/render/RenderSurface.h"

struct SDL_Window;

namespace sky {

/// How the game's window opens.
struct WindowSettings {
    /// Shown in the title bar.
    std::string title = "Skyhook";
    /// Size in screen units (the drawable may have more pixels on a high-DPI display).
    int width = 1280;
    int height = 720;
    /// Starts covering the desktop (F11 switches in play).
    bool fullscreen = false;
    /// Waits for the display's refresh when presenting, where the driver offers it.
    bool vsync = true;
    /// Samples per pixel for smooth edges (0: none); without them when the driver has none.
    int samples = 0;
    /// Without a display, open an invisible window on SDL's offscreen driver (screenshots,
    /// tests) instead of failing.
    bool allowOffscreen = false;
    /// Always use the offscreen driver, display or not (tests: the same pictures everywhere).
    bool forceOffscreen = false;
    /// Opens without showing the window.
    bool hidden = false;
    /// Draws through an OpenGL ES 3.0 context (a phone's) instead of desktop OpenGL 3.3 core.
    bool openGlEs = false;
    /// Shrinks the size by the smallest whole divisor (1/2, 1/3...) that fits the display's usable
    /// area, keeping the shape; offscreen, where there is no display, by half.
    bool fitToDisplay = false;
};

/// The SDL window and its OpenGL 3.3 core (or ES 3.0) context, current on the thread that opened it, and the
/// SDL side of the HUD's Dear ImGui. Keeps the Screen's size equal to its drawable size in pixels,
/// so one is open at a time.
class Window final : public RenderSurface {
public:
    /// The size a window of `size` takes with fitToDisplay on a display whose usable area is `usable`.
    [[nodiscard]] static glm::ivec2 FitSize(glm::ivec2 size, glm::ivec2 usable);
    /// Opens a window; nullptr with the reason in `error` (no display, no OpenGL 3.3 or ES 3.0).
    [[nodiscard]] static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    [[nodiscard]] glm::ivec2 GetDrawableSize() const override;
    /// Pixels per screen unit (2 on a typical high-DPI display).
    [[nodiscard]] glm::vec2 GetPixelScale() const;
    /// True on SDL's offscreen driver: nobody sees the window.
    [[nodiscard]] bool IsOffscreen() const { return offscreen_; }
    /// The OpenGL renderer's name, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    [[nodiscard]] const std::string& GetRendererName() const { return renderer_; }
    /// The context's version text, e.g. "OpenGL ES 3.2 Mesa 22.3.6" or "4.5 (Core Profile) Mesa".
    [[nodiscard]] const std::string& GetGlVersion() const { return version_; }
    /// Presenting waits for the display's refresh.
    [[nodiscard]] bool HasVsync() const { return vsync_; }
    /// True while the screen saver is kept off (Screen's sleep timeout is kNeverSleep).
    [[nodiscard]] static bool IsKeptAwake();
    /// Samples per pixel the window got (0: none).
    [[nodiscard]] int GetSamples() const { return samples_; }

    /// Covers the desktop.
    [[nodiscard]] bool IsFullscreen() const;
    /// Switches between a desktop-sized borderless window and the normal window.
    void SetFullscreen(bool on);
    /// Hides the pointer and reports only its motion (looking around), or gives it back.
    void SetPointerCaptured(bool on);
    /// Sets the Screen's size to the drawable size (after opening and after every resize).
    void UpdateScreenSize() const;
    [[nodiscard]] Pixmap ReadPixels() const override;
    void Present() override;
    bool StartUi() override;
    void StopUi() override;
    void NewUiFrame() override;

private:
    Window() = default;
    /// Follows QualitySettings' vertical sync (where the window may wait at all) and Screen's
    /// sleep timeout (the screen saver).
    void ApplyDeviceSettings();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool vsync_ = false;
    bool vsyncAllowed_ = false;
    int appliedVSync_ = -1;
    int samples_ = 0;
    std::string renderer_;
    std::string version_;
};

}  // namespace sky
