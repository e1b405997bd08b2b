/*
 * Draws units with OpenGL in two ways: as instanced merged meshes, and as instanced quads textured
 * from an atlas of pictures that it renders itself. Each frame starts in prepare, which uploads
 * the mesh library when the frame brings another one, has the batcher sort the units, renders the
 * pending atlas cells and fills the instance buffers. draw and drawDepth then read only those
 * buffers and the batch list, so one prepare serves both passes. The GL names sit in one Gl struct
 * that exists from a successful init until shutdown; without it prepare, draw and drawDepth return
 * early.
 */
#include "frontend/UnitRenderer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "frontend/CameraMath.h"
#include "frontend/GlApi.h"
#include "frontend/MeshFactory.h"
#include "frontend/UnitMeshLibrary.h"

namespace sl::frontend {
namespace {

// A merged mesh per instance; the outputs are those the scene's fragment shader reads.
const char* const kUnitVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_model0;
layout(location = 3) in vec4 i_model1;
layout(location = 4) in vec4 i_model2;
layout(location = 5) in vec4 i_model3;
layout(location = 6) in vec4 a_colour;

uniform mat4 u_view;
uniform mat4 u_projection;

out vec3 v_normal;
out vec4 v_colour;
out float v_emission;
out vec3 v_eye;
out vec2 v_local;
out vec3 v_world;

void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec3 world = (model * vec4(a_position, 1.0)).xyz;
    // Units are scaled evenly (a breath squashes them a hair), so the model's own turn serves.
    v_normal = mat3(model) * a_normal;
    vec4 eye = u_view * vec4(world, 1.0);
    v_world = world;
    v_colour = a_colour;
    v_emission = 0.0;
    v_local = a_position.xy;
    v_eye = eye.xyz;
    gl_Position = u_projection * eye;
}
)";

// A picture of a unit: its colours and its normals as its cell's camera saw them.
const char* const kCellVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 6) in vec4 a_colour;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
out vec3 v_normal;
out vec3 v_colour;
void main() {
    v_normal = mat3(u_model) * a_normal;
    v_colour = a_colour.rgb;
    gl_Position = u_viewProjection * u_model * vec4(a_position, 1.0);
}
)";

// Stores the normal as its components along the cell camera's right, up and forward axes, moved
// from -1..1 to 0..1: a normal pointing straight back at the camera has -1 along forward and is
// stored as 0 in blue. The impostor shader undoes this with the quad's own axes. Alpha 1 marks a
// covered texel against the cleared 0.
const char* const kCellFragmentShader = R"(
in vec3 v_normal;
in vec3 v_colour;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_forward;
layout(location = 0) out vec4 o_albedo;
layout(location = 1) out vec4 o_normal;
void main() {
    vec3 n = normalize(v_normal);
    o_albedo = vec4(v_colour, 1.0);
    o_normal = vec4(vec3(dot(n, u_right), dot(n, u_up), dot(n, u_forward)) * 0.5 + 0.5, 1.0);
}
)";

// Each quad faces the camera along its own line of sight, as its picture's camera faced the unit.
const char* const kImpostorVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 i_centreHalf;
layout(location = 3) in vec4 i_uv;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec3 u_cameraPosition;
uniform vec3 u_cameraRight;
uniform vec3 u_cameraUp;
out vec2 v_uv;
out vec3 v_eye;
flat out vec3 v_right;
flat out vec3 v_up;
flat out vec3 v_forward;
void main() {
    vec3 forward = normalize(i_centreHalf.xyz - u_cameraPosition);
    vec3 right = cross(vec3(0.0, 1.0, 0.0), forward);
    right = length(right) > 1e-3 ? normalize(right) : u_cameraRight;
    vec3 up = cross(forward, right);
    // The picture's texels are square, so its proportions give the height.
    float height = i_centreHalf.w * (i_uv.w - i_uv.y) / max(i_uv.z - i_uv.x, 1e-6);
    vec3 world = i_centreHalf.xyz + right * (a_position.x * 2.0 * i_centreHalf.w) +
                 up * (a_position.y * 2.0 * height);
    v_uv = mix(i_uv.xy, i_uv.zw, a_position.xy + 0.5);
    v_right = right;
    v_up = up;
    v_forward = forward;
    vec4 eye = u_view * vec4(world, 1.0);
    v_eye = eye.xyz;
    gl_Position = u_projection * eye;
}
)";

