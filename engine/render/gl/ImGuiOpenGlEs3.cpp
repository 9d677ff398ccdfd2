// Dear ImGui's OpenGL backend built a second time, for OpenGL ES 3.0 contexts: Debian's copy
// is made for desktop GL (its loader, glPolygonMode, GL_PRIMITIVE_RESTART), and the build
// switch is the backend's own. Its entry points take names of their own so both builds live in
// one program; GlUiBackend picks one per context.
#define IMGUI_IMPL_OPENGL_ES3
#define ImGui_ImplOpenGL3_Init ImGui_ImplOpenGLEs3_Init
#define ImGui_ImplOpenGL3_Shutdown ImGui_ImplOpenGLEs3_Shutdown
#define ImGui_ImplOpenGL3_NewFrame ImGui_ImplOpenGLEs3_NewFrame
#define ImGui_ImplOpenGL3_RenderDrawData ImGui_ImplOpenGLEs3_RenderDrawData
#define ImGui_ImplOpenGL3_CreateFontsTexture ImGui_ImplOpenGLEs3_CreateFontsTexture
#define ImGui_ImplOpenGL3_DestroyFontsTexture ImGui_ImplOpenGLEs3_DestroyFontsTexture
#define ImGui_ImplOpenGL3_CreateDeviceObjects ImGui_ImplOpenGLEs3_CreateDeviceObjects
#define ImGui_ImplOpenGL3_DestroyDeviceObjects ImGui_ImplOpenGLEs3_DestroyDeviceObjects
#include "imgui_impl_opengl3.cpp"
