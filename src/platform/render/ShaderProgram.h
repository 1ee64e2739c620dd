#pragma once

#include "platform/render/Gl.h"

#include <string>
#include <string_view>

namespace platform::render {

// The shading-language dialects the shaders are written for (their bodies are the same in both).
enum class GlslDialect { Desktop330, Es300 };

// The dialect of the build: GLSL ES 3.00 for WebGL 2, GLSL 3.30 core on the desktop.
constexpr GlslDialect buildDialect() {
#ifdef __EMSCRIPTEN__
    return GlslDialect::Es300;
#else
    return GlslDialect::Desktop330;
#endif
}

// The lines that open every shader in that dialect: the version, and for ES the default precisions.
std::string shaderPrefix(GlslDialect dialect);

// A linked vertex + fragment program; owns the GL object.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ~ShaderProgram();

    // Compiles and links the bodies behind the dialect's prefix; on failure id() is 0 and `error` says why.
    static ShaderProgram build(std::string_view vertexBody, std::string_view fragmentBody,
                               GlslDialect dialect, std::string& error);

    GLuint id() const { return id_; }
    // The location of a uniform (-1 when the linker removed it).
    GLint uniform(const char* name) const;

private:
    GLuint id_ = 0;
};

} // namespace platform::render
