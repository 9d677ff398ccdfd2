#pragma once
#include <string>
#include <string_view>

#include "engine/render/gl/Gl.h"

namespace sky {

/// A linked vertex + fragment shader pair. One source serves both contexts: shader bodies are
/// written in the GLSL that OpenGL ES 3.00 and desktop 3.30 share, and the header put in front of
/// them (the version line, ES's precision statements) follows the context they compile for.
class GlProgram {
public:
    static constexpr std::string_view kDesktopVersion = "#version 330 core\n";
    static constexpr std::string_view kEsVersion = "#version 300 es\n";
    /// ES fragment shaders have no default float precision; both stages get the same, so a
    /// uniform shared by the two stages matches.
    static constexpr std::string_view kEsPrecision =
        "precision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n";
    /// The current context is OpenGL ES.
    [[nodiscard]] static bool IsEs();
    /// The version line for the current context: ES 3.0 on OpenGL ES, else 3.3 core.
    [[nodiscard]] static std::string_view GetVersionLine();
    /// What goes before every shader body on the current context: the version line, and on ES the
    /// precision statements.
    [[nodiscard]] static std::string GetHeader();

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
