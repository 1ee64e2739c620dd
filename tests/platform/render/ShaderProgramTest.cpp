/*
 * Builds the renderer's shaders on a real graphics context and checks what comes back. Good
 * sources must give a program with a nonzero id and an empty error; broken ones must give id 0 and
 * an error naming the stage at fault. The prefix test works on strings alone and needs no context,
 * while the fixture's tests are skipped where none can be opened.
 */
#include "platform/render/ShaderProgram.h"

#include "platform/render/Shaders.h"
#include "support/RenderProbe.h"

#include <gtest/gtest.h>

namespace {

using platform::render::GlslDialect;
using platform::render::ShaderProgram;
namespace shaders = platform::render::shaders;

// gtest makes a new fixture for each test, so each has a probe of its own. GTEST_SKIP in SetUp
// keeps the test body from running, so the bodies need not ask for a context again.
struct ShaderProgramTest : ::testing::Test {
    RenderProbe probe; // for a current context
    void SetUp() override {
        if (!probe.ready()) GTEST_SKIP() << "graphics cannot open here: " << probe.error();
    }
};

} // namespace

TEST(ShaderPrefix, OpensWithTheVersionAndForEsTheDefaultPrecisions) {
    EXPECT_EQ(platform::render::shaderPrefix(GlslDialect::Desktop330), "#version 330 core\n");
    const std::string es = platform::render::shaderPrefix(GlslDialect::Es300);
    // rfind from position 0 can match nowhere but at the start, so 0 means that the text opens
    // with the version line. GLSL lets only comments and white space stand before #version.
    EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
    // A GLSL ES fragment shader has no default precision for float: without this line a body
    // declaring a plain float does not compile.
    EXPECT_NE(es.find("precision highp float;"), std::string::npos);
}

// The browser build compiles the same bodies as GLSL ES 3.00; the desktop driver accepts that dialect too, so
// both are checked here.
TEST_F(ShaderProgramTest, TheRenderersShadersBuildInBothDialects) {
    struct Pair {
        const char* name;
        std::string vertex, fragment;
    };
    // Both stages of a pair get the same switches: what the vertex stage passes on must match what
    // the fragment stage takes in, or the link fails.
    const Pair pairs[] = {
        {"mesh lit per pixel", shaders::meshStage(shaders::kMeshVertex, false),
         shaders::meshStage(shaders::kMeshFragment, false)},
        {"mesh lit per vertex", shaders::meshStage(shaders::kMeshVertex, true),
         shaders::meshStage(shaders::kMeshFragment, true)},
        {"mesh copies lit per pixel", shaders::meshStage(shaders::kMeshVertex, false, true),
         shaders::meshStage(shaders::kMeshFragment, false, true)},
        {"mesh copies lit per vertex", shaders::meshStage(shaders::kMeshVertex, true, true),
         shaders::meshStage(shaders::kMeshFragment, true, true)},
        {"mesh untextured lit per pixel", shaders::meshStage(shaders::kMeshVertex, false, false, false),
         shaders::meshStage(shaders::kMeshFragment, false, false, false)},
        {"mesh copies untextured lit per vertex", shaders::meshStage(shaders::kMeshVertex, true, true, false),
         shaders::meshStage(shaders::kMeshFragment, true, true, false)},
        {"quad picture", std::string(shaders::kQuadVertex), shaders::quadFragment(false)},
        {"quad panel", std::string(shaders::kQuadVertex), shaders::quadFragment(true)}};
    for (const Pair& p : pairs)
        for (GlslDialect dialect : {GlslDialect::Desktop330, GlslDialect::Es300}) {
            SCOPED_TRACE(std::string(p.name) + (dialect == GlslDialect::Es300 ? " as ES 3.00" : " as 3.30"));
            std::string error;
            const ShaderProgram program = ShaderProgram::build(p.vertex, p.fragment, dialect, error);
            EXPECT_NE(program.id(), 0u) << error;
            EXPECT_TRUE(error.empty()) << error;
        }
}

TEST_F(ShaderProgramTest, BrokenShadersSayWhichStageAndWhy) {
    struct Case {
        const char* what;
        std::string_view vertex, fragment;
        const char* stage;
    };
    const Case cases[] = {
        {"vertex", "void main() { gl_Position = undefinedThing; }", shaders::kQuadFragment, "vertex shader"},
        {"fragment", shaders::kQuadVertex, "out vec4 c; void main() { c = vec4(1) +; }", "fragment shader"},
        // Each compiles alone, but the stages disagree on what they pass between them.
        {"link", "out float vShade; void main() { vShade = 1.0; gl_Position = vec4(0); }",
         "in vec2 vShade; out vec4 c; void main() { c = vec4(vShade, 0, 1); }", "link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const ShaderProgram program =
            ShaderProgram::build(c.vertex, c.fragment, GlslDialect::Desktop330, error);
        EXPECT_EQ(program.id(), 0u);
        EXPECT_NE(error.find(c.stage), std::string::npos) << error;
    }
    // A failed compile or link is told through its status and log, not through the GL error flag;
    // an error here would mean a wrong GL call on the failure path.
    EXPECT_EQ(probe.renderer().takeGlErrors(), 0);
}
