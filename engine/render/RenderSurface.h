#pragma once
#include <glm/vec2.hpp>

#include "engine/render/Pixmap.h"

namespace sky {

/// What drawing needs of the window it draws into: its size, its picture, presenting, and the
/// window system's side of the HUD's immediate-mode UI (pointer, keys, display size per frame).
class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    /// Size of the picture in pixels.
    [[nodiscard]] virtual glm::ivec2 GetDrawableSize() const = 0;
    /// Reads the picture drawn so far this frame, before Present (resolving multisampling).
    [[nodiscard]] virtual Pixmap ReadPixels() const = 0;
    /// Shows the frame's picture.
    virtual void Present() = 0;
    /// Starts the window system's side of Dear ImGui for the current ImGui context; false when it
    /// cannot (logged).
    virtual bool StartUi() = 0;
    /// Ends what StartUi began.
    virtual void StopUi() = 0;
    /// The window system's part of a new ImGui frame.
    virtual void NewUiFrame() = 0;
};

}  // namespace sky
