#include "engine/render/gl/GlMemory.h"

#include <string_view>

#include "engine/render/gl/Gl.h"

namespace sky {
namespace {
// Enumerants of GL_NVX_gpu_memory_info and GL_ATI_meminfo (not in the core header).
constexpr GLenum kNvxDedicatedKb = 0x9047;
constexpr GLenum kAtiTextureFreeKb = 0x87FC;

bool HasExtension(std::string_view name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (ext && name == ext) return true;
    }
    return false;
}
}  // namespace

int GlMemory::DedicatedMegabytes() {
    if (HasExtension("GL_NVX_gpu_memory_info")) {
        GLint kb = 0;
        glGetIntegerv(kNvxDedicatedKb, &kb);
        return kb > 0 ? kb / 1024 : 0;
    }
    if (HasExtension("GL_ATI_meminfo")) {
        // Free texture memory: the closest AMD's query comes to the card's size.
        GLint kb[4] = {0, 0, 0, 0};
        glGetIntegerv(kAtiTextureFreeKb, kb);
        return kb[0] > 0 ? kb[0] / 1024 : 0;
    }
    return 0;
}

}  // namespace sky
