#pragma once
#include <glm/vec2.hpp>

#include <memory>
#include <optional>

#include "engine/core/RuntimeModule.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Pixmap.h"
#include "engine/render/UiDrawList.h"

namespace sky {

class UiRenderer;
class RenderSurface;
class WorldRenderer;

/// Window mode's drawing, in the frame's drawing phase (after LateUpdate, never inside the
/// game's Update): the world from the main camera, then the HUD, then the picture is shown.
/// Added by the program that opened the window; headless runs have none.
class RenderSystem final : public RuntimeModule {
public:
    /// Draws into `window`, which must outlive the module (and its context stay current).
    explicit RenderSystem(RenderSurface& surface);
    ~RenderSystem() override;

    /// False when a shader or the HUD backend failed to start (already logged).
    [[nodiscard]] bool IsReady() const;
    void Render() override;

    /// Keeps the picture of the next drawn frame (a screenshot).
    void RequestCapture() { captureRequested_ = true; }
    /// The kept picture, once; empty when none was taken.
    [[nodiscard]] std::optional<Pixmap> TakeCapture();
    /// The pointer over the screen for hover tints, or none.
    void SetPointer(std::optional<glm::vec2> position, bool pressed);
    /// Cost of the last drawn frame: drawing time, draw calls and triangles (frame time unset).
    [[nodiscard]] const FrameSample& GetLastDraw() const { return lastDraw_; }
    /// Waits for the GPU to finish every frame, so the drawing time is its whole cost (for
    /// measuring; drivers otherwise run a frame or more behind).
    void SetWaitForGpu(bool on) { waitForGpu_ = on; }

private:
    RenderSurface& surface_;
    std::unique_ptr<WorldRenderer> world_;
    std::unique_ptr<UiRenderer> ui_;
    UiDrawList uiList_;
    bool waitForGpu_ = false;
    bool captureRequested_ = false;
    std::optional<Pixmap> capture_;
    FrameSample lastDraw_;
};

}  // namespace sky