// Lit as the meshes are (sun and ambient light, fog), from the normals in the picture; the
// pictures hold colour and normal weighted by coverage, so the mipmaps' edges stay true.
const char* const kImpostorFragmentShader = R"(
in vec2 v_uv;
in vec3 v_eye;
flat in vec3 v_right;
flat in vec3 v_up;
flat in vec3 v_forward;
uniform sampler2D u_albedo;
uniform sampler2D u_normals;
uniform vec3 u_toLight;
uniform vec3 u_lightColour;
uniform vec3 u_ambient;
uniform int u_fogMode;
uniform vec3 u_fogColour;
uniform float u_fogStart;
uniform float u_fogEnd;
uniform float u_fogDensity;
out vec4 o_colour;
void main() {
    vec4 albedo = texture(u_albedo, v_uv);
    if (albedo.a < 0.5) {
        discard;
    }
    vec4 encoded = texture(u_normals, v_uv);
    vec3 nv = encoded.xyz / max(encoded.a, 1e-4) * 2.0 - 1.0;
    vec3 n = normalize(nv.x * v_right + nv.y * v_up + nv.z * v_forward);
    float diffuse = max(dot(n, u_toLight), 0.0);
    vec3 colour = albedo.rgb / albedo.a * (u_ambient + u_lightColour * diffuse);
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
    o_colour = vec4(mix(u_fogColour, colour, clamp(visible, 0.0, 1.0)), 1.0);
}
)";

// Counts the levels below the full-size one, so the loop in createAtlas makes four images, 0 to 3.
// At level 3 one texel stands for 8 by 8 texels of level 0.
constexpr int kMipLevels = 3;  // the cells' margins keep these apart

// Fills a buffer that only ever grows: after 6400 bytes, an upload of 640 still allocates 6400.
// The buffer keeps its name, so vertex arrays that point into it stay valid, and it is left bound
// to the target.
void growAndUpload(GLenum target, GLuint buffer, std::size_t& capacity, const void* data,
                   std::size_t bytes) {
    glBindBuffer(target, buffer);
    capacity = std::max(bytes, capacity);
    // Asking for storage with no data lets the driver hand out a fresh block instead of waiting
    // for draws that still read the old one.
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Records into the vertex array bound now, reading from the buffer bound to GL_ARRAY_BUFFER now,
// so both must be bound first. Locations 2 to 5 are left free for the four columns of the instance
// matrix.
void meshAttributes() {
    const auto stride = static_cast<GLsizei>(sizeof(UnitMeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UnitMeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UnitMeshVertex, normal)));
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UnitMeshVertex, colour)));
}

// One detail of a merged mesh; `instances` 0 is a single draw of the mesh as it stands.
void drawRange(const UnitMeshRange& range, GLsizei instances) {
    const auto count = static_cast<GLsizei>(range.indexCount);
    // With an index buffer bound, GL takes this pointer as a byte offset into it: firstIndex 300
    // becomes 1200.
    void* first =
        reinterpret_cast<void*>(static_cast<std::size_t>(range.firstIndex) * sizeof(std::uint32_t));
#ifdef __EMSCRIPTEN__
    // The indices were uploaded counting from the first vertex of all (absoluteIndices).
    if (instances == 0) {
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, first);
    } else {
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, first, instances);
    }
#else
    // GL adds this to each index it reads, since a range's indices start at its own first vertex:
    // index 5 with firstVertex 1000 fetches vertex 1005.
    const auto base = static_cast<GLint>(range.firstVertex);
    if (instances == 0) {
        glDrawElementsBaseVertex(GL_TRIANGLES, count, GL_UNSIGNED_INT, first, base);
    } else {
        glDrawElementsInstancedBaseVertex(GL_TRIANGLES, count, GL_UNSIGNED_INT, first, instances,
                                          base);
    }
#endif
}

// The library's indices with each range's first vertex added, for drawing without a base vertex.
[[maybe_unused]] std::vector<std::uint32_t> absoluteIndices(const UnitMeshLibrary& meshes) {
    std::vector<std::uint32_t> indices = meshes.indices();
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        for (const UnitMeshRange& range : meshes.mesh(static_cast<int>(m)).ranges) {
            for (std::uint32_t i = 0; i < range.indexCount; ++i) {
                // Index 5 in a range that starts at vertex 1000 becomes 1005. This relies on
                // ranges not overlapping in the index array, as a shared index would be shifted
                // twice.
                indices[range.firstIndex + i] += range.firstVertex;
            }
        }
    }
    return indices;
}

}  // namespace

