/*
 * Builds the GL programs that share the scene's shading and fills in their values for a frame.
 * linkProgram sends both stages through compile, which puts the platform's prelude in front, so
 * the sources passed in must carry no version line of their own. Failure comes back as 0 with the
 * GL log in `error`, and whatever shaders or program had been created are deleted first.
 * applySceneUniforms then feeds a linked program, and the names it sets must match those declared
 * in the shader text.
 */
#include "frontend/SceneShading.h"

#include <glm/gtc/type_ptr.hpp>

namespace sl::frontend {
namespace {

// The shaders are written once, in the language both GLSL 3.30 core and GLSL ES 3.00 accept;
// only the version line and, for ES, the default precisions come before them.
#ifdef __EMSCRIPTEN__
constexpr const char* kPrelude =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
#else
constexpr const char* kPrelude = "#version 330 core\n";
#endif

// The prelude goes in as the first of two strings because GLSL wants the version line ahead of all
// other code. Null lengths mean both strings end at their terminator.
GLuint compile(GLenum type, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(type);
    const char* parts[] = {kPrelude, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// sunlight takes the first cascade whose end is not nearer than the fragment: with ends 10, 30 and
// 80, depth 25 uses index 1, and depth 90 is past them all and fully lit. The fade to full light
// there starts at 68 (0.85 x 80). The lift is 0.04 facing the sun and 0.10 at diffuse 0.5.
// Emission blends towards the unlit colour before fog, so glowing things still fade: linear fog
// from 20 to 100 leaves half the colour at distance 60. The arrays' length of 4 has to agree with
// ShadowCascades::kMaxCascades.
const char* const kSceneFragmentShader = R"(
in vec3 v_normal;
in vec4 v_colour;
in float v_emission;
in vec3 v_eye;
in vec2 v_local;
in vec3 v_world;

uniform int u_billboard;
uniform vec3 u_toLight;
uniform vec3 u_lightColour;
uniform vec3 u_ambient;
uniform int u_fogMode;  // -1 off, 0 linear, 1 exponential, 2 exponential squared
uniform vec3 u_fogColour;
uniform float u_fogStart;
uniform float u_fogEnd;
uniform float u_fogDensity;
uniform int u_shadowCascades;  // 0: no shadow map
uniform mat4 u_shadowMatrix[4];  // world to the map's texture space, the cascade's tile included
uniform float u_shadowFar[4];    // where each cascade's slice ends, along the view
uniform sampler2DShadow u_shadowMap;

out vec4 o_colour;

// How much of the sun reaches this fragment: 1 in the open, 0 in full shadow.
float sunlight(vec3 n, float diffuse) {
    float depth = -v_eye.z;
    if (u_shadowCascades == 0 || diffuse <= 0.0 || u_billboard != 0) {
        return 1.0;
    }
    int c = 0;
    while (c < u_shadowCascades && depth > u_shadowFar[c]) {
        ++c;
    }
    if (c >= u_shadowCascades) {
        return 1.0;
    }
    // Lifted off the surface a little, more where the light grazes it, against shadow acne.
    float lift = 0.04 + 0.12 * (1.0 - diffuse);
    vec4 p = u_shadowMatrix[c] * vec4(v_world + n * lift, 1.0);
    vec3 q = p.xyz / p.w;
    // One filtered comparison: the map's linear filter blends the four nearest texels.
    float lit = texture(u_shadowMap, vec3(q.xy, q.z - 0.0015));
    // The last cascade fades out before the shadow distance instead of ending in a line.
    float last = u_shadowFar[u_shadowCascades - 1];
    return mix(lit, 1.0, smoothstep(0.85 * last, last, depth));
}

void main() {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, u_toLight), 0.0);
    vec3 lit = v_colour.rgb * (u_ambient + u_lightColour * diffuse * sunlight(n, diffuse));
    vec3 colour = mix(lit, v_colour.rgb, clamp(v_emission, 0.0, 1.0));
    float eyeDistance = length(v_eye);
    float visible = 1.0;
    if (u_fogMode == 0) {
        visible = (u_fogEnd - eyeDistance) / max(u_fogEnd - u_fogStart, 1e-4);
    } else if (u_fogMode == 1) {
        visible = exp(-u_fogDensity * eyeDistance);
    } else if (u_fogMode == 2) {
        float d = u_fogDensity * eyeDistance;
        visible = exp(-d * d);
    }
    colour = mix(u_fogColour, colour, clamp(visible, 0.0, 1.0));
    float alpha = v_colour.a;
    if (u_billboard == 2) {
        alpha *= 1.0 - smoothstep(0.2, 0.5, length(v_local));
    }
    o_colour = vec4(colour, alpha);
}
)";

GLuint linkProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vs == 0) {
        return 0;
    }
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fs == 0) {
        // No program holds the vertex shader yet, so it would leak if it were not deleted here.
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it when the program goes, so no handles
    // need keeping.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader program does not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Locations come from `program`, but glUniform calls write to whichever program is current, which
// is why it must be in use.
void applySceneUniforms(GLuint program, const SceneUniforms& u) {
    auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
    glUniformMatrix4fv(at("u_view"), 1, GL_FALSE, glm::value_ptr(u.view));
    glUniformMatrix4fv(at("u_projection"), 1, GL_FALSE, glm::value_ptr(u.projection));
    glUniform3fv(at("u_cameraPosition"), 1, glm::value_ptr(u.cameraPosition));
    glUniform3fv(at("u_cameraRight"), 1, glm::value_ptr(u.cameraRight));
    glUniform3fv(at("u_cameraUp"), 1, glm::value_ptr(u.cameraUp));
    glUniform3fv(at("u_cameraForward"), 1, glm::value_ptr(u.cameraForward));
    glUniform3fv(at("u_toLight"), 1, glm::value_ptr(u.toLight));
    glUniform3fv(at("u_lightColour"), 1, glm::value_ptr(u.lightColour));
    glUniform3fv(at("u_ambient"), 1, glm::value_ptr(u.ambient));
    glUniform1i(at("u_fogMode"), u.fogMode);
    glUniform3fv(at("u_fogColour"), 1, glm::value_ptr(u.fogColour));
    glUniform1f(at("u_fogStart"), u.fogStart);
    glUniform1f(at("u_fogEnd"), u.fogEnd);
    glUniform1f(at("u_fogDensity"), u.fogDensity);
    // Back to solid shading, where shadows apply; a billboard draw has to set its own value after
    // this call.
    glUniform1i(at("u_billboard"), 0);
    glUniform1i(at("u_shadowCascades"), u.shadowCascades);
    // A null pointer leaves the program's earlier values in place. That does no harm at 0
    // cascades, since the shader returns before reading them. Otherwise all kMaxCascades entries
    // are read, however few are in use.
    if (u.shadowMatrices != nullptr) {
        glUniformMatrix4fv(at("u_shadowMatrix"), ShadowCascades::kMaxCascades, GL_FALSE,
                           glm::value_ptr(u.shadowMatrices[0]));
    }
    if (u.shadowFar != nullptr) {
        glUniform1fv(at("u_shadowFar"), ShadowCascades::kMaxCascades, u.shadowFar);
    }
    // Set even without shadows: left at unit 0, the shadow sampler could share a unit with an
    // ordinary one, and GL rejects draws where two sampler types do so.
    glUniform1i(at("u_shadowMap"), 1);
}

}  // namespace sl::frontend
