/*
 * Draws a world and its GUI through OpenGL ES 3: the frame builder turns them into a draw list,
 * and Submit uploads and draws that list. Init must succeed first, with a GL context current;
 * until then Render and CaptureFrame do nothing. Textures, sky cubes and mesh buffers are created
 * on first use and cached, and meshes that go undrawn are freed again. The passes share GL state,
 * so each relies on the blend, depth and texture-unit settings the one before it leaves behind.
 */
#include "gl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "GlShaders.h"
#include "gl/UiPass.h"
#include "engine/Log.h"

namespace gl {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Picks the font file for text, or returns an empty string when there is none. A missing fonts
// directory is not an exception: the error code makes the loop run zero times and the fallback is
// tried.
std::string FindUiFont(const std::string& assetsRoot) {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(assetsRoot) / "fonts";
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".ttf" || ext == ".TTF") found.push_back(entry.path().string());
  }
  if (!found.empty()) {
    // Directory order is unspecified, so sorting makes the choice the same on any run with the
    // same files.
    std::sort(found.begin(), found.end());
    return found.front();
  }
  const std::string fallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  if (std::filesystem::exists(fallback, ec)) {
    engine::Log::Warning("GlRenderer: no .ttf under '" + dir.string() + "'; using " + fallback);
    return fallback;
  }
  engine::Log::Error("GlRenderer: no font found under '" + dir.string() + "' nor " + fallback + "; text is not drawn");
  return {};
}

namespace {

// Comes from a steady clock with an arbitrary start, so only differences between two readings mean
// anything.
double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// GL objects of one mesh. A vao of 0 means nothing has been created yet, version tells which state
// of the mesh was uploaded, and lastUsed is the frame it was last drawn in.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  uint64_t version = 0;
  int lastUsed = 0;
};

// The interleaved vertex as it lies in the buffer, 36 bytes. Upload takes its attribute offsets
// from here, and the colour bytes are normalised back to 0 to 1.
struct PackedVertex {
  float pos[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};

// Clamping first keeps values outside 0 to 1 from wrapping in the byte; 0.5 becomes 127.5 and
// rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(engine::Mathf::Clamp01(v) * 255.0f)); }

// Leaves the new texture bound to the active unit, and the caller owns its name. A mipmap filter
// is set only when mipmaps are generated, since a texture without them would be incomplete.
GLuint MakeTexture(int w, int h, const void* rgba, bool mipmaps, GLint wrap) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  return t;
}

}  // namespace

// Everything the renderer keeps between frames. The builder holds pointers to font and uiPass in
// this same object, so an Impl must not move; the renderer keeps it on the heap.
struct GlRenderer::Impl {
  bool ready = false;
  Vector2 viewport{540, 960};
  Font font;
  FrameBuilder builder;
  UiPass uiPass;
  DrawList list;
  RenderStats stats;
  int frame = 0;

  GLuint meshProgram = 0, spriteProgram = 0, quadProgram = 0, skyProgram = 0;
  GLuint meshInstanceVbo = 0, spriteInstanceVbo = 0, quadVbo = 0, cornerVbo = 0;
  GLuint spriteVao = 0, quadVao = 0, skyVao = 0;
  size_t meshInstanceCapacity = 0, spriteInstanceCapacity = 0, quadCapacity = 0;
  GLuint white = 0, dot = 0, fontTexture = 0;
  std::unordered_map<const engine::Mesh*, GpuMesh> meshes;
  std::unordered_map<std::string, GLuint> textures;   // by file path
  std::unordered_map<std::string, GLuint> cubes;      // by the six paths joined
  int drawCalls = 0;

  // Uniform locations
  struct {
    // Locations are grouped by program. A uniform the linker dropped has location -1, which the
    // glUniform calls ignore.
    GLint viewProj, camPos, uvTransform, tex, lit, sunDir, sunColor, ambSky, ambGround, fogColor, fog;
  } mu{};
  struct {
    GLint viewProj, camPos, tex, fogColor, fog;
  } su{};
  struct {
    GLint matrix, tex, font;
  } qu{};
  struct {
    GLint invViewProj, mode, top, horizon, ground, tex, cube;
  } ku{};

