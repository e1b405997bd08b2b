/*
 * Draws a RenderFrame with OpenGL: the sun's depth map first, then solid meshes and units, then
 * blended meshes, and last the 2-D commands on top. init builds the GL objects into a local Gl and
 * stores it in _gl only when all needed steps worked, so a null _gl makes drawing and texture
 * calls do nothing. drawScene sorts and uploads the instances once, and both the shadow pass and
 * the colour pass read that buffer. drawShadowMap leaves its matrices and far depths in members,
 * which drawScene then hands to the scene program and to the units. GL state carries over from
 * pass to pass, so each pass sets what it depends on.
 */
#include "frontend/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/CameraMath.h"
#include "frontend/GlApi.h"
#include "frontend/MeshFactory.h"
#include "frontend/SceneShading.h"
#include "frontend/ShadowCascades.h"

namespace sl::frontend {
namespace {

// Attributes 2 to 9 advance per instance. A billboard takes only its centre and the lengths of two
// model columns, so rotation in the matrix is ignored: with a first column of length 2, the corner
// at x = 0.5 lands 1 unit along the camera's right. Emission travels in the spare w of the first
// normal column.
const char* const kSceneVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_model0;
layout(location = 3) in vec4 i_model1;
layout(location = 4) in vec4 i_model2;
layout(location = 5) in vec4 i_model3;
layout(location = 6) in vec4 i_colour;
layout(location = 7) in vec4 i_normal0;
layout(location = 8) in vec4 i_normal1;
layout(location = 9) in vec4 i_normal2;

uniform mat4 u_view;
uniform mat4 u_projection;
uniform int u_billboard;  // 0 no, 1 square, 2 round spot
uniform vec3 u_cameraRight;
uniform vec3 u_cameraUp;
uniform vec3 u_cameraForward;

out vec3 v_normal;
out vec4 v_colour;
out float v_emission;
out vec3 v_eye;
out vec2 v_local;
out vec3 v_world;

void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec3 world;
    v_local = a_position.xy;
    if (u_billboard != 0) {
        vec3 centre = model[3].xyz;
        world = centre + u_cameraRight * (a_position.x * length(model[0].xyz)) +
                u_cameraUp * (a_position.y * length(model[1].xyz));
        v_normal = -u_cameraForward;
    } else {
        world = (model * vec4(a_position, 1.0)).xyz;
        v_normal = mat3(i_normal0.xyz, i_normal1.xyz, i_normal2.xyz) * a_normal;
    }
    vec4 eye = u_view * vec4(world, 1.0);
    v_world = world;
    v_colour = i_colour;
    v_emission = i_normal0.w;
    // The distance itself is not linear across a triangle: a big ground plane would fog as if
    // all of it lay as far off as its corners.
    v_eye = eye.xyz;
    gl_Position = u_projection * eye;
}
)";

// The sun's depth map: only where things are, from the light.
const char* const kDepthVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 i_model0;
layout(location = 3) in vec4 i_model1;
layout(location = 4) in vec4 i_model2;
layout(location = 5) in vec4 i_model3;
uniform mat4 u_lightViewProjection;
void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    gl_Position = u_lightViewProjection * model * vec4(a_position, 1.0);
}
)";

// Empty because the shadow framebuffer has no colour attachment; the depth is written without any
// help from the shader.
const char* const kDepthFragmentShader = R"(
void main() {
}
)";

// Side in texels of the one square map that all cascades share: a single cascade gets the whole of
// it, more get tiles of 1024.
constexpr int kShadowMapSize = 2048;

// Positions arrive in window coordinates; the projection set in drawUi turns them into clip space.
const char* const kUiVertexShader = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    v_uv = a_uv;
    v_colour = a_colour;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

// One formula serves images, text and plain rectangles: a plain one samples the white texel, which
// leaves its colour unchanged.
const char* const kUiFragmentShader = R"(
in vec2 v_uv;
in vec4 v_colour;
uniform sampler2D u_texture;
out vec4 o_colour;
void main() {
    o_colour = texture(u_texture, v_uv) * v_colour;
}
)";

