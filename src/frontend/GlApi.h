#pragma once

// The OpenGL entry points: 3.3 core from the system libGL on the desktop, OpenGL ES 3.0 (WebGL 2)
// in the browser. Included by the frontend's own sources only, never by headers the game includes.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace sl::frontend {

#ifdef __EMSCRIPTEN__
// WebGL 2 has no draws with a base vertex: merged meshes keep their indices absolute there.
inline constexpr bool kGlHasBaseVertex = false;
#else
inline constexpr bool kGlHasBaseVertex = true;
#endif

}  // namespace sl::frontend
