#pragma once
#include <string>
#include <string_view>

#include "engine/render/gl/Gl.h"

namespace sky {

/// A linked vertex + fragment shader pair. Shader bodies are written in the subset of GLSL that
/// OpenGL ES 3.0 also accepts: only the version line put in front of them follows the context.
class GlProgram {
public:
    static constexpr std::string_view kDesktopVersion = "#version 330 core\n";
    static constexpr std::string_view kEsVersion = "#version 300 es\n";
    /// The version line for the current context: ES 3.0 on OpenGL ES, else 3.3 core.
    [[nodiscard]] static std::string_view GetVersionLine();

    /// Compiles and links; on failure logs one line naming the program and the driver's reason.
    GlProgram(std::string name, std::string_view vertexBody, std::string_view fragmentBody);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    [[nodiscard]] bool IsValid() const { return id_ != 0; }
    void Use() const { glUseProgram(id_); }
    /// Location of a uniform, -1 when the program has none of that name (setting it then does nothing).
    [[nodiscard]] GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    /// The compiled shader, or 0 with one log line.
    [[nodiscard]] GLuint Compile(GLenum stage, std::string_view body) const;

    std::string name_;
    GLuint id_ = 0;
};

}  // namespace sky
