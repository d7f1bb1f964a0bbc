// Fuzzes the animated mesh and animation track readers. The first byte picks
// the reader; the rest is the file. A track that reads is evaluated at
// several times, every channel decoded, blended with itself and used to skin
// a mesh; a mesh that reads is skinned with a 64-bone track and drawn as an
// animated object into a small surface.
#include <cstdint>
#include <vector>

#include "gles/GlContext.h"
#include "tools/image/ImageWriter.h"
#include "tools/model/AnimationWriter.h"
#include "zul/3d/AnimatedObjectDebug.h"
#include "zul/3d/GL3DAnimatedObject.h"
#include "zul/3d/GL3DAnimationTrack.h"
#include "zul/3d/GL3DServices.h"
#include "zul/3d/GlRenderer.h"
#include "zul/io/BufferStream.h"
#include "zul/memory/Debug.h"

namespace {

// Ids the Resources manager answers for: open serves the texture bytes for kTextureId and the
// current mesh bytes for any other id.
constexpr uint32_t kMeshId = 1, kTextureId = 2;

// Serves the input as the mesh and one small texture.
class Resources : public ResourceManager {
 public:
  // The texture is built once by writeTarga from a 256-entry table holding one value and 32 by 32
  // bytes of 7.
  Resources()
      : m_texture(kvtools::writeTarga(32, 32, std::vector<uint32_t>(256, 0x406080), std::vector<uint8_t>(32 * 32, 7))) {
  }
  // Only ids 0 to 3 have slots, so find returns nothing for any other id and store drops the
  // object.
  void* find(uint32_t id) override { return id < 4 ? m_objects[id] : nullptr; }
  // Each open copies the served bytes into slot id & 3, so the stream reads memory owned by
  // Resources that stays valid until the next open with the same low two bits. reserve(1) makes
  // data() non-null even when the bytes are empty.
  Stream* open(uint32_t id) override {
    std::vector<uint8_t>& copy = m_copies[id & 3];
    copy = id == kTextureId ? m_texture : m_mesh;
    copy.reserve(1);
    return new BufferStream(BufferStream::kRead, static_cast<int32_t>(copy.size()), copy.data());
  }
  // Streams from open are allocated with new, so close deletes them.
  void close(Stream* s) override { delete s; }
  void store(uint32_t id, void* object) override {
    if (id < 4) m_objects[id] = object;
  }
  // Public so fuzzMesh can set the bytes that the next open of the mesh id serves.
  std::vector<uint8_t> m_mesh;

 private:
  std::vector<uint8_t> m_texture;
  std::vector<uint8_t> m_copies[4];
  void* m_objects[4] = {};
};

// Built once and shared by every input: the GL context, resources and renderer, plus a track and
// mesh written by the model tool and reused by both fuzz paths.
struct World {
  GlContext gl;
  Resources resources;
  GlRenderer renderer;
  GL3DServices services;
  // 16 by 16 sixteen-bit pixels that the window surface draws into.
  std::vector<uint16_t> window = std::vector<uint16_t>(16 * 16);
  // Each byte buffer is a member next to its stream, so the memory a stream reads lives as long as
  // World.
  std::vector<uint8_t> fullTrackBytes;
  BufferStream fullTrackStream;
  GL3DAnimationTrack fullTrack;  // 64 still bones, each the child of the one before
  std::vector<uint8_t> meshBytes;
  BufferStream meshStream;
  AnimatedMeshData mesh;  // one vertex on bone 0