  // The GL context must still be current here. If Init did not succeed, no GL function is called
  // at all.
  ~Impl() {
    if (!ready) return;
    for (auto& [_, m] : meshes) Release(m);
    // A path that failed to load maps to white or dot, so such a name is deleted again below; GL
    // ignores names that no longer exist.
    for (auto& [_, t] : textures) glDeleteTextures(1, &t);
    for (auto& [_, t] : cubes) glDeleteTextures(1, &t);
    GLuint tex[] = {white, dot, fontTexture};
    glDeleteTextures(3, tex);
    GLuint buffers[] = {meshInstanceVbo, spriteInstanceVbo, quadVbo, cornerVbo};
    glDeleteBuffers(4, buffers);
    GLuint vaos[] = {spriteVao, quadVao, skyVao};
    glDeleteVertexArrays(3, vaos);
    for (GLuint p : {meshProgram, spriteProgram, quadProgram, skyProgram}) glDeleteProgram(p);
  }

  // Resets the record to zeros, so a later Upload would see vao 0 and build the mesh anew.
  static void Release(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    m = {};
  }

  // Builds programs, buffers, vertex arrays and the fixed textures. A failed program ends it with
  // false, while a missing font only costs the text.
  bool Init(const std::string& assetsRoot) {
    const GLubyte* version = glGetString(GL_VERSION);
    // GL returns a null string when no context is current, so this is tested before any object is
    // made.
    if (!version) {
      engine::Log::Error("GlRenderer: no current GL context; nothing will be drawn");
      return false;
    }
    engine::Log::Info(std::string("GlRenderer: ") + reinterpret_cast<const char*>(version) + " on " +
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    meshProgram = shaders::Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment);
    spriteProgram = shaders::Build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment);
    quadProgram = shaders::Build("text", shaders::kQuadVertex, shaders::kQuadFragment);
    skyProgram = shaders::Build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
    if (!meshProgram || !spriteProgram || !quadProgram || !skyProgram) return false;

    // These initialisers are matched to the struct's fields by position. Adding or moving a field
    // means changing both places together.
    mu = {glGetUniformLocation(meshProgram, "uViewProj"), glGetUniformLocation(meshProgram, "uCamPos"),
          glGetUniformLocation(meshProgram, "uUvTransform"), glGetUniformLocation(meshProgram, "uTex"),
          glGetUniformLocation(meshProgram, "uLit"), glGetUniformLocation(meshProgram, "uSunDir"),
          glGetUniformLocation(meshProgram, "uSunColor"), glGetUniformLocation(meshProgram, "uAmbientSky"),
          glGetUniformLocation(meshProgram, "uAmbientGround"), glGetUniformLocation(meshProgram, "uFogColor"),
          glGetUniformLocation(meshProgram, "uFog")};
    su = {glGetUniformLocation(spriteProgram, "uViewProj"), glGetUniformLocation(spriteProgram, "uCamPos"),
          glGetUniformLocation(spriteProgram, "uTex"), glGetUniformLocation(spriteProgram, "uFogColor"),
          glGetUniformLocation(spriteProgram, "uFog")};
    qu = {glGetUniformLocation(quadProgram, "uMatrix"), glGetUniformLocation(quadProgram, "uTex"),
          glGetUniformLocation(quadProgram, "uFont")};
    ku = {glGetUniformLocation(skyProgram, "uInvViewProj"), glGetUniformLocation(skyProgram, "uMode"),
          glGetUniformLocation(skyProgram, "uTop"),         glGetUniformLocation(skyProgram, "uHorizon"),
          glGetUniformLocation(skyProgram, "uGround"),      glGetUniformLocation(skyProgram, "uTex"),
          glGetUniformLocation(skyProgram, "uCube")};

    glGenBuffers(1, &meshInstanceVbo);
    glGenBuffers(1, &spriteInstanceVbo);
    glGenBuffers(1, &quadVbo);
    glGenBuffers(1, &cornerVbo);