// OpenGL 3.3 core on the desktop, OpenGL ES 3.0 (WebGL 2) in a page.
#ifdef __EMSCRIPTEN__
constexpr GLint kNeededMinor = 0;
constexpr const char* kNeeded = "OpenGL ES 3.0 (WebGL 2)";
#else
// Instanced attributes through glVertexAttribDivisor are core from 3.3 on, and every mesh here is
// drawn with them.
constexpr GLint kNeededMinor = 3;
constexpr const char* kNeeded = "OpenGL 3.3";
#endif

// The minor number counts only when the major is 3: on the desktop 4.0 passes and 3.2 does not.
// Contexts older than 3.0 don't know these queries, so both numbers stay 0 and the test fails.
bool hasNeededGl() {
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major > 3 || (major == 3 && minor >= kNeededMinor);
}

// Grows a streaming buffer when needed and uploads `bytes` from the start. Respecifying the
// storage each frame lets the driver hand out fresh memory instead of waiting on last frame.
void upload(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Capacity never shrinks: after 4000 bytes, a frame of 1000 still asks for 4000, which keeps
    // the size of the storage steady.
    capacity = std::max(bytes, capacity);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

// The GL names behind the renderer. They belong to the context that was current in init, and
// nothing frees them but release().
struct Renderer::Gl {
    struct Mesh {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
    };

    // The index is detail * kMeshKindCount + kind, so a Cone (3) at detail 1 sits at 8 + 3 = 11.
    // The loop in init and both draw passes must agree on this.
    std::array<Mesh, kMeshKindCount * kMeshDetailCount> meshes{};  // by detail, then kind
    GLuint instanceBuffer = 0;
    std::size_t instanceCapacity = 0;

    GLuint sceneProgram = 0;
    // GL silently ignores a uniform set at location -1, so one the linker has dropped needs no
    // special case.
    GLint uView = -1, uProjection = -1, uBillboard = -1, uCameraRight = -1, uCameraUp = -1,
          uCameraForward = -1, uToLight = -1, uLightColour = -1, uAmbient = -1, uFogMode = -1,
          uFogColour = -1, uFogStart = -1, uFogEnd = -1, uFogDensity = -1;

    GLint uShadowCascades = -1, uShadowMatrix = -1, uShadowFar = -1, uShadowMap = -1;

    GLuint depthProgram = 0;
    GLint uLightViewProjection = -1;
    // 0 means the map could not be set up; drawShadowMap then reports no cascades.
    GLuint shadowFramebuffer = 0;
    GLuint shadowMap = 0;

    GLuint uiProgram = 0;
    GLint uUiProjection = -1, uUiTexture = -1;
    GLuint uiVao = 0;
    GLuint uiBuffer = 0;
    std::size_t uiCapacity = 0;
    // A single white texel, bound whenever a 2-D batch has no texture.
    GLuint white = 0;

    // Callers hold ids, not GL names. An id isn't handed out again while this object lives, so a
    // stale one finds nothing instead of somebody else's texture.
    std::unordered_map<TextureId, GLuint> textures;
    // Starts at 1 because 0 means "no texture".
    TextureId nextTexture = 1;

    // GL skips the name 0 when deleting, so this also works on a half-built object after a failed
    // init. Most names are not reset here; every caller drops the object right afterwards.
    void release() {
        for (Mesh& m : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vertices);
            glDeleteBuffers(1, &m.indices);
            m = {};
        }
        glDeleteBuffers(1, &instanceBuffer);
        glDeleteProgram(sceneProgram);
        glDeleteProgram(depthProgram);
        glDeleteFramebuffers(1, &shadowFramebuffer);
        glDeleteTextures(1, &shadowMap);
        glDeleteProgram(uiProgram);
        glDeleteVertexArrays(1, &uiVao);
        glDeleteBuffers(1, &uiBuffer);
        glDeleteTextures(1, &white);
        for (auto& [id, name] : textures) {
            glDeleteTextures(1, &name);
        }
        textures.clear();
    }
};

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // If init succeeded, its GL context must still be current here, as the names are deleted now.
    shutdown();
}