// The GL objects and what is remembered about them. A name of 0 means not made, which the GL
// delete calls ignore, so a half-built set can be released too. There is no destructor: release
// has to run before the struct is dropped, or the objects stay behind in the context.
struct UnitRenderer::Gl {
    GLuint unitProgram = 0;
    GLuint cellProgram = 0;
    GLuint impostorProgram = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLuint unitVao = 0;
    // Reads the same vertices and indices as unitVao but has no instance attributes, because a
    // cell takes its one model matrix from a uniform.
    GLuint cellVao = 0;
    GLuint models = 0;
    // In bytes, not matrices; growAndUpload raises it, as it does quadCapacity.
    std::size_t modelCapacity = 0;

    GLuint quadVertices = 0;
    GLuint quadIndices = 0;
    GLsizei quadIndexCount = 0;
    GLuint quadInstances = 0;
    std::size_t quadCapacity = 0;
    GLuint impostorVao = 0;

    GLuint albedo = 0;
    GLuint normals = 0;
    GLuint depth = 0;
    GLuint framebuffer = 0;
    // Set before the attempt, so that an atlas that could not be made is not tried again every
    // frame.
    bool atlasTried = false;

    void release() {
        glDeleteProgram(unitProgram);
        glDeleteProgram(cellProgram);
        glDeleteProgram(impostorProgram);
        const GLuint buffers[] = {vertices,     indices,     models,
                                  quadVertices, quadIndices, quadInstances};
        glDeleteBuffers(6, buffers);
        const GLuint arrays[] = {unitVao, cellVao, impostorVao};
        glDeleteVertexArrays(3, arrays);
        const GLuint textures[] = {albedo, normals};
        glDeleteTextures(2, textures);
        glDeleteRenderbuffers(1, &depth);
        glDeleteFramebuffers(1, &framebuffer);
        *this = {};
    }
};

// Defined here, like the destructor, because the unique_ptr needs the complete Gl, which the
// header only declares.
UnitRenderer::UnitRenderer() = default;

// Deletes GL objects, so the renderer has to be destroyed while its context is still current.
UnitRenderer::~UnitRenderer() {
    shutdown();
}

// Builds everything in a local Gl and hands it to the member only at the end, so a failed init
// leaves the renderer empty and its passes draw nothing. The shutdown at the start lets init be
// called again. The atlas is not made here but by the first prepare that has units.
bool UnitRenderer::init(std::string& error) {
    shutdown();
    auto gl = std::make_unique<Gl>();
    gl->unitProgram = linkProgram(kUnitVertexShader, kSceneFragmentShader, error);
    // Each program is linked only if the one before it succeeded. The last name is therefore
    // nonzero only when all three linked, and one test below covers them; error also stays as the
    // first failure left it.
    gl->cellProgram =
        gl->unitProgram != 0 ? linkProgram(kCellVertexShader, kCellFragmentShader, error) : 0;
    gl->impostorProgram = gl->cellProgram != 0
                              ? linkProgram(kImpostorVertexShader, kImpostorFragmentShader, error)
                              : 0;
    if (gl->impostorProgram == 0) {
        gl->release();
        return false;
    }
    glGenBuffers(1, &gl->vertices);
    glGenBuffers(1, &gl->indices);
    glGenBuffers(1, &gl->models);
    glGenVertexArrays(1, &gl->unitVao);
    glBindVertexArray(gl->unitVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl->vertices);
    // The index buffer binding belongs to the vertex array, so it must be made while that array is
    // bound. The array buffer binding does not: the attribute pointers capture it when they are
    // set.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl->indices);
    meshAttributes();
    // The model matrix takes four vec4 locations, 2 to 5, that advance once per instance. Their
    // pointers are left to bindInstances, because each batch starts at another place in the
    // buffer.
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(2 + a);
        glVertexAttribDivisor(2 + a, 1);
    }
    glGenVertexArrays(1, &gl->cellVao);
    glBindVertexArray(gl->cellVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl->vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl->indices);
    meshAttributes();

    // The impostor shader needs corners from -0.5 to 0.5: it adds 0.5 to get the place in the
    // picture, and multiplies by twice the half size to get the place in the world.
    const MeshData quad = MeshFactory::build(MeshKind::Quad);
    glGenVertexArrays(1, &gl->impostorVao);
    glBindVertexArray(gl->impostorVao);
    glGenBuffers(1, &gl->quadVertices);
    glBindBuffer(GL_ARRAY_BUFFER, gl->quadVertices);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(quad.vertices.size() * sizeof(MeshVertex)),
                 quad.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glGenBuffers(1, &gl->quadIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl->quadIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(quad.indices.size() * sizeof(std::uint32_t)),
                 quad.indices.data(), GL_STATIC_DRAW);
    gl->quadIndexCount = static_cast<GLsizei>(quad.indices.size());
    glGenBuffers(1, &gl->quadInstances);
    glBindBuffer(GL_ARRAY_BUFFER, gl->quadInstances);
    // Reads ImpostorQuad as two vec4 in a row, centre with half width at byte 0 and uv at byte 16,
    // so those must stay its first fields in that order. One setting is enough, as the quads are
    // always drawn from the first instance.
    for (GLuint a = 0; a < 2; ++a) {
        glEnableVertexAttribArray(2 + a);
        glVertexAttribDivisor(2 + a, 1);
        glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(ImpostorQuad),
                              reinterpret_cast<void*>(a * sizeof(glm::vec4)));
    }
    glBindVertexArray(0);

    _gl = std::move(gl);
    _atlas.clear();
    _meshes.reset();
    return true;
}

