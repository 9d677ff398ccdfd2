/*
 * Opens an SDL window with an OpenGL context, on a display or offscreen, and keeps vsync, the
 * screen saver and the published screen size in step with the engine. Window::Open starts SDL's
 * video, tries the window with and then without multisampling, and applies the settings once the
 * context is current. Present applies changed settings again before each swap. ReadPixels reads
 * the back buffer, so it belongs after drawing and before Present. When Open gives up after the
 * video has started, the destructor releases whatever was made.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <fmt/format.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/core/QualitySettings.h"
#include "engine/core/Screen.h"
#include "engine/foundation/Log.h"
#include "engine/render/gl/Gl.h"

namespace sky {
namespace {

// A variable that is set but empty counts as unset.
bool HasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

/// Starts SDL's video on the driver SDL picks, or on the offscreen driver; the reason when neither works.
bool StartVideo(bool allowOffscreen, bool forceOffscreen, std::string& error) {
    // A driver named in the environment skips both the display check and the offscreen retry
    // below.
    const bool chosenDriver = HasEnv("SDL_VIDEODRIVER");
    const bool display = HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY");
    // Override priority is needed because SDL otherwise lets the SDL_VIDEODRIVER variable win over
    // the hint.
    auto useOffscreen = [] { SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE); };
    if (forceOffscreen) {
        useOffscreen();
    } else if (!chosenDriver && !display) {
        if (!allowOffscreen) {
            error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
            return false;
        }
        useOffscreen();
    }
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!started && allowOffscreen && !forceOffscreen && !chosenDriver && display) {
        // A display is named but cannot be reached: offscreen still makes pictures.
        useOffscreen();
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    // The driver is settled by now; clearing the hint keeps the offscreen choice from leaking into
    // a later video start.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started) {
        error = fmt::format("cannot start SDL's video: {}", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

// Shrinks by a whole divisor, which keeps the proportions up to rounding. 1920x1080 in a usable
// 1600x900 is too wide at 1, so 2 gives 960x540. The divisor stops at 16 even if the result is
// still too large.
glm::ivec2 Window::FitSize(glm::ivec2 size, glm::ivec2 usable) {
    int divisor = 1;
    while (divisor < 16 && (size.x / divisor > usable.x || size.y / divisor > usable.y))
        ++divisor;
    return {std::max(1, size.x / divisor), std::max(1, size.y / divisor)};
}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    // Touches are read as touches; they do not also move the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (!StartVideo(settings.allowOffscreen || settings.forceOffscreen, settings.forceOffscreen, error))
        return nullptr;
    std::unique_ptr<Window> window(new Window());
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    window->offscreen_ = driver == "offscreen" || driver == "dummy";
    // A driver chosen through SDL_VIDEODRIVER passes StartVideo's display check, so the refusal is
    // repeated against the driver that really started.
    if (window->offscreen_ && !settings.allowOffscreen && !settings.forceOffscreen) {
        error = fmt::format("no display to open a window on (SDL's video driver is \"{}\")", driver);
        return nullptr;
    }

    glm::ivec2 size(std::max(1, settings.width), std::max(1, settings.height));
    if (settings.fitToDisplay) {
        // Offscreen there is no display to measure, so these bounds stand and halve the window:
        // 1280x720 becomes 640x360.
        SDL_Rect usable{0, 0, size.x / 2, size.y / 2};
        if (!window->offscreen_) SDL_GetDisplayUsableBounds(0, &usable);
        size = FitSize(size, {usable.w, usable.h});
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    // With multisampling first; a driver without it gets the plain window.
    std::vector<int> attempts = {std::max(0, settings.samples)};
    if (attempts[0] > 0) attempts.push_back(0);
    for (const int samples : attempts) {
        // SDL uses these attributes when it creates the window, so each sample count needs a new
        // window and not just a new context.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            settings.openGlEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.openGlEs ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // ES resolves a multisampled picture (ReadPixels) only into a buffer of the same format:
        // RGBA8, as the one ReadPixels makes.
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, settings.openGlEs ? 8 : 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window->window_ =
            SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             size.x, size.y, flags);
        if (!window->window_) {
            error = fmt::format("cannot open a window: {}", SDL_GetError());
            continue;
        }
        window->context_ = SDL_GL_CreateContext(window->window_);
        if (window->context_) break;
        // This text stays in `error` if the next attempt succeeds; the returned pointer, not the
        // string, tells success.
        error = fmt::format("cannot make an {} context: {}", settings.openGlEs ? "OpenGL ES 3.0" : "OpenGL 3.3 core",
                            SDL_GetError());
        SDL_DestroyWindow(window->window_);
        // Cleared so that the destructor does not destroy the same window again when the last
        // attempt fails.
        window->window_ = nullptr;
    }
    if (!window->context_) return nullptr;
    SDL_GL_MakeCurrent(window->window_, window->context_);
    // The driver may grant another sample count than requested, and ReadPixels must choose its
    // path by the real one.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    window->samples_ = samples;
    window->vsyncAllowed_ = settings.vsync && !window->offscreen_;
    // Must follow SDL_GL_MakeCurrent, since the swap interval applies to the current context.
    window->ApplyDeviceSettings();
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    window->renderer_ = renderer ? renderer : "unknown renderer";
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    window->version_ = version ? version : "";
    window->UpdateScreenSize();
    return window;
}

// Also runs for a half-opened window, hence the null checks. The context goes before its window,
// and the last call balances the successful StartVideo that comes before every Window.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::GetDrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

// Drawable pixels per window unit: 1600 pixels across 800 units give 2. A window without size
// reports 1, which avoids dividing by zero.
glm::vec2 Window::GetPixelScale() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const glm::ivec2 pixels = GetDrawableSize();
    if (w <= 0 || h <= 0) return glm::vec2(1);
    return {static_cast<float>(pixels.x) / static_cast<float>(w),
            static_cast<float>(pixels.y) / static_cast<float>(h)};
}

bool Window::IsFullscreen() const {
    // SDL's desktop-fullscreen value includes the plain fullscreen bit, so either kind of
    // fullscreen counts.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Publishes the new size at once instead of waiting for a resize event.
    UpdateScreenSize();
}

void Window::SetPointerCaptured(bool on) {
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void Window::UpdateScreenSize() const {
    const glm::ivec2 size = GetDrawableSize();
    // A minimised window has no pixels; the layout keeps its last size.
    if (size.x > 0 && size.y > 0) Screen::SetSize(size.x, size.y);
}

// Returns RGBA rows bottom first, as OpenGL delivers them; nothing here flips them.
Pixmap Window::ReadPixels() const {
    const glm::ivec2 size = GetDrawableSize();
    Pixmap pixels(size.x, size.y);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLuint resolved = 0, color = 0;
    if (samples_ > 0) {
        // A multisampled picture is averaged into a plain one before it can be read.
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glGenFramebuffers(1, &resolved);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
    } else {
        glReadBuffer(GL_BACK);
    }
    glReadPixels(0, 0, pixels.GetWidth(), pixels.GetHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.GetBytes().data());
    if (resolved) {
        // GL_FRAMEBUFFER resets both the read and the draw binding, so later drawing goes to the
        // window again.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &resolved);
        glDeleteRenderbuffers(1, &color);
    }
    // The window's picture is opaque whatever the alpha the blending left behind.
    std::vector<uint8_t>& bytes = pixels.GetBytes();
    // Alpha is the fourth byte of each pixel: 3, 7, 11 and so on.
    for (size_t i = 3; i < bytes.size(); i += 4)
        bytes[i] = 255;
    return pixels;
}

void Window::Present() {
    // Done before the swap so that a changed vsync count already governs this frame.
    ApplyDeviceSettings();
    SDL_GL_SwapWindow(window_);
}

bool Window::IsKeptAwake() {
    return SDL_IsScreenSaverEnabled() == SDL_FALSE;
}

void Window::ApplyDeviceSettings() {
    const int count = vsyncAllowed_ ? QualitySettings::GetVSyncCount() : 0;
    if (count != appliedVSync_) {
        // Stored before SDL is asked, so a refused interval is not tried again every frame; vsync_
        // holds whether it was accepted.
        appliedVSync_ = count;
        if (count == 0) {
            SDL_GL_SetSwapInterval(0);
            vsync_ = false;
        } else {
            // Adaptive sync first for one refresh (a late frame tears rather than waits a whole
            // refresh), then plain.
            vsync_ = (count == 1 && SDL_GL_SetSwapInterval(-1) == 0) || SDL_GL_SetSwapInterval(count) == 0;
        }
    }
    const bool awake = Screen::GetSleepTimeout() == Screen::kNeverSleep;
    // Compared with SDL's own state, not a stored copy, so a change made elsewhere is corrected at
    // the next Present.
    if (awake != (SDL_IsScreenSaverEnabled() == SDL_FALSE)) {
        if (awake)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
}

// Needs an existing Dear ImGui context, and StopUi must run before that context is destroyed.
bool Window::StartUi() {
    if (ImGui_ImplSDL2_InitForOpenGL(window_, context_)) return true;
    Log::Error("UI: Dear ImGui's SDL backend did not start");
    return false;
}

void Window::StopUi() {
    ImGui_ImplSDL2_Shutdown();
}

// Belongs before ImGui::NewFrame, which uses the display size and time step set here.
void Window::NewUiFrame() {
    ImGui_ImplSDL2_NewFrame();
}

}  // namespace sky