// On failure `error` says why and _gl stays null, so render() can still be called and draws
// nothing.
bool Renderer::init(const std::string& fontDirectory, std::string& error) {
    // A second init starts afresh instead of leaking the first one's objects; textures made before
    // it are gone.
    shutdown();
    if (!hasNeededGl()) {
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        error = std::string(kNeeded) + " is needed, the driver offers " +
                (version != nullptr ? version : "none");
        return false;
    }
    auto gl = std::make_unique<Gl>();
    // Each program is linked only if the one before it succeeded, so `error` keeps the first
    // failure and testing the last program covers all three.
    gl->sceneProgram = linkProgram(kSceneVertexShader, kSceneFragmentShader, error);
    gl->depthProgram =
        gl->sceneProgram != 0 ? linkProgram(kDepthVertexShader, kDepthFragmentShader, error) : 0;
    gl->uiProgram =
        gl->depthProgram != 0 ? linkProgram(kUiVertexShader, kUiFragmentShader, error) : 0;
    if (gl->uiProgram == 0) {
        gl->release();
        return false;
    }
    if (!_text.open(fontDirectory, error)) {
        gl->release();
        return false;
    }
    // From here a failure has to undo the fonts as well as the GL objects.
    if (!_units.init(error)) {
        _text.close();
        gl->release();
        return false;
    }

    const GLuint sp = gl->sceneProgram;
    gl->uView = glGetUniformLocation(sp, "u_view");
    gl->uProjection = glGetUniformLocation(sp, "u_projection");
    gl->uBillboard = glGetUniformLocation(sp, "u_billboard");
    gl->uCameraRight = glGetUniformLocation(sp, "u_cameraRight");
    gl->uCameraUp = glGetUniformLocation(sp, "u_cameraUp");
    gl->uCameraForward = glGetUniformLocation(sp, "u_cameraForward");
    gl->uToLight = glGetUniformLocation(sp, "u_toLight");
    gl->uLightColour = glGetUniformLocation(sp, "u_lightColour");
    gl->uAmbient = glGetUniformLocation(sp, "u_ambient");
    gl->uFogMode = glGetUniformLocation(sp, "u_fogMode");
    gl->uFogColour = glGetUniformLocation(sp, "u_fogColour");
    gl->uFogStart = glGetUniformLocation(sp, "u_fogStart");
    gl->uFogEnd = glGetUniformLocation(sp, "u_fogEnd");
    gl->uFogDensity = glGetUniformLocation(sp, "u_fogDensity");
    gl->uShadowCascades = glGetUniformLocation(sp, "u_shadowCascades");
    gl->uShadowMatrix = glGetUniformLocation(sp, "u_shadowMatrix");
    gl->uShadowFar = glGetUniformLocation(sp, "u_shadowFar");
    gl->uShadowMap = glGetUniformLocation(sp, "u_shadowMap");
    gl->uLightViewProjection = glGetUniformLocation(gl->depthProgram, "u_lightViewProjection");
    gl->uUiProjection = glGetUniformLocation(gl->uiProgram, "u_projection");
    gl->uUiTexture = glGetUniformLocation(gl->uiProgram, "u_texture");

    glGenBuffers(1, &gl->instanceBuffer);
    // Kinds run fastest, then details: i = 11 gives kind 11 % 8 = 3 and detail 11 / 8 = 1.
    for (int i = 0; i < kMeshKindCount * kMeshDetailCount; ++i) {
        const MeshData data = MeshFactory::build(static_cast<MeshKind>(i % kMeshKindCount),
                                                 static_cast<MeshDetail>(i / kMeshKindCount));
        Gl::Mesh& m = gl->meshes[i];
        glGenVertexArrays(1, &m.vao);
        // The vertex array has to be bound first: it records the attribute setup and the index
        // buffer made below, so drawing needs only this one bind.
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glGenBuffers(1, &m.indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        // The per-instance attributes are only switched on here, stepping once per instance. Their
        // pointers are set for each batch at draw time, because each batch starts elsewhere in the
        // shared buffer.
        for (GLuint a = 2; a <= 9; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }

    glGenVertexArrays(1, &gl->uiVao);
    glBindVertexArray(gl->uiVao);
    glGenBuffers(1, &gl->uiBuffer);
    // An attribute pointer remembers the buffer bound when it is set, so the bind comes first.
    // Later uploads replace the storage under the same name, and these pointers stay valid.
    glBindBuffer(GL_ARRAY_BUFFER, gl->uiBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, colour)));
    // Unbound so that later calls can't alter the 2-D layout by accident.
    glBindVertexArray(0);

    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &gl->white);
    glBindTexture(GL_TEXTURE_2D, gl->white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    // The default minifying filter expects mipmaps; with just one level the texture would count as
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &gl->shadowMap);
    glBindTexture(GL_TEXTURE_2D, gl->shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);  // the type OpenGL ES accepts too
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling now yields the result of a comparison, not a depth: a point passes when its depth
    // is at most the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &gl->shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, gl->shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gl->shadowMap, 0);
    // With no colour attachment, drawing and reading colour must both be off, or desktop GL can
    // call the framebuffer incomplete. glDrawBuffers is used since OpenGL ES lacks the
    // single-buffer call.
    const GLenum noColour = GL_NONE;
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    // The check looks at the bound framebuffer, so it must come before the unbinding below.
    const bool shadowsReady = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!shadowsReady) {
        // The game still draws, only without the sun's shadows.
        glDeleteFramebuffers(1, &gl->shadowFramebuffer);
        gl->shadowFramebuffer = 0;
    }

    // Handed over last, so a non-null _gl always means a finished set of objects.
    _gl = std::move(gl);
    return true;
}

