#pragma once
// GLSL ES 3.00 programs of the renderer and the helper that builds them.

#include <GLES3/gl3.h>

namespace gl::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

/// Compiles and links a program; 0 (with a log line naming `name`) on failure.
GLuint Build(const char* name, const char* vertex, const char* fragment);

}  // namespace gl::shaders
