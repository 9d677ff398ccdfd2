/*
 * Turns two GLSL bodies into one linked GL program. The constructor sends each body through
 * Compile, which puts the current context's header in front, then links the pair. A failure is
 * logged and leaves id_ at 0, which IsValid reports. A context must be current when a program is
 * made and when it is destroyed.
 */
#include "engine/render/gl/GlProgram.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/foundation/Log.h"

namespace sky {
namespace {
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing zero: a 20-character message gives 21, and that last byte
    // becomes a space below. With no log, one byte is still kept.
    std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
    // One log line: the driver's message folded onto it.
    for (char& c : text)
        if (c == '\n' || c == '\0') c = ' ';
    return text;
}
}  // namespace

bool GlProgram::IsEs() {
    // Null when no context is current, which then counts as desktop.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::string_view(version).starts_with("OpenGL ES");
}

std::string_view GlProgram::GetVersionLine() {
    return IsEs() ? kEsVersion : kDesktopVersion;
}

std::string GlProgram::GetHeader() {
    return IsEs() ? std::string(kEsVersion) + std::string(kEsPrecision) : std::string(kDesktopVersion);
}

GlProgram::GlProgram(std::string name, std::string_view vertexBody, std::string_view fragmentBody)
    : name_(std::move(name)) {
    // Both stages are compiled before either result is checked, so one run logs the errors of
    // both.
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexBody);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentBody);
    if (vertex && fragment) {
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked)
            id_ = program;
        else {
            Log::Error("Shader program \"{}\": link failed: {}", name_, InfoLog(program, true));
            glDeleteProgram(program);
        }
    }
    // A linked program keeps its own executable, so the shader objects can go whether or not
    // linking worked.
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GLuint GlProgram::Compile(GLenum stage, std::string_view body) const {
    // GLSL wants the version line first, so a body must not bring its own.
    const std::string source = GetHeader() + std::string(body);
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) return shader;
    Log::Error("Shader program \"{}\": {} shader failed to compile: {}", name_,
               stage == GL_VERTEX_SHADER ? "vertex" : "fragment", InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
}

}  // namespace sky
