/*
 * Draws a UiDrawList through Dear ImGui, used here for its triangles and text rather than its
 * widgets. The constructor starts the context, the surface's UI and the backend, and the
 * destructor ends them in reverse. Draw bakes font sizes first, then runs one frame: backend,
 * surface, ImGui, a screen-sized window that takes the items in order, and the render. It also
 * sets pixelHeight_ and pointsPerPixel_, which DrawShape and DrawText need to turn pixels from the
 * bottom left into points from the top left.
 */
#include "engine/render/UiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/foundation/Log.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/UiFont.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLayout.h"

namespace sky {
namespace {
constexpr int kMaxSpritePixels = 256;
/// Outlines are a pixel wide for every this many pixels of font size.
constexpr float kOutlineDivisor = 18;

ImU32 ToImGui(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

}  // namespace

UiRenderer::UiRenderer(RenderSurface& surface) : surface_(surface), sprites_(false, kMaxSpritePixels) {
    IMGUI_CHECKVERSION();
    // The atlas stays font_'s: a context that is given one does not free it.
    context_ = ImGui::CreateContext(font_.GetAtlas());
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The game owns the pointer (captured while looking around): ImGui leaves the cursor alone.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    if (!surface_.StartUi()) return;
    if (!backend_.Init()) {
        Log::Error("UI: Dear ImGui's OpenGL backend did not start (no OpenGL 3 functions found)");
        // Undone here because the destructor stops only what a ready renderer started.
        surface_.StopUi();
        return;
    }
    ready_ = true;
}

UiRenderer::~UiRenderer() {
    ImGui::SetCurrentContext(context_);
    if (ready_) {
        // The backend goes before the context it works in.
        backend_.Shutdown();
        surface_.StopUi();
    }
    ImGui::DestroyContext(context_);
}

void UiRenderer::Draw(const UiDrawList& list) {
    // Reset before the ready test, so a skipped Draw reports 0.
    drawCalls_ = 0;
    triangles_ = 0;
    if (!ready_) return;
    ImGui::SetCurrentContext(context_);
    // Every size on screen baked exactly, before ImGui's frame starts (it holds the atlas' fonts).
    for (const UiTextRun& run : list.GetRuns())
        font_.Want(run.pixelSize);
    // Before the first backend frame there is no font texture to replace.
    if (font_.Bake() && fontTextureMade_) backend_.RebuildFonts();
    backend_.NewFrame();
    fontTextureMade_ = true;
    surface_.NewUiFrame();
    // Two frames within one tick of SDL's counter would give ImGui a zero step, which it refuses.
    ImGui::GetIO().DeltaTime = std::max(ImGui::GetIO().DeltaTime, 1e-4f);
    ImGui::NewFrame();
    const ImGuiIO& io = ImGui::GetIO();
    pixelHeight_ = static_cast<float>(surface_.GetDrawableSize().y);
    // A framebuffer scale of 2 gives 0.5 points a pixel; a scale of 0 falls back to 1.
    pointsPerPixel_ = io.DisplayFramebufferScale.y > 0 ? 1.f / io.DisplayFramebufferScale.y : 1.f;

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav;
    ImGui::Begin("##screen", nullptr, flags);
    ImDrawList& drawList = *ImGui::GetWindowDrawList();
    // Replaces the window's own clip, which can trim shapes at the screen's edges.
    drawList.PushClipRectFullScreen();
    for (const UiItem& item : list.GetItems()) {
        if (item.kind == UiItemKind::Shape)
            DrawShape(drawList, list, item);
        else
            DrawText(drawList, list, item);
    }
    drawList.PopClipRect();
    ImGui::End();
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    backend_.Render(data);
    // Counted from ImGui's finished commands, where neighbours sharing a texture can be merged, so
    // there may be fewer calls than items.
    for (int i = 0; i < data->CmdListsCount; ++i) {
        for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            ++drawCalls_;
            triangles_ += static_cast<int>(cmd.ElemCount / 3);
        }
    }
}

void UiRenderer::DrawShape(ImDrawList& drawList, const UiDrawList& list, const UiItem& item) {
    const ImGuiIO& io = ImGui::GetIO();
    // A flat shape samples the white pixel of the font atlas, so it can share a draw call with
    // text.
    ImTextureID texture = io.Fonts->TexID;
    if (const Sprite* sprite = item.sprite) {
        const GLuint id = sprites_.Get(sprite, sprite->color, sprite->pattern, sprite->size).GetId();
        texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id));
    }
    const ImVec2 white = io.Fonts->TexUvWhitePixel;
    const ImU32 color = ToImGui(item.color);
    const auto count = static_cast<int>(item.count);
    drawList.PushTextureID(texture);
    // Has to match what is written below: a fan of 4 corners takes 2 triangles, so 6 indices.
    // AddShape lets through no shape under 3 vertices, so there is at least one triangle.
    drawList.PrimReserve((count - 2) * 3, count);
    // Read after reserving, which may restart the numbering for 16-bit indices, and before the
    // writes, which advance it.
    const auto base = static_cast<ImDrawIdx>(drawList._VtxCurrentIdx);
    for (int i = 0; i < count; ++i) {
        const UiVertex& v = list.GetVertices()[item.first + static_cast<uint32_t>(i)];
        // Layout runs in pixels from the bottom left; ImGui in points from the top left.
        const ImVec2 at(v.position.x * pointsPerPixel_, (pixelHeight_ - v.position.y) * pointsPerPixel_);
        drawList.PrimWriteVtx(at, item.sprite ? ImVec2(v.uv.x, v.uv.y) : white, color);
    }
    for (int i = 1; i + 1 < count; ++i) {
        drawList.PrimWriteIdx(base);
        drawList.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        drawList.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
    drawList.PopTextureID();
}