// Forgetting the library makes the next prepare upload it again, and the atlas bookkeeping is
// cleared because its pictures go with the textures. Calling this twice, or before init, does no
// harm.
void UnitRenderer::shutdown() {
    if (_gl) {
        _gl->release();
        _gl.reset();
    }
    _meshes.reset();
    _atlas.clear();
}

// On failure the framebuffer name goes back to 0, which is what prepare checks before it offers
// the atlas to the batcher. Either way the default framebuffer is bound afterwards.
bool UnitRenderer::createAtlas() {
    Gl& gl = *_gl;
    gl.atlasTried = true;
    // The atlas: colour and normal pictures with a few mipmap levels, and a depth buffer to
    // draw them with.
    for (GLuint* texture : {&gl.albedo, &gl.normals}) {
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        for (int level = 0; level <= kMipLevels; ++level) {
            const int size = ImpostorAtlas::kSize >> level;
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
        }
        // The mipmap chain stops early, and without this limit GL would treat the textures as
        // incomplete under a mipmap filter. It also ends glGenerateMipmap at the last level
        // allocated here.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kMipLevels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &gl.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, gl.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, ImpostorAtlas::kSize,
                          ImpostorAtlas::kSize);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &gl.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl.albedo, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, gl.normals, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gl.depth);
    // The order matches the cell shader's outputs, colour at location 0 and normal at 1. The
    // choice is stored in the framebuffer, so renderCells need not repeat it.
    const GLenum targets[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, targets);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // Textures allocated without data have undefined contents; zero alpha reads as nothing
        // there, which the impostor shader discards.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Far units then stay meshes.
        glDeleteFramebuffers(1, &gl.framebuffer);
        gl.framebuffer = 0;
    }
    return gl.framebuffer != 0;
}

// Replaces the contents of both buffers with the whole library, not just its new meshes. The
// buffer names do not change, so the vertex arrays set up in init read the new data.
void UnitRenderer::upload(const UnitMeshLibrary& meshes) {
    Gl& gl = *_gl;
    glBindBuffer(GL_ARRAY_BUFFER, gl.vertices);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(meshes.vertices().size() * sizeof(UnitMeshVertex)),
                 meshes.vertices().data(), GL_STATIC_DRAW);
    // Binding an index buffer changes whichever vertex array is bound, so none may be bound here.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.indices);
    // This choice must agree with the one in drawRange: if they differed, the first vertex would
    // be added twice or not at all.
    if constexpr (kGlHasBaseVertex) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(meshes.indices().size() * sizeof(std::uint32_t)),
                     meshes.indices().data(), GL_STATIC_DRAW);
    } else {
        const std::vector<std::uint32_t> indices = absoluteIndices(meshes);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
}