// May be called repeatedly or before any init. TextureIds given out earlier mean nothing
// afterwards, and the next init counts from 1 again.
void Renderer::shutdown() {
    _units.shutdown();
    _text.close();
    if (_gl) {
        _gl->release();
        _gl.reset();
    }
}

// Returns 0 when there is no GL, the size is not positive, the pixel count doesn't match, or the
// image is larger than the driver allows. The caller gets no reason beyond that.
TextureId Renderer::createTexture(const RgbaImage& image, bool smooth) {
    // The expected size is worked out in size_t, so a big image can't overflow int; 2 x 3 pixels
    // must come with exactly 24 bytes.
    if (!_gl || image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4u) {
        return 0;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (image.width > maxSize || image.height > maxSize) {
        return 0;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.pixels.data());
    // Back to GL's default, so that other uploads find the alignment they expect.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const TextureId id = _gl->nextTexture++;
    _gl->textures.emplace(id, name);
    return id;
}

// The reader explains its own failures; createTexture gives only 0, so the message for that case
// is written here.
TextureId Renderer::loadTexture(const std::string& pngPath, std::string& error) {
    RgbaImage image;
    if (!PngFile::read(pngPath, image, error)) {
        return 0;
    }
    const TextureId id = createTexture(image);
    if (id == 0) {
        error = "cannot make a texture of " + pngPath;
    }
    return id;
}

// An unknown id, 0 or one already destroyed is ignored.
void Renderer::destroyTexture(TextureId texture) {
    if (!_gl) {
        return;
    }
    if (const auto it = _gl->textures.find(texture); it != _gl->textures.end()) {
        glDeleteTextures(1, &it->second);
        _gl->textures.erase(it);
    }
}

void Renderer::render(const RenderFrame& frame, const Viewport& viewport) {
    // Cleared before the early return, so a frame that isn't drawn reports zeros and not the last
    // frame's counts.
    _stats = {};
    if (!_gl || viewport.drawableWidth <= 0 || viewport.drawableHeight <= 0) {
        return;
    }
    glViewport(0, 0, viewport.drawableWidth, viewport.drawableHeight);
    const glm::vec4& clear = frame.camera.clearColour;
    // The camera's clear alpha is not used: the background is always opaque.
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    // glClear obeys the depth mask; with it off, the old depths would survive and hide the new
    // frame.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawScene(frame, viewport);
    drawUi(frame, viewport);
    _text.endFrame();
}

// Hands the queued commands to the driver without waiting for them to finish.
void Renderer::flush() {
    if (_gl) {
        glFlush();
    }
}

void Renderer::drawScene(const RenderFrame& frame, const Viewport& viewport) {
    // The clamp keeps the tangent positive and finite for any field of view.
    const float halfFov =
        0.5f * glm::radians(std::clamp(frame.camera.verticalFovDegrees, 1.0f, 179.0f));
    // Height in pixels of one unit seen from one unit away. At 60 degrees and 1080 pixels this is
    // 1080 / (2 * 0.577), about 935, so a 1-unit object 10 units off covers about 94. An
    // orthographic view passes 0, as size there doesn't depend on distance.
    const float pixelsPerUnit =
        frame.camera.orthographic
            ? 0.0f
            : static_cast<float>(viewport.drawableHeight) / (2.0f * std::tan(halfFov));
    // Batches and units are prepared before the shadow pass, which draws from both.
    _instances.build(frame.instances, frame.camera.position, pixelsPerUnit);
    _units.prepare(frame, viewport.drawableWidth, viewport.drawableHeight);
    const std::vector<InstanceData>& data = _instances.data();
    _stats.instances = data.size();
    const UnitCounts& units = _units.counts();
    _stats.unitsFull = units.full;
    _stats.unitsCoarse = units.coarse;
    _stats.impostors = units.impostors;
    _stats.unitsCulled = units.culled;
    // Culled units don't count as something to draw, but the statistics above already include
    // them.
    if (data.empty() && units.full + units.coarse + units.impostors == 0) {
        return;
    }
    Gl& gl = *_gl;
    if (!data.empty()) {
        upload(gl.instanceBuffer, gl.instanceCapacity, data.data(),
               data.size() * sizeof(InstanceData));
    }

    const Camera& camera = frame.camera;
    const float aspect =
        static_cast<float>(viewport.drawableWidth) / static_cast<float>(viewport.drawableHeight);
    const glm::mat4 view = CameraMath::view(camera);
    const glm::mat4 projection = CameraMath::projection(camera, aspect);
    const Lighting& light = frame.lighting;
    // The light's direction may have any length: (0, -2, 0) becomes (0, 1, 0) towards the light.
    // One too short to normalise counts as light from straight above, which avoids a division by
    // zero.
    const float lightLength = glm::length(light.direction);
    const glm::vec3 toLight =
        lightLength > 1e-6f ? -light.direction / lightLength : glm::vec3(0.0f, 1.0f, 0.0f);
    const Fog& fog = frame.fog;
    // Must run before the state below is set, since it changes the program, the framebuffer,
    // culling and blending.
    const int cascades = drawShadowMap(frame, aspect, toLight, viewport);

    glUseProgram(gl.sceneProgram);
    glUniformMatrix4fv(gl.uView, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(gl.uProjection, 1, GL_FALSE, glm::value_ptr(projection));
    glUniform3fv(gl.uCameraRight, 1, glm::value_ptr(CameraMath::right(camera)));
    glUniform3fv(gl.uCameraUp, 1, glm::value_ptr(CameraMath::up(camera)));
    glUniform3fv(gl.uCameraForward, 1, glm::value_ptr(CameraMath::forward(camera)));
    glUniform3fv(gl.uToLight, 1, glm::value_ptr(toLight));
    glUniform3fv(gl.uLightColour, 1, glm::value_ptr(light.colour * light.intensity));
    glUniform3fv(gl.uAmbient, 1, glm::value_ptr(light.ambientColour * light.ambientIntensity));
    // -1 stands for no fog; otherwise the enum's order is sent, 0 for Linear to 2 for
    // ExponentialSquared.
    glUniform1i(gl.uFogMode, fog.enabled ? static_cast<int>(fog.mode) : -1);
    glUniform3fv(gl.uFogColour, 1, glm::value_ptr(fog.colour));
    glUniform1f(gl.uFogStart, fog.start);
    glUniform1f(gl.uFogEnd, fog.end);
    glUniform1f(gl.uFogDensity, fog.density);
    glUniform1i(gl.uShadowCascades, cascades);
    // All slots are sent. Those beyond `cascades` can hold matrices from earlier frames; the count
    // sent above says how many are current.
    glUniformMatrix4fv(gl.uShadowMatrix, ShadowCascades::kMaxCascades, GL_FALSE,
                       glm::value_ptr(_shadowMatrices[0]));
    glUniform1fv(gl.uShadowFar, ShadowCascades::kMaxCascades, _shadowFar.data());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gl.shadowMap);
    glUniform1i(gl.uShadowMap, 1);
    // Back to unit 0, because the texture code elsewhere in this file binds to the active unit,
    // and would otherwise replace the shadow map.
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes are counter-clockwise from outside in world space; the z mirror in the view matrix
    // makes them clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    // The same values once more, for the units' own drawing; a change to the uniforms above has to
    // be made here too.
    SceneUniforms uniforms;
    uniforms.view = view;
    uniforms.projection = projection;
    uniforms.cameraPosition = camera.position;
    uniforms.cameraRight = CameraMath::right(camera);
    uniforms.cameraUp = CameraMath::up(camera);
    uniforms.cameraForward = CameraMath::forward(camera);
    uniforms.toLight = toLight;
    uniforms.lightColour = light.colour * light.intensity;
    uniforms.ambient = light.ambientColour * light.ambientIntensity;
    uniforms.fogMode = fog.enabled ? static_cast<int>(fog.mode) : -1;
    uniforms.fogColour = fog.colour;
    uniforms.fogStart = fog.start;
    uniforms.fogEnd = fog.end;
    uniforms.fogDensity = fog.density;
    uniforms.shadowCascades = cascades;
    uniforms.shadowMatrices = _shadowMatrices.data();
    uniforms.shadowFar = _shadowFar.data();
    // Units are solid: drawn before anything blended, with the scene program back in use after.
    _units.draw(uniforms);
    glUseProgram(gl.sceneProgram);

    // Blending goes on at the first blended batch and stays on to the end of the loop, so the
    // opaque batches have to come first.
    bool blending = false;
    for (const InstanceBatch& batch : _instances.batches()) {
        if (batch.blended && !blending) {
            blending = true;
            glEnable(GL_BLEND);
            // Alpha has its own factors so that the target stays opaque: alpha 0.5 over 1 gives
            // 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            // Blended things are still hidden by solid ones in front, but don't write depth, so
            // they can't cut out each other.
            glDepthMask(GL_FALSE);
        }
        const Gl::Mesh& mesh = gl.meshes[static_cast<int>(batch.detail) * kMeshKindCount +
                                         static_cast<int>(batch.kind)];
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gl.instanceBuffer);
        // This GL level has no draw call that starts at a given instance, so the pointers are
        // moved instead: a batch with first = 10 begins ten InstanceData into the buffer.
        const std::size_t base = batch.first * sizeof(InstanceData);
        const std::size_t vec4Size = sizeof(glm::vec4);
        // Eight vec4s go to locations 2 to 9, so InstanceData must begin with them in the shader's
        // order: four model columns, the colour, three normal columns.
        for (GLuint a = 0; a < 8; ++a) {
            glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<void*>(base + a * vec4Size));
        }
        // The numbers match u_billboard in the vertex shader.
        const int billboard =
            batch.kind == MeshKind::Quad ? 1 : (batch.kind == MeshKind::Particle ? 2 : 0);
        glUniform1i(gl.uBillboard, billboard);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.count));
        ++_stats.drawCalls;
        // Three indices make a triangle: 36 indices drawn for 5 instances add 60.
        _stats.triangles += static_cast<std::size_t>(mesh.indexCount / 3) * batch.count;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    // Read only after the units are drawn, and added to the counts of the plain meshes.
    const UnitDrawStats& drawn = _units.stats();
    _stats.drawCalls += drawn.drawCalls;
    _stats.instances += drawn.instances;
    _stats.triangles += drawn.triangles;
}

