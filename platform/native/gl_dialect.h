// The GL the Direct3D device speaks on the desktop: OpenGL 3.3 core, through
// libepoxy. Its counterpart for the browser is html5/gl_dialect.h; the build
// puts one of the two folders on the include path.
#pragma once

#include <epoxy/gl.h>

// The first line of every shader.
inline constexpr char kShaderVersion[] = "#version 330 core\n";
inline constexpr char kGlName[] = "OpenGL 3.3 core";

// GL adds the base vertex to every index, so the stream's attributes can stay
// where the stream starts.
inline constexpr bool kDrawsFromBaseVertex = true;

inline void DrawIndexedTriangles(GLsizei count, GLsizeiptr firstIndexByte, GLint baseVertex) {
    glDrawElementsBaseVertex(GL_TRIANGLES, count, GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(firstIndexByte), baseVertex);
}

inline void SetClearDepth(float depth) {
    glClearDepth(depth);
}
