#pragma once

struct ImDrawData;

namespace sky {

/// Dear ImGui's OpenGL side for the current context: the desktop build of its backend on OpenGL
/// 3.3 core, the ES build (no desktop-only calls) on OpenGL ES 3.0. Init chooses; the rest follow.
class GlUiBackend {
public:
    /// Starts the backend that fits the current context for the current ImGui context.
    [[nodiscard]] bool Init();
    /// Ends what Init started.
    void Shutdown() const;
    /// The backend's part of a new ImGui frame.
    void NewFrame() const;
    /// Uploads ImGui's font atlas again after it was rebaked.
    void RebuildFonts() const;
    /// Draws ImGui's lists.
    void Render(ImDrawData* data) const;

private:
    bool es_ = false;
};

}  // namespace sky
