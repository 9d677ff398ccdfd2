/*
 * Sends each ImGui renderer call to the desktop or the ES build of the backend. Init reads the
 * context once and stores the choice in es_, so it must run before the other methods, and the same
 * kind of context must stay in use until Shutdown.
 */
#include "engine/render/gl/GlUiBackend.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <string>

#include "engine/render/gl/GlProgram.h"

// The ES build of the same backend (ImGuiOpenGlEs3.cpp).
bool ImGui_ImplOpenGLEs3_Init(const char* glslVersion);
void ImGui_ImplOpenGLEs3_Shutdown();
void ImGui_ImplOpenGLEs3_NewFrame();
void ImGui_ImplOpenGLEs3_RenderDrawData(ImDrawData* data);
bool ImGui_ImplOpenGLEs3_CreateFontsTexture();
void ImGui_ImplOpenGLEs3_DestroyFontsTexture();

namespace sky {

bool GlUiBackend::Init() {
    es_ = GlProgram::IsEs();
    // Copied into a string because the backend takes a zero-terminated pointer.
    const std::string version(GlProgram::GetVersionLine());
    return es_ ? ImGui_ImplOpenGLEs3_Init(version.c_str()) : ImGui_ImplOpenGL3_Init(version.c_str());
}

void GlUiBackend::Shutdown() const {
    es_ ? ImGui_ImplOpenGLEs3_Shutdown() : ImGui_ImplOpenGL3_Shutdown();
}

void GlUiBackend::NewFrame() const {
    es_ ? ImGui_ImplOpenGLEs3_NewFrame() : ImGui_ImplOpenGL3_NewFrame();
}

void GlUiBackend::RebuildFonts() const {
    if (es_) {
        // The old texture goes first, since creating one replaces the handle the backend holds.
        ImGui_ImplOpenGLEs3_DestroyFontsTexture();
        ImGui_ImplOpenGLEs3_CreateFontsTexture();
    } else {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
}

void GlUiBackend::Render(ImDrawData* data) const {
    es_ ? ImGui_ImplOpenGLEs3_RenderDrawData(data) : ImGui_ImplOpenGL3_RenderDrawData(data);
}

}  // namespace sky