// Fills the map and returns how many cascades it holds; 0 tells the caller to shade without
// shadows. It relies on the instance buffer drawScene has just uploaded, and leaves each cascade's
// matrix and far depth in _shadowMatrices and _shadowFar.
int Renderer::drawShadowMap(const RenderFrame& frame, float aspect, const glm::vec3& toLight,
                            const Viewport& viewport) {
    Gl& gl = *_gl;
    if (gl.shadowFramebuffer == 0 || frame.lighting.intensity <= 0.0f) {
        return 0;
    }
    const int count = ShadowCascades::count(frame.shadows.cascades);
    // Two or four cascades both use tiles of half the side, 1024 texels, laid out on a 2 x 2 grid.
    const int tile = count == 1 ? kShadowMapSize : kShadowMapSize / 2;
    // The fit takes the direction the light travels, hence the sign, and the side of the tile it
    // will fill.
    const std::vector<ShadowCascade> fitted =
        ShadowCascades::fit(frame.camera, aspect, -toLight, frame.shadows, tile);
    if (fitted.empty()) {
        return 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gl.shadowFramebuffer);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDepthMask(GL_TRUE);
    // Clears all the tiles at once, so the loop only moves the viewport.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both faces cast: thin pieces (banners, the ground plane's edge) would leak light otherwise.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths a little away from the light, more on steep slopes, so that lit
    // surfaces don't shadow themselves in stripes.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(gl.depthProgram);
    // Texture space of the whole map, then the cascade's tile in it.
    const glm::mat4 toTexture = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    for (std::size_t c = 0; c < fitted.size(); ++c) {
        // Cascade 1 goes to (1024, 0), 2 to (0, 1024) and 3 to (1024, 1024).
        const int x = count == 1 ? 0 : static_cast<int>(c % 2) * tile;
        const int y = count == 1 ? 0 : static_cast<int>(c / 2) * tile;
        glViewport(x, y, tile, tile);
        glUniformMatrix4fv(gl.uLightViewProjection, 1, GL_FALSE,
                           glm::value_ptr(fitted[c].viewProjection));
        for (const InstanceBatch& batch : _instances.batches()) {
            // Glass, glows and camera-facing quads cast nothing, and neither does flat ground,
            // which only receives (and would cost the most to draw).
            if (batch.blended || batch.kind == MeshKind::Quad || batch.kind == MeshKind::Particle ||
                batch.kind == MeshKind::Plane) {
                continue;
            }
            const Gl::Mesh& mesh = gl.meshes[static_cast<int>(batch.detail) * kMeshKindCount +
                                             static_cast<int>(batch.kind)];
            glBindVertexArray(mesh.vao);
            glBindBuffer(GL_ARRAY_BUFFER, gl.instanceBuffer);
            // The pointers must be set again in the colour pass: both passes share the vertex
            // arrays, and each leaves them at the last batch it drew.
            const std::size_t base = batch.first * sizeof(InstanceData);
            for (GLuint a = 0; a < 8; ++a) {
                glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                      reinterpret_cast<void*>(base + a * sizeof(glm::vec4)));
            }
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(batch.count));
            // Shadow draws count as draw calls, but their triangles are not added.
            ++_stats.drawCalls;
        }
        _units.drawDepth();
        const float share = static_cast<float>(tile) / static_cast<float>(kShadowMapSize);
        const glm::mat4 toTile =
            glm::translate(glm::mat4(1.0f),
                           glm::vec3(static_cast<float>(x) / kShadowMapSize,
                                     static_cast<float>(y) / kShadowMapSize, 0.0f)) *
            glm::scale(glm::mat4(1.0f), glm::vec3(share, share, 1.0f));
        // Read from the right: world to the light's clip space, then to 0..1, then into the tile.
        // For cascade 1 of 4, clip x = -1 becomes 0, then 0.5, the tile's left edge; clip x = 1
        // ends at 1. Depth is not touched by the tile step.
        _shadowMatrices[c] = toTile * toTexture * fitted[c].viewProjection;
        _shadowFar[c] = fitted[c].farDepth;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The scene is drawn next and needs the whole drawable back; drawScene sets culling and depth
    // testing itself.
    glViewport(0, 0, viewport.drawableWidth, viewport.drawableHeight);
    return static_cast<int>(fitted.size());
}