    // Sprites: a unit corner quad per instance.
    static const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &spriteVao);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    // Attributes 1 to 5 advance once per instance. Their pointers are set at draw time, because
    // the offset depends on the batch.
    for (GLuint a = 1; a <= 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &quadVao);
    glBindVertexArray(quadVao);
    // The vertex array remembers the buffer's name, not its storage, so StreamBuffer can replace
    // the storage later without setting these pointers again.
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, outline)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, params)));

    // Has no attributes enabled: the sky's three vertices are drawn without any vertex buffer.
    glGenVertexArrays(1, &skyVao);
    glBindVertexArray(0);

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    white = MakeTexture(1, 1, whitePixel, false, GL_CLAMP_TO_EDGE);
    // The default particle: a soft round dot, premultiplied.
    std::vector<uint8_t> dotPixels(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // Samples at pixel centres and maps them to -1 to 1: x = 0 gives 0.5 / 32 - 1, about
        // -0.98.
        const float dx = (static_cast<float>(x) + 0.5f) / 32.0f - 1.0f, dy = (static_cast<float>(y) + 0.5f) / 32.0f - 1.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        // Fully opaque out to two thirds of the radius, then fading to 0 at the rim; a radius of
        // 0.9 gives 0.3.
        const float a = engine::Mathf::Clamp01((1.0f - r) * 3.0f);
        uint8_t* p = &dotPixels[static_cast<size_t>((y * 64 + x) * 4)];
        p[0] = p[1] = p[2] = p[3] = ToByte(a);
      }
    dot = MakeTexture(64, 64, dotPixels.data(), true, GL_CLAMP_TO_EDGE);

    const std::string fontPath = FindUiFont(assetsRoot);
    if (!fontPath.empty() && font.Load(fontPath)) {
      glGenTextures(1, &fontTexture);
      glBindTexture(GL_TEXTURE_2D, fontTexture);
      // The atlas has one byte per texel with no padding between rows. The default alignment of 4
      // would misread a width that is not a multiple of 4, and it is restored afterwards for other
      // uploads.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   font.atlas().data());
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      // The builder learns of the font only after it has loaded; without this call it draws no
      // text.
      builder.SetFont(&font);
    } else {
      // DrawQuads binds fontTexture in any case, so a single white texel takes the atlas's place.
      fontTexture = MakeTexture(1, 1, whitePixel, false, GL_CLAMP_TO_EDGE);
    }
    ready = true;
    return true;
  }

  // Loads a sprite's picture on first use and caches it by file path, so sprites sharing a file
  // share one texture. A null sprite or an empty path gives the fallback without touching the
  // cache.
  GLuint Texture(const engine::Sprite* sprite, GLuint fallback) {
    if (!sprite || sprite->texturePath.empty()) return fallback;
    auto it = textures.find(sprite->texturePath);
    if (it != textures.end()) return it->second;
    Image image;
    GLuint t = fallback;
    if (LoadPng(sprite->texturePath, image)) {
      // The blend functions expect premultiplied colour. Doing it before the mipmaps are built
      // also keeps the colour of transparent texels out of the filtered edges.
      Premultiply(image);
      // Repeating lets a material's textureScale tile the picture.
      t = MakeTexture(image.width, image.height, image.rgba.data(), true, GL_REPEAT);
    } else {
      engine::Log::Warning("GlRenderer: drawing '" + sprite->path + "' as a plain quad");
    }
    // A failed load is cached too, so a missing file is read and warned about once and not in each
    // frame.
    textures.emplace(sprite->texturePath, t);
    return t;
  }

  // Caches a cube map under its six face paths joined together, so materials with the same faces
  // share one. It binds on the active texture unit while uploading.
  GLuint Cube(const engine::Material& m) {
    std::string key;
    for (const engine::Sprite* s : m.cubeFaces) key += (s ? s->texturePath : std::string("-")) + "|";
    if (auto it = cubes.find(key); it != cubes.end()) return it->second;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_CUBE_MAP, t);
    // Faces are stored in GL's order: +X, -X, +Y, -Y, +Z, -Z.
    for (int face = 0; face < 6; ++face) {
      Image image;
      const engine::Sprite* s = m.cubeFaces[static_cast<size_t>(face)];
      // The tests run left to right, so the image size is looked at only after a successful load.
      // A face that fails becomes a single grey texel.
      if (!s || s->texturePath.empty() || !LoadPng(s->texturePath, image) || image.width != image.height) {
        engine::Log::Warning("GlRenderer: sky '" + m.name + "' lacks a square face " + std::to_string(face) + "; using grey");
        image.width = image.height = 1;
        image.rgba = {160, 170, 190, 255};
      }
      glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, GL_RGBA8, image.width, image.height, 0,
                   GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    }
    // The default minification filter needs mipmaps, and none are made here.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    cubes.emplace(key, t);
    return t;
  }

  // Creates a mesh's buffers on first use and refills them when its version changes; otherwise it
  // only notes the frame. The reference stays valid until PurgeMeshes erases the entry, which
  // happens after the frame's draws.
  GpuMesh& Upload(const engine::Mesh& mesh) {
    GpuMesh& g = meshes[&mesh];
    g.lastUsed = frame;
    if (g.vao && g.version == mesh.version()) return g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      const GLsizei stride = sizeof(PackedVertex);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, pos)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, color)));
      // The index buffer's binding is part of the vertex array, so it has to be bound while g.vao
      // is.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      // Attributes 4 to 7 carry the instance data. DrawMeshBatches points them at the right part
      // of the instance buffer for each batch.
      for (GLuint a = 4; a <= 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
      }
    }
    std::vector<PackedVertex> packed(mesh.vertices.size());
    // Normals, uvs and colours may be shorter than the vertices: what is missing becomes an up
    // normal, a zero uv and white.
    for (size_t i = 0; i < packed.size(); ++i) {
      PackedVertex& v = packed[i];
      const Vector3 p = mesh.vertices[i];
      const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::Up();
      const Vector2 t = i < mesh.uv.size() ? mesh.uv[i] : Vector2{};
      const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
      v.pos[0] = p.x, v.pos[1] = p.y, v.pos[2] = p.z;
      v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
      v.uv[0] = t.x, v.uv[1] = t.y;
      v.color[0] = ToByte(c.r), v.color[1] = ToByte(c.g), v.color[2] = ToByte(c.b), v.color[3] = ToByte(c.a);
    }
    // Binding the vertex array first makes the index upload below go to this mesh's buffer and not
    // to that of whichever array was bound before.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)), packed.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(mesh.indices.size());
    g.version = mesh.version();
    return g;
  }

  // Meshes that have not been drawn for a while (a rebuilt road's old mesh, a freed prop) go.
  void PurgeMeshes() {
    // Looks through the cache once in 120 frames. A mesh last drawn in frame 100 survives the
    // check at 240, where its age is 140, and goes at 360, where it is 260.
    if (frame % 120 != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.lastUsed > 240) {
        Release(it->second);
        // erase returns the following entry, so the loop advances only in the other branch.
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Uploads one frame's data and leaves the buffer bound to GL_ARRAY_BUFFER. Capacity at least
  // doubles when it grows: from 1000 bytes, a need of 1200 gives 2000 and a need of 5000 gives
  // 5000.
  static void StreamBuffer(GLuint vbo, const void* data, size_t bytes, size_t& capacity) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (bytes > capacity) {
      capacity = std::max(bytes, capacity * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    } else {
      // Orphaning keeps the driver from waiting on last frame's draws.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  }

  // Writes to the program in use, so glUseProgram must come first.
  void SetFogUniforms(GLint color, GLint fog) {
    glUniform3f(color, list.fogColor.r, list.fogColor.g, list.fogColor.b);
    glUniform2f(fog, list.fogStart, list.fogEnd);
  }

  // Expects meshProgram in use, its per-frame uniforms set and the instance buffer filled. It
  // draws one instanced call per batch.
  void DrawMeshBatches(const std::vector<MeshBatch>& batches) {
    for (const MeshBatch& b : batches) {
      // Upload may bind other buffers and another vertex array, so it comes before this batch's
      // own bindings.
      GpuMesh& g = Upload(*b.mesh);
      const engine::Material& m = *b.material;
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, Texture(m.texture, white));
      glUniform1f(mu.lit, m.shader == engine::Shader::Unlit ? 0.0f : 1.0f);
      glUniform4f(mu.uvTransform, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
      glBindVertexArray(g.vao);
      // glVertexAttribPointer takes its buffer from the current GL_ARRAY_BUFFER binding, so the
      // instance buffer has to be bound here.
      glBindBuffer(GL_ARRAY_BUFFER, meshInstanceVbo);
      // OpenGL ES 3.0 has no base-instance draw, so a batch is reached by moving the attribute
      // pointers. The loop steps 16 bytes at a time and so relies on MeshInstance being four
      // packed groups of four floats.
      const size_t base = static_cast<size_t>(b.first) * sizeof(MeshInstance);
      for (GLuint k = 0; k < 4; ++k)
        glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), reinterpret_cast<void*>(base + k * 16));
      glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
      ++drawCalls;
    }
  }

  // Draws sprites and particles with one program and one instance buffer; the flag only chooses
  // what stands in for a missing picture, a soft dot or plain white.
  void DrawSpriteBatches(const std::vector<SpriteBatch>& batches, bool particles) {
    glUseProgram(spriteProgram);
    glUniformMatrix4fv(su.viewProj, 1, GL_FALSE, list.viewProjection.m);
    glUniform3f(su.camPos, list.cameraPosition.x, list.cameraPosition.y, list.cameraPosition.z);
    glUniform1i(su.tex, 0);
    SetFogUniforms(su.fogColor, su.fog);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteInstanceVbo);
    for (const SpriteBatch& b : batches) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, Texture(b.texture, particles ? dot : white));
      if (b.additive) {
        // Adds colour to the frame and leaves its alpha unchanged.
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
      } else {
        // Premultiplied blending: half-opaque red (0.5, 0, 0, 0.5) over blue (0, 0, 1) gives (0.5,
        // 0, 0.5).
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      }
      const size_t base = static_cast<size_t>(b.first) * sizeof(SpriteInstance);
      const GLsizei stride = sizeof(SpriteInstance);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(SpriteInstance, origin)));
      glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(SpriteInstance, right)));
      glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(SpriteInstance, up)));
      glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(SpriteInstance, uv)));
      glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(SpriteInstance, color)));
      glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(b.count));
      ++drawCalls;
    }
    // Later passes expect normal blending, and the last batch may have been additive.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }

  // Covers the view with one triangle. The less-or-equal depth test is needed because the cleared
  // depth is already that of the far plane, and a strict test would reject the sky everywhere.
  void DrawSky() {
    const engine::Material& m = *list.sky;
    engine::Matrix4x4 rotationOnly = list.view;
    // Elements 12 to 14 are the translation of a column-major matrix. Without them the sky turns
    // with the camera but never comes nearer.
    rotationOnly.m[12] = rotationOnly.m[13] = rotationOnly.m[14] = 0;
    const engine::Matrix4x4 inv = (list.projection * rotationOnly).Inverse();
    glUseProgram(skyProgram);
    glUniformMatrix4fv(ku.invViewProj, 1, GL_FALSE, inv.m);
    const int mode = m.shader == engine::Shader::SkyPicture ? 1 : m.shader == engine::Shader::SkyCube ? 2 : 0;
    glUniform1i(ku.mode, mode);
    glUniform4f(ku.top, m.color.r, m.color.g, m.color.b, 1);
    glUniform4f(ku.horizon, m.horizonColor.r, m.horizonColor.g, m.horizonColor.b, 1);
    glUniform4f(ku.ground, m.groundColor.r, m.groundColor.g, m.groundColor.b, 1);
    glUniform1i(ku.tex, 0);
    // A 2D sampler and a cube sampler set to the same unit would make the draw fail, so the cube
    // gets unit 1 in any mode.
    glUniform1i(ku.cube, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mode == 1 ? Texture(m.texture, white) : white);
    // Selected before Cube is called, since an upload there binds to the active unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_CUBE_MAP, mode == 2 ? Cube(m) : 0);
    // Back to unit 0, where the other passes bind their pictures.
    glActiveTexture(GL_TEXTURE0);
    // Drawn at the far plane after the opaque pass: only uncovered pixels run the sky shader.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
    // Depth writes and the strict test are restored for the sprites that follow.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
  }

  // Draws text and pictures from one vertex array. Without batches the whole array is one draw, as
  // for world text; with them, each batch has its own picture.
  void DrawQuads(const std::vector<QuadVertex>& vertices, const std::vector<QuadBatch>* batches,
                 const engine::Matrix4x4& matrix) {
    if (vertices.empty()) return;
    // Runs twice in a frame on the same buffer, for world text and then for the overlay. The fresh
    // storage leaves the first draw's data intact.
    StreamBuffer(quadVbo, vertices.data(), vertices.size() * sizeof(QuadVertex), quadCapacity);
    glUseProgram(quadProgram);
    glUniformMatrix4fv(qu.matrix, 1, GL_FALSE, matrix.m);
    glUniform1i(qu.tex, 0);
    // The atlas stays on unit 1 throughout, while unit 0 changes from batch to batch.
    glUniform1i(qu.font, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(quadVao);
    if (!batches) {
      glBindTexture(GL_TEXTURE_2D, white);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
      ++drawCalls;
      return;
    }
    for (const QuadBatch& b : *batches) {
      if (b.count == 0) continue;
      glBindTexture(GL_TEXTURE_2D, b.font ? white : Texture(b.texture, white));
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
      ++drawCalls;
    }
  }

  // Runs the passes in a fixed order: opaque meshes, sky, sprites, transparent meshes, particles,
  // world text, overlay. Blended layers need what lies behind them to be in the frame already.
  void Submit() {
    drawCalls = 0;
    ++frame;
    const GLsizei w = static_cast<GLsizei>(viewport.x), h = static_cast<GLsizei>(viewport.y);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the scissor test and the write masks, so they are reset before it.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const Color c = list.clearColor;
    glClearColor(c.r, c.g, c.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Mirrored scales and negative sprite sizes reverse the winding, so back faces are drawn as
    // well.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    if (list.hasCamera) {
      // Instances for all world passes go up once here; the batches then only pick their ranges.
      StreamBuffer(meshInstanceVbo, list.meshInstances.data(), list.meshInstances.size() * sizeof(MeshInstance),
                   meshInstanceCapacity);
      StreamBuffer(spriteInstanceVbo, list.spriteInstances.data(), list.spriteInstances.size() * sizeof(SpriteInstance),
                   spriteInstanceCapacity);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LESS);

      glUseProgram(meshProgram);
      glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, list.viewProjection.m);
      glUniform3f(mu.camPos, list.cameraPosition.x, list.cameraPosition.y, list.cameraPosition.z);
      glUniform1i(mu.tex, 0);
      glUniform3f(mu.sunDir, list.sunDirection.x, list.sunDirection.y, list.sunDirection.z);
      glUniform3f(mu.sunColor, list.sunColor.r, list.sunColor.g, list.sunColor.b);
      glUniform3f(mu.ambSky, list.ambientSky.r, list.ambientSky.g, list.ambientSky.b);
      glUniform3f(mu.ambGround, list.ambientGround.r, list.ambientGround.g, list.ambientGround.b);
      SetFogUniforms(mu.fogColor, mu.fog);
      DrawMeshBatches(list.opaqueMeshes);

      if (list.sky) DrawSky();

      DrawSpriteBatches(list.spriteBatches, false);

      if (!list.transparentMeshes.empty()) {
        // The sky and the sprites switched programs. The uniforms set earlier stay with
        // meshProgram, so they need not be set again.
        glUseProgram(meshProgram);
        DrawMeshBatches(list.transparentMeshes);
      }

      // Particles and world text are still hidden by nearer objects, but do not write depth and so
      // cannot cut holes into one another.
      glDepthMask(GL_FALSE);
      if (!list.particleBatches.empty()) DrawSpriteBatches(list.particleBatches, true);
      DrawQuads(list.worldText, nullptr, list.viewProjection);
      glDepthMask(GL_TRUE);
    }

    // From here on the order of submission alone decides what is on top.
    glDisable(GL_DEPTH_TEST);
    // Overlay coordinates are pixels with the origin at the bottom left.
    const engine::Matrix4x4 screen = engine::Matrix4x4::Orthographic(0, viewport.x, 0, viewport.y, -1, 1);
    DrawQuads(list.overlay, &list.overlayBatches, screen);
    glBindVertexArray(0);
    // Comes after the last draw, when no reference to a cached mesh is in use any more.
    PurgeMeshes();
  }
};

