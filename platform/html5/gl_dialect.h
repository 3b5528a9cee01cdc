// The GL the Direct3D device speaks in the browser: WebGL 2, that is OpenGL ES
// 3.0. Its counterpart for the desktop is native/gl_dialect.h; the build puts
// one of the two folders on the include path.
#pragma once

#include <GLES3/gl3.h>

#include <cassert>

// The first line of every shader, and the precision ES asks the fragment
// shader for; high, so the pixels match the desktop's.
inline constexpr char kShaderVersion[] = "#version 300 es\nprecision highp float;\n";
inline constexpr char kGlName[] = "WebGL 2";

// ES has no glDrawElementsBaseVertex: the stream's attributes start at the
// base vertex instead, and the draw itself has none.
inline constexpr bool kDrawsFromBaseVertex = false;

inline void DrawIndexedTriangles(GLsizei count, GLsizeiptr firstIndexByte,
                                 [[maybe_unused]] GLint baseVertex) {
    assert(baseVertex == 0);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(firstIndexByte));
}

inline void SetClearDepth(float depth) {
    glClearDepthf(depth);
}
