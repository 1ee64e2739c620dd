/*
 * Turns GLSL bodies into linked OpenGL programs and manages the life of the program object.
 * build() puts the dialect's prefix before both bodies, compiles the vertex stage, then the
 * fragment stage, and links them; the first step that fails fills `error` with the driver's log
 * and leaves an empty program. Moves hand the GL name over and zero the source, so a single object
 * deletes it. Building, and destroying or replacing a live program, need the GL context current.
 */
#include "platform/render/ShaderProgram.h"

#include <utility>
#include <vector>

namespace platform::render {

std::string shaderPrefix(GlslDialect dialect) {
    if (dialect == GlslDialect::Es300)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero and is 0 when there is no log; the one zeroed
    // char then still gives an empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " shader does not compile: " + infoLog(shader, false);
    glDeleteShader(shader);
    return 0;
}

} // namespace

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    // Self-assignment would delete the program and then keep its dead name.
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

ShaderProgram ShaderProgram::build(std::string_view vertexBody, std::string_view fragmentBody,
                                   GlslDialect dialect, std::string& error) {
    const std::string prefix = shaderPrefix(dialect);
    GLuint vs = compile(GL_VERTEX_SHADER, prefix + std::string(vertexBody), error);
    if (!vs) return {};
    GLuint fs = compile(GL_FRAGMENT_SHADER, prefix + std::string(fragmentBody), error);
    if (!fs) {
        glDeleteShader(vs);
        return {};
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here; GL frees it when the program goes, so
    // this serves a failed link as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    ShaderProgram out;
    if (ok != GL_TRUE) {
        error = "shader program does not link: " + infoLog(program, true);
        glDeleteProgram(program);
        return out;
    }
    out.id_ = program;
    return out;
}

GLint ShaderProgram::uniform(const char* name) const {
    return glGetUniformLocation(id_, name);
}

} // namespace platform::render