// Makes no GL call, so a renderer can be constructed before a context exists.
GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) { impl_->builder.SetOverlaySource(&impl_->uiPass); }
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(const std::string& assetsRoot) {
  impl_->ready = impl_->Init(assetsRoot);
  return impl_->ready;
}

bool GlRenderer::ready() const { return impl_->ready; }
void GlRenderer::SetViewport(Vector2 pixels) {
  // A size of zero or less, as from a minimised window, is ignored and the last good one stays.
  if (pixels.x > 0 && pixels.y > 0) impl_->viewport = pixels;
}
const RenderStats& GlRenderer::stats() const { return impl_->stats; }
FrameBuilder& GlRenderer::builder() { return impl_->builder; }
const Font& GlRenderer::font() const { return impl_->font; }

// Builds and draws one frame and then records its figures. Before a successful Init it returns at
// once and leaves the statistics alone.
void GlRenderer::Render(engine::World& world, const engine::ImmediateGui& gui) {
  if (!impl_->ready) return;
  Impl& r = *impl_;
  const double t0 = NowMs();
  r.builder.Build(world, gui, r.viewport, r.list);
  const double t1 = NowMs();
  r.Submit();
  const double t2 = NowMs();
  r.stats.buildMs = t1 - t0;
  // Time the CPU spends issuing GL commands; the GPU may still be working when it ends.
  r.stats.submitMs = t2 - t1;
  r.stats.drawCalls = r.drawCalls;
  r.stats.instances = r.list.instanceCount();
  // Includes the pictures of the overlay, since they share its vertex list with the text.
  r.stats.textVertices = r.list.worldText.size() + r.list.overlay.size();
}