// The order matters: the meshes must be uploaded before cells are drawn from them, and the build
// must run before renderCells because it is what asks for pictures. With no units or no library
// the batcher is cleared, so that draw does not repeat the last frame's units. The counters start
// at zero here and the later passes add to them.
void UnitRenderer::prepare(const RenderFrame& frame, int drawableWidth, int drawableHeight) {
    _stats = {};
    if (!_gl || !frame.unitMeshes || frame.units.empty()) {
        _batcher.clear();
        return;
    }
    const UnitMeshLibrary& meshes = *frame.unitMeshes;
    // Compared by pointer, so added meshes are noticed only when they arrive in a new library
    // object. A copy with the same lineage keeps its mesh ids, so pictures already made stay
    // valid. Holding the shared pointer also keeps the old address from being reused by another
    // library.
    if (frame.unitMeshes != _meshes) {
        if (!_meshes || _meshes->lineage() != meshes.lineage()) {
            _atlas.clear();  // other meshes under the same ids
        }
        _meshes = frame.unitMeshes;
        upload(meshes);
    }
    if (!_gl->atlasTried) {
        // Made with the first units drawn: clearing its pictures costs a software renderer a
        // tenth of a second, which a start without units need not wait for.
        createAtlas();
    }
    // Done before the build and not after it, because the quads it produces refer to places in the
    // atlas.
    if (_atlas.full()) {
        _atlas.clear();  // start over with what is in view now
    }
    // A null atlas means no impostors, so far units are then drawn as meshes.
    _batcher.build(frame.units, meshes, frame.camera, drawableWidth, drawableHeight,
                   _gl->framebuffer != 0 ? &_atlas : nullptr);
    if (!_atlas.pending().empty()) {
        renderCells(meshes);
    }
    Gl& gl = *_gl;
    if (!_batcher.models().empty()) {
        growAndUpload(GL_ARRAY_BUFFER, gl.models, gl.modelCapacity, _batcher.models().data(),
                      _batcher.models().size() * sizeof(glm::mat4));
    }
    if (!_batcher.quads().empty()) {
        growAndUpload(GL_ARRAY_BUFFER, gl.quadInstances, gl.quadCapacity, _batcher.quads().data(),
                      _batcher.quads().size() * sizeof(ImpostorQuad));
    }
}

// Draws each pending picture into its own square of the atlas. The viewport is put back at the
// end, but the default framebuffer is left bound, the scissor test off, and depth, culling and
// blending as set here.
void UnitRenderer::renderCells(const UnitMeshLibrary& meshes) {
    Gl& gl = *_gl;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
    glUseProgram(gl.cellProgram);
    glBindVertexArray(gl.cellVao);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // glClear ignores the viewport but obeys the scissor box; without it, clearing one cell would
    // wipe every picture in the atlas.
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    const GLint uModel = glGetUniformLocation(gl.cellProgram, "u_model");
    const GLint uViewProjection = glGetUniformLocation(gl.cellProgram, "u_viewProjection");
    const GLint uRight = glGetUniformLocation(gl.cellProgram, "u_right");
    const GLint uUp = glGetUniformLocation(gl.cellProgram, "u_up");
    const GLint uForward = glGetUniformLocation(gl.cellProgram, "u_forward");
    for (const int index : _atlas.pending()) {
        const ImpostorCell& cell = _atlas.cell(index);
        // Pictures are made from the full detail, whatever detail the unit was drawn with before.
        const UnitMeshRange& range =
            meshes.mesh(cell.key.mesh).ranges[static_cast<std::size_t>(MeshDetail::Full)];
        glViewport(cell.pixel.x, cell.pixel.y, ImpostorAtlas::kCell, ImpostorAtlas::kCell);
        glScissor(cell.pixel.x, cell.pixel.y, ImpostorAtlas::kCell, ImpostorAtlas::kCell);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The aspect is 1 because cells are square. The three axes below must come from this same
        // camera, as the stored normals are measured along them.
        const glm::mat4 viewProjection = CameraMath::viewProjection(cell.camera, 1.0f);
        glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(cell.pose));
        glUniformMatrix4fv(uViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(uRight, 1, glm::value_ptr(CameraMath::right(cell.camera)));
        glUniform3fv(uUp, 1, glm::value_ptr(CameraMath::up(cell.camera)));
        glUniform3fv(uForward, 1, glm::value_ptr(CameraMath::forward(cell.camera)));
        drawRange(range, 0);
        ++_stats.drawCalls;
    }
    _stats.cellsDrawn = _atlas.pending().size();
    glDisable(GL_SCISSOR_TEST);
    // Done once after all cells, since it rebuilds the levels of the whole texture. Averaging with
    // cleared texels weights colour by coverage: red 0.8 over half a texel gives red 0.4 and alpha
    // 0.5, and the impostor shader's division brings back 0.8.
    for (GLuint texture : {gl.albedo, gl.normals}) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // Comes last because the loop and the count above still read the pending list.
    _atlas.drawn();
}

