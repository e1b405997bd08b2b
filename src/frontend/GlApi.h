#pragma once

// OpenGL 3.3 core entry points, exported by the system libGL. Included by the frontend's own
// sources only, never by headers the game includes.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