// Reads the bound framebuffer, so call it after Render and before the buffers are swapped, when
// the contents may be lost. On failure out keeps its old contents.
bool GlRenderer::CaptureFrame(Image& out) const {
  if (!impl_->ready) return false;
  const int w = static_cast<int>(impl_->viewport.x), h = static_cast<int>(impl_->viewport.y);
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // glGetError reports the oldest pending error, so one left by an earlier call also ends the
  // capture.
  if (glGetError() != GL_NO_ERROR) {
    engine::Log::Error("GlRenderer: cannot read the frame back");
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.resize(pixels.size());
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    // GL rows run bottom-up; PNG rows top-down. Colours are premultiplied in the framebuffer.
    const uint8_t* src = &pixels[static_cast<size_t>(h - 1 - y) * row];
    uint8_t* dst = &out.rgba[static_cast<size_t>(y) * row];
    for (size_t i = 0; i < row; i += 4) {
      // Divides the colour by alpha with rounding: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
      // Additive particles can leave colour above alpha, which the limit of 255 catches, and alpha
      // 0 gives black without dividing.
      const unsigned a = src[i + 3];
      for (int c = 0; c < 3; ++c)
        dst[i + static_cast<size_t>(c)] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (src[i + static_cast<size_t>(c)] * 255u + a / 2) / a));
      dst[i + 3] = static_cast<uint8_t>(a);
    }
  }
  return true;
}

}  // namespace gl
