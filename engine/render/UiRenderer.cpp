#include "engine/render/UiRenderer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/Log.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/ui/Sprite.h"

namespace sky {
namespace {
/// ImGui's built-in font is drawn for 13 pixels; whole multiples of that stay crisp.
constexpr float kBaseFontPixels = 13;
constexpr int kMaxSpritePixels = 256;

ImU32 ToImGui(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

/// One stretch of one line of a label.
struct Piece {
    const UiTextRun* run;
    std::string_view text;
    ImFont* font;
    float size;
    float width;
};
}  // namespace

UiRenderer::UiRenderer(Window& window) : window_(window), sprites_(false, kMaxSpritePixels) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The game owns the pointer (captured while looking around): ImGui leaves the cursor alone.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    for (size_t i = 0; i < fonts_.size(); ++i) {
        ImFontConfig config;
        config.SizePixels = kBaseFontPixels * static_cast<float>(i + 1);
        fonts_[i] = io.Fonts->AddFontDefault(&config);
    }
    if (!ImGui_ImplSDL2_InitForOpenGL(window_.GetSdlWindow(), window_.GetGlContext())) {
        Log::Error("UI: Dear ImGui's SDL backend did not start");
        return;
    }
    if (!ImGui_ImplOpenGL3_Init(std::string(GlProgram::kDesktopVersion).c_str())) {
        Log::Error("UI: Dear ImGui's OpenGL backend did not start (no OpenGL 3 functions found)");
        ImGui_ImplSDL2_Shutdown();
        return;
    }
    ready_ = true;
}

UiRenderer::~UiRenderer() {
    ImGui::SetCurrentContext(context_);
    if (ready_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

ImFont* UiRenderer::FontFor(float pixelSize) const {
    const float wanted =
        std::clamp(std::round(pixelSize / kBaseFontPixels), 1.f, static_cast<float>(fonts_.size()));
    return fonts_[static_cast<size_t>(wanted) - 1];
}

void UiRenderer::Draw(const UiDrawList& list) {
    drawCalls_ = 0;
    triangles_ = 0;
    if (!ready_) return;
    ImGui::SetCurrentContext(context_);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Two frames within one tick of SDL's counter would give ImGui a zero step, which it refuses.
    ImGui::GetIO().DeltaTime = std::max(ImGui::GetIO().DeltaTime, 1e-4f);
    ImGui::NewFrame();
    const ImGuiIO& io = ImGui::GetIO();
    pixelHeight_ = static_cast<float>(window_.GetDrawableSize().y);
    pointsPerPixel_ = io.DisplayFramebufferScale.y > 0 ? 1.f / io.DisplayFramebufferScale.y : 1.f;

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav;
    ImGui::Begin("##screen", nullptr, flags);
    ImDrawList& drawList = *ImGui::GetWindowDrawList();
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
    ImGui_ImplOpenGL3_RenderDrawData(data);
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
    ImTextureID texture = io.Fonts->TexID;
    if (const Sprite* sprite = item.sprite) {
        const GLuint id = sprites_.Get(sprite, sprite->color, sprite->pattern, sprite->size).GetId();
        texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id));
    }
    const ImVec2 white = io.Fonts->TexUvWhitePixel;
    const ImU32 color = ToImGui(item.color);
    const auto count = static_cast<int>(item.count);
    drawList.PushTextureID(texture);
    drawList.PrimReserve((count - 2) * 3, count);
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
    // Split the runs into lines at line breaks, measuring every piece.
    std::vector<std::vector<Piece>> lines(1);
    for (uint32_t r = item.first; r < item.first + item.count; ++r) {
        const UiTextRun& run = list.GetRuns()[r];
        const float size = run.pixelSize * pointsPerPixel_;
        ImFont* font = FontFor(run.pixelSize);
        std::string_view rest = run.text;
        while (true) {
            const size_t brk = rest.find('\n');
            const std::string_view part = rest.substr(0, brk);
            if (!part.empty()) {
                const float width =
                    font->CalcTextSizeA(size, 1e30f, 0, part.data(), part.data() + part.size()).x;
                lines.back().push_back({&run, part, font, size, width});
            }
            if (brk == std::string_view::npos) break;
            rest.remove_prefix(brk + 1);
            lines.emplace_back();
        }
    }
    std::vector<float> widths, heights;
    float total = 0;
    for (const std::vector<Piece>& line : lines) {
        float w = 0, h = 0;
        for (const Piece& p : line) {
            w += p.width;
            h = std::max(h, p.size);
        }
        // An empty line (two breaks in a row) still takes the label's first size.
        if (line.empty()) h = list.GetRuns()[item.first].pixelSize * pointsPerPixel_;
        widths.push_back(w);
        heights.push_back(h);
        total += h;
    }

    const int anchor = static_cast<int>(item.alignment);
    const float left = item.rect.x * pointsPerPixel_;
    const float width = item.rect.width * pointsPerPixel_;
    const float top = (pixelHeight_ - item.rect.GetMax().y) * pointsPerPixel_;
    const float height = item.rect.height * pointsPerPixel_;
    float y = anchor / 3 == 0 ? top : anchor / 3 == 1 ? top + (height - total) * 0.5f : top + height - total;
    for (size_t l = 0; l < lines.size(); ++l) {
        const int column = anchor % 3;
        float x = column == 0   ? left
                  : column == 1 ? left + (width - widths[l]) * 0.5f
                                : left + width - widths[l];
        for (const Piece& p : lines[l]) {
            // Pieces of one line share its bottom.
            const ImVec2 at(std::round(x), std::round(y + heights[l] - p.size));
            const ImU32 color = ToImGui(p.run->color);
            drawList.AddText(p.font, p.size, at, color, p.text.data(), p.text.data() + p.text.size());
            if (p.run->bold) {
                const float shift = std::max(1.f, std::round(p.size / 14));
                drawList.AddText(p.font, p.size, ImVec2(at.x + shift, at.y), color, p.text.data(),
                                 p.text.data() + p.text.size());
            }
            x += p.width;
        }
        y += heights[l];
    }
}

}  // namespace sky