void UiRenderer::DrawText(ImDrawList& drawList, const UiDrawList& list, const UiItem& item) {
    // Pieces come laid out (TextLayout); here they only move from pixels up to points down.
    const bool outlined = item.outline.a > 0;
    const ImU32 outline = ToImGui(item.outline);
    for (uint32_t r = item.first; r < item.first + item.count; ++r) {
        const UiTextRun& run = list.GetRuns()[r];
        const std::string text = font_.ToFontText(run.text);
        // These point into text, which must live until the last AddText.
        const char* begin = text.data();
        const char* end = begin + text.size();
        ImFont* font = font_.FontFor(run.pixelSize);
        const float size = font_.DrawSize(run.pixelSize) * pointsPerPixel_;
        // The run's position is its top edge: with a height of 1080 and 0.5 points a pixel, a top
        // at 880 lands 100 points down.
        const ImVec2 at(std::round(run.position.x * pointsPerPixel_),
                        std::round((pixelHeight_ - run.position.y) * pointsPerPixel_));
        // Bold is the same glyphs drawn again a little to the right; 0 means drawn once.
        const float shift = run.bold ? TextLayout::BoldShift(run.pixelSize) * pointsPerPixel_ : 0.f;
        if (outlined) {
            // At least 1: a size of 14 gives 1, one of 36 gives 2.
            const float w = std::max(1.f, std::round(size / kOutlineDivisor));
            // Eight shifted copies go under the text, doubled for bold so that its second stroke
            // is ringed too.
            for (const ImVec2 d : {ImVec2(-w, -w), ImVec2(0, -w), ImVec2(w, -w), ImVec2(-w, 0), ImVec2(w, 0),
                                   ImVec2(-w, w), ImVec2(0, w), ImVec2(w, w)}) {
                drawList.AddText(font, size, ImVec2(at.x + d.x, at.y + d.y), outline, begin, end);
                if (shift > 0)
                    drawList.AddText(font, size, ImVec2(at.x + d.x + shift, at.y + d.y), outline, begin, end);
            }
        }
        const ImU32 color = ToImGui(run.color);
        drawList.AddText(font, size, at, color, begin, end);
        if (shift > 0) drawList.AddText(font, size, ImVec2(at.x + shift, at.y), color, begin, end);
    }
}

}  // namespace sky
