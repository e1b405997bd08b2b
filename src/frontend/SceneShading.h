#pragma once

#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "frontend/GlApi.h"
#include "frontend/ShadowCascades.h"

namespace sl::frontend {

// The lit, fogged and shadowed shading of the 3-D scene, shared by every program that draws
// solid things in it, so that a unit drawn whole looks as its parts do.
extern const char* const kSceneFragmentShader;

// Compiles and links a program; 0 with a message on failure.
GLuint linkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

// What the scene's fragment shader and the vertex shaders beside it read, for one frame.
struct SceneUniforms {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraRight{1, 0, 0};
    glm::vec3 cameraUp{0, 1, 0};
    glm::vec3 cameraForward{0, 0, 1};
    glm::vec3 toLight{0, 1, 0};
    glm::vec3 lightColour{1.0f};
    glm::vec3 ambient{0.2f};
    int fogMode = -1;
    glm::vec3 fogColour{0.5f};
    float fogStart = 0.0f;
    float fogEnd = 1.0f;
    float fogDensity = 0.0f;
    int shadowCascades = 0;
    const glm::mat4* shadowMatrices = nullptr;  // kMaxCascades of them
    const float* shadowFar = nullptr;
};

// Sets them on `program` (in use), by name; names the program lacks are skipped. The shadow map
// is read from texture unit 1.
void applySceneUniforms(GLuint program, const SceneUniforms& uniforms);

}  // namespace sl::frontend
