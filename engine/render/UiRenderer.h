#pragma once
#include "engine/render/UiFont.h"
#include "engine/render/gl/GlTextureCache.h"
#include "engine/render/gl/GlUiBackend.h"

struct ImDrawList;
struct ImGuiContext;

namespace sky {

class UiDrawList;
struct UiItem;
class RenderSurface;

/// Draws a UiDrawList over the world with Dear ImGui: everything goes into the draw list of one
/// invisible window covering the screen, no ImGui widgets. Sprites become small textures drawn
/// from their patterns; text is drawn where its layout put it, in UiFont, baked at the sizes the
/// screen shows (again when the window's size changes them).
class UiRenderer {
public:
    /// Starts ImGui on the window's OpenGL context (which must stay current).
    explicit UiRenderer(RenderSurface& surface);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// False when ImGui's OpenGL backend could not start (already logged).
    [[nodiscard]] bool IsReady() const { return ready_; }
    /// Draws the items over what the framebuffer holds.
    void Draw(const UiDrawList& list);
    /// Draw calls and triangles of the last Draw.
    [[nodiscard]] int GetDrawCalls() const { return drawCalls_; }
    [[nodiscard]] int GetTriangles() const { return triangles_; }

private:
    void DrawShape(ImDrawList& drawList, const UiDrawList& list, const UiItem& item);
    void DrawText(ImDrawList& drawList, const UiDrawList& list, const UiItem& item);

    RenderSurface& surface_;
    UiFont font_;
    ImGuiContext* context_ = nullptr;
    GlUiBackend backend_;
    bool ready_ = false;
    /// ImGui's backend has made the atlas' GPU copy (a rebake must then remake it).
    bool fontTextureMade_ = false;
    GlTextureCache sprites_;
    float pixelHeight_ = 0;
    float pointsPerPixel_ = 1;
    int drawCalls_ = 0;
    int triangles_ = 0;
};

}  // namespace sky