// Turns the frame's commands into one vertex list, uploads it once and draws it in batches.
void Renderer::drawUi(const RenderFrame& frame, const Viewport& viewport) {
    if (frame.ui.empty()) {
        return;
    }
    Gl& gl = *_gl;
    // Set before any text is laid out below, so glyphs suit the device's pixels.
    _text.setPixelRatio(viewport.pixelRatio());
    _ui.clear();
    // An id that is 0 or no longer known becomes 0, and is later drawn with the white texel: an
    // image whose texture was destroyed shows as a rectangle in its tint.
    auto glName = [&gl](TextureId id) -> std::uint32_t {
        if (id == 0) {
            return 0;
        }
        const auto it = gl.textures.find(id);
        return it != gl.textures.end() ? it->second : 0;
    };
    for (const UiCommand& command : frame.ui) {
        switch (command.kind) {
            case UiCommandKind::FilledRect:
                _ui.addQuad(command.filled.rect, {0, 0, 1, 1}, command.filled.colour, 0);
                break;
            case UiCommandKind::Image: {
                const UiImage& image = command.image;
                _ui.addFilledImage(image.rect, image.uv, image.tint, glName(image.texture),
                                   image.fillAmount, image.fillOrigin);
                break;
            }
            case UiCommandKind::Text:
                // A scratch list kept between commands to reuse its memory; without the clear,
                // earlier text would be added again.
                _textQuads.clear();
                _text.quads(command.text, _textQuads);
                for (const TextQuad& q : _textQuads) {
                    _ui.addQuad(q.rect, {0, 0, 1, 1}, q.colour, q.texture);
                }
                break;
        }
    }
    const std::vector<UiVertex>& vertices = _ui.vertices();
    // Each quad is two triangles with no shared vertices, so six.
    _stats.uiQuads = vertices.size() / 6;
    if (vertices.empty()) {
        return;
    }
    upload(gl.uiBuffer, gl.uiCapacity, vertices.data(), vertices.size() * sizeof(UiVertex));

    // Without a window size, one logical pixel is taken as one device pixel.
    const float w = viewport.windowWidth > 0.0f ? viewport.windowWidth
                                                : static_cast<float>(viewport.drawableWidth);
    const float h = viewport.windowHeight > 0.0f ? viewport.windowHeight
                                                 : static_cast<float>(viewport.drawableHeight);
    // Top is 0 and bottom is h, which makes y run down: in a 1280 x 720 window, (0, 0) maps to
    // clip (-1, 1) and (1280, 720) to (1, -1).
    const glm::mat4 projection = glm::ortho(0.0f, w, h, 0.0f, -1.0f, 1.0f);
    glUseProgram(gl.uiProgram);
    glUniformMatrix4fv(gl.uUiProjection, 1, GL_FALSE, glm::value_ptr(projection));
    glUniform1i(gl.uUiTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    // Scene depths must not hide the interface; what lies on top is decided by draw order alone.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(gl.uiVao);
    // Batches are drawn in the order given, so later ones cover earlier ones.
    for (const UiBatch& batch : _ui.batches()) {
        glBindTexture(GL_TEXTURE_2D, batch.texture != 0 ? batch.texture : gl.white);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.firstVertex),
                     static_cast<GLsizei>(batch.vertexCount));
        ++_stats.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace sl::frontend