  World() {
    setDebugTraceEnabled(false);
    setAnimatedObjectDebugEnabled(false);
    // The context is made current and the services are registered before any EGL or GL call and
    // before the track and mesh are read.
    setCurrentGlContext(&gl);
    services.resourceManager = &resources;
    services.renderer = &renderer;
    setGL3DServices(&services);
    const EGLint attribs[] = {EGL_DEPTH_SIZE, 16, 0};
    EGLConfig config;
    EGLint count;
    eglInitialize((16 << 16) | 16, nullptr, nullptr);
    eglChooseConfig((16 << 16) | 16, attribs, &config, 1, &count);
    eglCreateWindowSurface((16 << 16) | 16, config, window.data(), nullptr);
    glViewport(0, 0, 16, 16);
    glMatrixMode(GL_PROJECTION);
    // The projection and the translation along -z are set once here; every draw in fuzzMesh uses
    // them.
    glFrustumx(-8192, 8192, -8192, 8192, 16384, 100 << 14);
    glMatrixMode(GL_MODELVIEW);
    glTranslatex(0, 0, -(4 << 14));
    std::vector<int32_t> parents;
    // Bone b's parent is b - 1, so bone 0 gets -1 as a root. Each of its six channels has two
    // frame keys, b then -b; bone 5, for instance, keys 5 then -5.
    std::vector<std::array<std::vector<int16_t>, 6>> keys(64);
    for (int b = 0; b < 64; ++b) {
      parents.push_back(b - 1);
      for (auto& c : keys[b]) c = {static_cast<int16_t>(b), static_cast<int16_t>(-b)};
    }
    fullTrackBytes = *kvmodel::writeTrack(kvmodel::makeTrack(30, 14, parents, keys));
    fullTrackStream.open(BufferStream::kRead, static_cast<int32_t>(fullTrackBytes.size()), fullTrackBytes.data());
    fullTrack.read(fullTrackStream);
    // One default vertex: bone 0 with weight 64, no second bone and no triangles. fuzzTrack skins
    // it with every track that reads.
    kvmodel::AnimatedMesh m;
    m.vertices.resize(1);
    meshBytes = *kvmodel::writeAnimatedMesh(m);
    meshStream.open(BufferStream::kRead, static_cast<int32_t>(meshBytes.size()), meshBytes.data());
    mesh.read(meshStream);
  }
};

void fuzzTrack(World& w, std::vector<uint8_t>& bytes) {
  BufferStream in(BufferStream::kRead, static_cast<int32_t>(bytes.size()), bytes.data());
  GL3DAnimationTrack track;
  // Input that the track reader rejects ends here; only an accepted track is exercised.
  if (!track.read(in)) return;
  Matrix34 m[64];
  const Q14 duration = track.getDuration();
  // Times at the start, a third in, the end, one past it, below zero and the largest Q14 probe
  // evaluate inside and beyond both ends of the track.
  for (Q14 t : {0, duration / 3, duration, duration + 1, -5, INT32_MAX}) track.evaluate(t, m, ~uint64_t{0});
  // Decoding stops at 300 frames per channel so one long track cannot make an input slow. A last
  // frame of 9 gives 10 frames; a last frame of 1000 gives 300.
  const int32_t frames = track.getLastFrame() < 300 ? track.getLastFrame() + 1 : 300;
  for (int32_t b = 0; b < track.getBoneCount(); ++b)
    for (int32_t c = 0; c < GL3DAnimationTrack::kChannels; ++c)
      for (int32_t f = 0; f < frames; ++f) track.decode(b, c, f);
  if (track.getBoneCount() > 0) {
    track.evaluate(duration / 2, m, track.getBoneCount() - 1);
    Q14 out[3];
    // out holds three values, enough for the single vertex of w.mesh.
    skinMesh(w.mesh, m, out);
  }
  // Blending the track with itself runs the blend path with the same track as both inputs.
  GL3DAnimationBlend blend(&track, &track, duration / 2, 1000);
  blend.evaluate(500, m, ~uint64_t{0});
}

void fuzzMesh(World& w, const std::vector<uint8_t>& bytes) {
  // Set first so that setMesh and draw below open these same bytes through Resources.
  w.resources.m_mesh = bytes;
  {
    // The copy is reserved so its data pointer is non-null even for empty input.
    std::vector<uint8_t> copy = bytes;
    copy.reserve(1);
    BufferStream in(BufferStream::kRead, static_cast<int32_t>(copy.size()), copy.data());
    AnimatedMeshData mesh;
    if (!mesh.read(in)) return;
    Matrix34 m[64];
    w.fullTrack.evaluate(0, m, usedBoneSet(mesh, w.fullTrack, 63));
    // Three outputs per vertex plus one spare, so the buffer is never empty when the mesh has no
    // vertices.
    std::vector<Q14> out(3 * static_cast<size_t>(mesh.getVertexCount()) + 1);
    skinMesh(mesh, m, out.data());
  }
  // Reached only when the direct read succeeded. Drawing reads the mesh again through Resources by
  // kMeshId and the texture by kTextureId.
  GL3DAnimatedObject object;
  object.setMesh(kMeshId, kTextureId);
  object.setAnimation(&w.fullTrack);
  object.draw(&w.renderer);
  glFlush();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Created on the first call and never freed, so GL state and the prebuilt track persist across
  // inputs.
  static World* world = new World();
  // An empty input has no selector byte.
  if (size == 0) return 0;
  // The selector byte is dropped: an odd first byte selects the track reader, an even one the mesh
  // reader.
  std::vector<uint8_t> bytes(data + 1, data + size);
  bytes.reserve(1);
  if (data[0] & 1)
    fuzzTrack(*world, bytes);
  else
    fuzzMesh(*world, bytes);
  // Textures loaded by a draw are released after each input so they do not carry over to the next.
  world->renderer.getTextures().releaseAll();
  return 0;
}
