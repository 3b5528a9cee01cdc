// Quads in screen space over the scene, the way D3DX's sprite draws a font's
// glyphs: a program, vertex array and buffer of their own, and afterwards the
// GL state the device's records describe, so the game's next draw finds
// everything as it left it. Only calls that OpenGL ES 3 has too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/d3d9_internal.h"

namespace {

// The colour arrives as the bytes of a D3DCOLOR: blue, green, red, alpha.
const char* const kVertexShader = R"(
layout(location = 0) in vec2 position; // back-buffer pixels from the top-left corner
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec4 bgra;
uniform vec2 scale;                     // (2 / width, -2 / height)
out vec2 uv;
out vec4 color;
void main() {
    gl_Position = vec4(position * scale + vec2(-1.0, 1.0), 0.0, 1.0);
    uv = texCoord;
    color = bgra.zyxw;
}
)";

const char* const kFragmentShader = R"(
in vec2 uv;
in vec4 color;
uniform sampler2D coverage;
out vec4 fragment;
void main() {
    fragment = vec4(color.rgb, color.a * texture(coverage, uv).r);
}
)";

constexpr int kVerticesPerQuad = 6;
constexpr GLsizeiptr kBufferBytes = Device::kScreenQuadsPerDraw * kVerticesPerQuad * sizeof(ScreenVertex);

}  // namespace

struct ScreenQuads {
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    GLint scaleLocation = -1;
    int width = 0;  // of the back buffer the scale was set for
    int height = 0;
};

HRESULT Device::PrepareScreenQuads() {
    if (screenQuads) {
        return D3D_OK;
    }
    std::string log;
    GLuint quadProgram = LinkProgram(kVertexShader, kFragmentShader, &log);
    if (!quadProgram) {
        return D3D9FailWithLog(D3DERR_NOTAVAILABLE, ERROR_DEVICE_NOT_AVAILABLE,
                               "screen quad program: " + log);
    }
    auto* quads = new ScreenQuads;
    quads->program = quadProgram;
    quads->scaleLocation = glGetUniformLocation(quadProgram, "scale");
    glUseProgram(quadProgram);
    glUniform1i(glGetUniformLocation(quadProgram, "coverage"), 0);
    glUseProgram(program);

    glGenBuffers(1, &quads->buffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, quads->buffer);
    glBufferData(GL_COPY_WRITE_BUFFER, kBufferBytes, nullptr, GL_DYNAMIC_DRAW);
    glGenVertexArrays(1, &quads->vertexArray);
    glBindVertexArray(quads->vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, quads->buffer);
    for (GLuint attribute : {0, 1, 2}) {
        glEnableVertexAttribArray(attribute);
    }
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex),
                          reinterpret_cast<const void*>(offsetof(ScreenVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ScreenVertex),
                          reinterpret_cast<const void*>(offsetof(ScreenVertex, color)));
    glBindVertexArray(vertexArray);
    // The device's next draw binds its stream again, array buffer included.
    streamChanged = true;
    screenQuads = quads;
    return D3D_OK;
}

// A glyph's edge must not take in its neighbour's.
HRESULT Device::CreateCoverageTexture(int textureWidth, int textureHeight, const BYTE* coverage,
                                      IDirect3DTexture9** ppTexture) {
    return UploadTexture(textureWidth, textureHeight, {GL_R8, GL_RED, GL_CLAMP_TO_EDGE}, coverage, ppTexture);
}

void Device::ReleaseCoverageTexture(IDirect3DTexture9* pTexture) {
    auto* released = static_cast<Texture*>(pTexture);
    glDeleteTextures(1, &released->name);
    delete released;
}

// One upload for all the runs: a software rasteriser finishes the frame's
// earlier draws before it lets a buffer they read be written again.
HRESULT Device::DrawScreenQuads(const ScreenVertex* vertices, const ScreenRun* runs, int runCount) {
    int total = 0;
    for (int i = 0; i < runCount; ++i) {
        if (!runs[i].texture || runs[i].quads <= 0) {
            return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
        }
        total += runs[i].quads;
    }
    if (!inScene || !screenQuads || !vertices || runCount <= 0 || total > kScreenQuadsPerDraw) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    ScreenQuads& q = *screenQuads;
    glBindBuffer(GL_COPY_WRITE_BUFFER, q.buffer);
    glBufferSubData(GL_COPY_WRITE_BUFFER, 0,
                    static_cast<GLsizeiptr>(total) * kVerticesPerQuad * sizeof(ScreenVertex), vertices);

    glUseProgram(q.program);
    glBindVertexArray(q.vertexArray);
    if (q.width != width || q.height != height) {
        q.width = width;
        q.height = height;
        glUniform2f(q.scaleLocation, 2.0f / width, -2.0f / height);
    }
    const bool blendAsSprite =
        alphaBlendEnable && srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_INVSRCALPHA;
    if (!blendAsSprite) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (zEnable) {
        glDisable(GL_DEPTH_TEST);
    }
    if (cullMode != D3DCULL_NONE) {
        glDisable(GL_CULL_FACE);
    }

    int first = 0;
    for (int i = 0; i < runCount; ++i) {
        glBindTexture(GL_TEXTURE_2D, static_cast<Texture*>(runs[i].texture)->name);
        glDrawArrays(GL_TRIANGLES, first * kVerticesPerQuad, runs[i].quads * kVerticesPerQuad);
        first += runs[i].quads;
    }

    if (cullMode != D3DCULL_NONE) {
        glEnable(GL_CULL_FACE);
    }
    if (zEnable) {
        glEnable(GL_DEPTH_TEST);
    }
    if (!blendAsSprite) {
        GLenum src = GL_ONE, dest = GL_ZERO;
        BlendFactor(srcBlend, &src);
        BlendFactor(destBlend, &dest);
        glBlendFunc(src, dest);
        if (!alphaBlendEnable) {
            glDisable(GL_BLEND);
        }
    }
    glBindTexture(GL_TEXTURE_2D, texture ? texture->name : 0);
    glBindVertexArray(vertexArray);
    glUseProgram(program);
    return D3D_OK;
}
