#include "platform/d3d9_bench.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/d3d9_internal.h"
#include "platform/d3dx9.h"

namespace {

// No pixel-centre or depth-range fix-ups: the projection is made GL's once a
// frame on the CPU, and the texel is simply tinted.
const char* const kVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
uniform mat4 mvp;
out vec2 uv;
void main() {
    gl_Position = mvp * vec4(position, 1.0);
    uv = texCoord;
}
)";

const char* const kFragmentShader = R"(
in vec2 uv;
uniform sampler2D dice;
uniform vec4 tint;
out vec4 color;
void main() {
    color = texture(dice, uv) * tint;
}
)";

constexpr GLsizei kStride = 5 * sizeof(float);

GLuint Program() {
    std::string log;
    GLuint program = LinkProgram(kVertexShader, kFragmentShader, &log);
    if (!program) {
        std::fprintf(stderr, "plain GL program: %s\n", log.c_str());
    }
    return program;
}

// Direct3D's projection puts depth in 0..w, GL's clip space wants -w..w.
D3DXMATRIX GlViewProjection(const D3DMATRIX& view, const D3DMATRIX& projection) {
    D3DXMATRIX vp = D3DXMATRIX(view) * D3DXMATRIX(projection);
    for (auto& row : vp.m) {
        row[2] = 2.0f * row[2] - row[3];
    }
    return vp;
}

}  // namespace

struct PlainGlRenderer {
    IDirect3DDevice9* device = nullptr;
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint texture = 0;
    GLint mvpLocation = -1;
    GLint tintLocation = -1;
    GLsizei indexCount = 0;
};

PlainGlRenderer* CreatePlainGlRenderer(IDirect3DDevice9* device, IDirect3DTexture9* texture,
                                       IDirect3DVertexBuffer9* vertices, IDirect3DIndexBuffer9* indices) {
    GLuint program = Program();
    if (!program) {
        return nullptr;
    }
    GLint oldProgram = 0, oldVertexArray = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &oldProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &oldVertexArray);

    auto* renderer = new PlainGlRenderer;
    renderer->device = device;
    renderer->program = program;
    renderer->texture = static_cast<Texture*>(texture)->name;
    renderer->mvpLocation = glGetUniformLocation(program, "mvp");
    renderer->tintLocation = glGetUniformLocation(program, "tint");
    const IndexBuffer* indexBuffer = static_cast<IndexBuffer*>(indices);
    renderer->indexCount = static_cast<GLsizei>(indexBuffer->data.size() / sizeof(uint16_t));
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "dice"), 0);

    glGenVertexArrays(1, &renderer->vertexArray);
    glBindVertexArray(renderer->vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<VertexBuffer*>(vertices)->name);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer->name);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));

    glUseProgram(oldProgram);
    glBindVertexArray(oldVertexArray);
    return renderer;
}

HRESULT DrawPlainGlFrame(PlainGlRenderer* renderer, D3DCOLOR clearColor, const D3DMATRIX& view,
                         const D3DMATRIX& projection, const PlainCube* cubes, int count) {
    GLint oldProgram = 0, oldVertexArray = 0, oldTexture = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &oldProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &oldVertexArray);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldTexture);

    glUseProgram(renderer->program);
    glBindVertexArray(renderer->vertexArray);
    glBindTexture(GL_TEXTURE_2D, renderer->texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);

    // Through glClearBuffer, which leaves the device's clear colour and depth alone.
    const GLfloat background[4] = {(clearColor >> 16 & 0xff) / 255.0f, (clearColor >> 8 & 0xff) / 255.0f,
                                   (clearColor & 0xff) / 255.0f, (clearColor >> 24) / 255.0f};
    const GLfloat farthest = 1.0f;
    glClearBufferfv(GL_COLOR, 0, background);
    glClearBufferfv(GL_DEPTH, 0, &farthest);

    const D3DXMATRIX viewProjection = GlViewProjection(view, projection);
    D3DCOLORVALUE tint = {-1.0f, -1.0f, -1.0f, -1.0f};
    for (const PlainCube* cube = cubes; cube != cubes + count; ++cube) {
        const D3DXMATRIX mvp = D3DXMATRIX(cube->world) * viewProjection;
        glUniformMatrix4fv(renderer->mvpLocation, 1, GL_FALSE, &mvp.m[0][0]);
        if (std::memcmp(&tint, &cube->color, sizeof tint) != 0) {
            tint = cube->color;
            glUniform4f(renderer->tintLocation, tint.r, tint.g, tint.b, tint.a);
        }
        glDrawElements(GL_TRIANGLES, renderer->indexCount, GL_UNSIGNED_SHORT, nullptr);
    }

    glUseProgram(oldProgram);
    glBindVertexArray(oldVertexArray);
    glBindTexture(GL_TEXTURE_2D, oldTexture);
    return renderer->device->Present(nullptr, nullptr, nullptr, nullptr);
}

void FinishGpuWork() {
    glFinish();
}

int RunBareGlWindow(const char* title) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* window = SDL_CreateWindow(title, 100, 100, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window || !SDL_GL_CreateContext(window)) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
    }
    SDL_Quit();
    return 0;
}