// Starts a batch at its first matrix by moving the attribute pointers, so the draw call needs no
// base instance. For first 10 the columns begin at bytes 640, 656, 672 and 688. unitVao must be
// bound, as it is what records the pointers.
void UnitRenderer::bindInstances(std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, _gl->models);
    const std::size_t base = first * sizeof(glm::mat4);
    for (GLuint a = 0; a < 4; ++a) {
        glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<void*>(base + a * sizeof(glm::vec4)));
    }
}

// Mesh ids in the batches refer to the library kept by prepare, so that one is used here. Once
// quads have been drawn, face culling is left on, whatever it was before.
void UnitRenderer::draw(const SceneUniforms& uniforms) {
    if (!_gl || !_meshes) {
        return;
    }
    Gl& gl = *_gl;
    const UnitMeshLibrary& meshes = *_meshes;
    if (!_batcher.batches().empty()) {
        glUseProgram(gl.unitProgram);
        applySceneUniforms(gl.unitProgram, uniforms);
        glBindVertexArray(gl.unitVao);
        for (const UnitBatch& batch : _batcher.batches()) {
            const UnitMeshRange& range =
                meshes.mesh(batch.mesh).ranges[static_cast<std::size_t>(batch.detail)];
            bindInstances(batch.first);
            drawRange(range, static_cast<GLsizei>(batch.count));
            ++_stats.drawCalls;
            _stats.instances += batch.count;
            _stats.triangles += UnitBatcher::trianglesOf(batch, meshes);
        }
    }
    if (!_batcher.quads().empty()) {
        glUseProgram(gl.impostorProgram);
        applySceneUniforms(gl.impostorProgram, uniforms);
        // The pictures go on texture units 2 and 3, which leaves the bindings of units 0 and 1
        // alone. Unit 0 is the active one again afterwards.
        glUniform1i(glGetUniformLocation(gl.impostorProgram, "u_albedo"), 2);
        glUniform1i(glGetUniformLocation(gl.impostorProgram, "u_normals"), 3);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, gl.albedo);
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, gl.normals);
        glActiveTexture(GL_TEXTURE0);
        // With culling off, a quad shows whichever way its corners wind as seen from the camera.
        glDisable(GL_CULL_FACE);
        glBindVertexArray(gl.impostorVao);
        glDrawElementsInstanced(GL_TRIANGLES, gl.quadIndexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(_batcher.quads().size()));
        glEnable(GL_CULL_FACE);
        ++_stats.drawCalls;
        _stats.instances += _batcher.quads().size();
        _stats.triangles += UnitBatcher::kQuadTriangles * _batcher.quads().size();
    }
    glBindVertexArray(0);
}

// Draws the same batches and instance matrices as draw, but sets no program or uniforms of its
// own. Units shown as quads are not in the batches, so they leave nothing in the depth map. Only
// draw calls are counted, which keeps instances and triangles from being counted again for this
// pass.
void UnitRenderer::drawDepth() {
    if (!_gl || !_meshes || _batcher.batches().empty()) {
        return;
    }
    const UnitMeshLibrary& meshes = *_meshes;
    glBindVertexArray(_gl->unitVao);
    for (const UnitBatch& batch : _batcher.batches()) {
        const UnitMeshRange& range =
            meshes.mesh(batch.mesh).ranges[static_cast<std::size_t>(batch.detail)];
        bindInstances(batch.first);
        drawRange(range, static_cast<GLsizei>(batch.count));
        ++_stats.drawCalls;
    }
    glBindVertexArray(0);
}

}  // namespace sl::frontend
