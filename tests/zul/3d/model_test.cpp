/*
 * Checks the loader for a binary model format: it reads a byte stream into parts of textured
 * sub-meshes, keeps pointers into the stream's own bytes, and rewrites the count words in place.
 * The tests also cover the textures it fetches through the renderer, the centre and radius it
 * computes per part, range checks on accessors, drawing with and without a matrix, draw-mode
 * hints, rejection of truncated or inconsistent files, and sharing through the resource manager.
 * The fixture installs two solid-colour textures and the services, and it keeps every buffer and
 * stream alive for the whole test, because a loaded model keeps pointing into them. Model files
 * come from kvmodel::writeModel, which is checked against its own reader in the last test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <vector>

#include "../../gles/context/GlContextFixture.h"
#include "FakeResources.h"
#include "memory/TraceCapture.h"
#include "tools/image/ImageWriter.h"
#include "tools/model/ModelWriter.h"
#include "zul/3d/GL3DASEFileResource.h"
#include "zul/3d/GL3DServices.h"
#include "zul/3d/GlRenderer.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kModelId = 100;
constexpr uint32_t kTextureA = 3, kTextureB = 4, kMissingTexture = 77;

// Little-endian 32-bit read; p[3] is widened before the shift by 24 so the top bit cannot overflow
// a signed int.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// n vertices on a ring (Q14), coordinates from the position, a fan of triangles.
kvmodel::SubMesh ring(uint32_t texture, int n, int32_t scale = 1 << 14, int extraCoords = 0) {
  kvmodel::SubMesh s;
  s.textureId = texture;
  for (int i = 0; i < n; ++i) {
    s.positions.insert(s.positions.end(), {scale * ((i % 3) - 1), scale * ((i % 2) ? 2 : -1), -scale * i});
    s.texCoords.insert(s.texCoords.end(), {i << 12, (n - i) << 12});
  }
  for (int i = 0; i < extraCoords; ++i) s.texCoords.insert(s.texCoords.end(), {0, 0});
  // A fan of n - 2 triangles, all sharing vertex 0.
  for (int i = 1; i + 1 < n; ++i) s.indices.insert(s.indices.end(), {0, uint16_t(i), uint16_t(i + 1)});
  return s;
}

// A failed write is flagged and yields no bytes, so the following read fails as well.
Bytes write(const kvmodel::Model& m) {
  auto b = kvmodel::writeModel(m);
  EXPECT_TRUE(b.has_value());
  return b.value_or(Bytes{});
}

class Model : public GlContextTest {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    const std::vector<uint8_t> indices(32 * 32, 1);
    res.files[kTextureA] = kvtools::writeTarga(32, 32, std::vector<uint32_t>(256, 0x30A050), indices);
    res.files[kTextureB] = kvtools::writeTarga(32, 32, std::vector<uint32_t>(256, 0xC02020), indices);
    services.resourceManager = &res;
    services.renderer = &renderer;
    setGL3DServices(&services);
  }
  void TearDown() override {
    renderer.getTextures().releaseAll();
    setGL3DServices(nullptr);
    GlContextTest::TearDown();
  }
  // Reads bytes into a model over a stream that lives with the fixture.
  bool read(GL3DASEFileResource& model, const Bytes& bytes) {
    buffers.push_back(bytes);
    buffers.back().reserve(1);  // a real buffer even for no bytes
    streams.emplace_back(BufferStream::kRead, static_cast<int32_t>(buffers.back().size()), buffers.back().data());
    return model.read(streams.back());
  }
  // Copies the 3 * vertexCount position values.
  std::vector<Q14> vertices(const GL3DSubMesh& s) { return {s.vertices, s.vertices + 3 * s.vertexCount}; }

  FakeResources res;
  GL3DServices services;
  GlRenderer renderer;
  // std::list never moves its elements, so the model's pointers into earlier buffers stay valid as
  // more are added.
  std::list<Bytes> buffers;
  std::list<BufferStream> streams;
};

TEST_F(Model, CountsAreRewrittenInPlaceAndTexturesFetched) {
  kvmodel::Model m{{{7, {ring(kTextureA, 6, 1 << 14, 2)}}}};
  GL3DASEFileResource model;
  ASSERT_TRUE(read(model, write(m)));
  ASSERT_EQ(model.getPartCount(), 1);
  EXPECT_EQ(model.getCount1(), 1u);
  EXPECT_EQ(model.getCount3(), 0u);
  GL3DStaticObject* part = model.getPart(0);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->getFlags(), 7u);
  EXPECT_TRUE(part->isStatic());
  ASSERT_EQ(part->getSubMeshCount(), 1);
  const GL3DSubMesh& s = *part->getSubMesh(0);
  EXPECT_EQ(s.vertexCount, 6);
  EXPECT_EQ(s.texCoordCount, 8);
  EXPECT_EQ(s.triangleCount, 4);
  // The file holds 18 position values, 16 coordinate values and 12 indices; after reading, those
  // words hold 6 vertices, 8 pairs and 4 triangles. The 72 and 64 are the byte sizes of the
  // position and coordinate arrays.
  const uint8_t* bytes = buffers.back().data();
  // The arrays are the file's own bytes, and the count words now hold V, T and triangles.
  const uint8_t* header = bytes + 12 + 8 + 4;
  EXPECT_EQ(s.header, header);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(s.vertices), header + 24);
  EXPECT_EQ(le32(header + 20), 6u);
  EXPECT_EQ(le32(header + 24 + 72), 8u);
  EXPECT_EQ(le32(header + 28 + 72 + 64), 4u);
  ASSERT_NE(s.texture, nullptr);
  // The texture is fetched while reading and lands in the manager's first slot.
  EXPECT_EQ(s.texture, renderer.getTextures().getSlot(0));
  EXPECT_EQ(s.texture->getId(), int32_t{kTextureA});
  EXPECT_EQ(vertices(s), m.parts[0].subMeshes[0].positions);
}

TEST_F(Model, CentreIsTheMeanAndRadiusHalfTheDistanceToTheSixthVertex) {
  const kvmodel::SubMesh six = ring(kTextureA, 6);
  const kvmodel::SubMesh empty{kTextureA, {}, {}, {}};
  kvmodel::SubMesh three = ring(kTextureA, 3);
  kvmodel::Model m{{{0, {six}}, {0, {empty}}, {0, {}}, {0, {three}}}};
  GL3DASEFileResource model;
  ASSERT_TRUE(read(model, write(m)));
  ASSERT_EQ(model.getPartCount(), 4);

  Vector3 sum;
  for (int i = 0; i < 6; ++i) sum += Vector3(six.positions[3 * i], six.positions[3 * i + 1], six.positions[3 * i + 2]);
  // 2730 is the Q14 reciprocal of 6, computed as (1 << 28) / 6 >> 14, the same formula used for
  // any vertex count below.
  const Vector3 centre(q14Mul(sum.x, 2730), q14Mul(sum.y, 2730), q14Mul(sum.z, 2730));
  Vector3 got;
  model.getPart(0)->getCentre(got);
  EXPECT_EQ(got, centre);
  const Vector3 v5(six.positions[15], six.positions[16], six.positions[17]);
  EXPECT_EQ(model.getPart(0)->getRadius(), GL3DStaticObject::scaledLength(v5 - centre));
  // With an identity view, the depth is just the centre's z.
  EXPECT_EQ(model.getPart(0)->viewDepth(Matrix34()), centre.z);

  EXPECT_EQ(model.getPart(1)->getCentre(), Vector3());  // no vertices
  EXPECT_EQ(model.getPart(1)->getRadius(), 0);
  EXPECT_EQ(model.getPart(2)->getCentre(), Vector3());  // no sub-mesh: (0, 1, 0)
  EXPECT_EQ(model.getPart(2)->getRadius(), 0);
  // Fewer than six vertices: the last one.
  const GL3DStaticObject* p3 = model.getPart(3);
  const Vector3 last(three.positions[6], three.positions[7], three.positions[8]);
  EXPECT_EQ(p3->getRadius(), GL3DStaticObject::scaledLength(last - p3->getCentre()));
}

// A vertex count above 16384 makes the reciprocal (1 << 28) / count >> 14 truncate to 0; for 20000
// it is 13421 >> 14 = 0, so the centre is zero.
TEST_F(Model, ManyVerticesGiveACentreOfZeroInsteadOfOverflowing) {
  kvmodel::SubMesh big{kTextureA, {}, {}, {}};
  for (int i = 0; i < 20000; ++i) {
    big.positions.insert(big.positions.end(), {1 << 14, 1 << 14, 1 << 14});
    big.texCoords.insert(big.texCoords.end(), {0, 0});
  }
  kvmodel::SubMesh small = ring(kTextureA, 10000 / 3 * 3);
  GL3DASEFileResource model;
  ASSERT_TRUE(read(model, write({{{0, {big}}, {0, {small}}}})));
  EXPECT_EQ(model.getPart(0)->getCentre(), Vector3());
  Vector3 sum;
  for (size_t i = 0; i < small.positions.size(); i += 3)
    sum += Vector3(small.positions[i], small.positions[i + 1], small.positions[i + 2]);
  // For 9999 vertices this gives 26846 >> 14 = 1.
  const Q14 recip = static_cast<Q14>((int64_t{1} << 28) / (small.positions.size() / 3) >> 14);
  EXPECT_EQ(model.getPart(1)->getCentre(), sum * recip);
}

// Half the vector length in Q14, truncated: (3, 4, 0) in Q14 has length 5.0, so half is 2.5, which
// is 40960; the length of INT32_MIN in x is 2^31, and half of that is 1 << 30.
TEST(ScaledLength, IsHalfTheLength) {
  const struct {
    Vector3 v;
    Q14 expect;
    // clang-format off
  } cases[] = {
      {{32768, 0, 0}, 16384},       {{0, 1, 0}, 0},          {{-32768, 0, 0}, 16384},
      {{16384, 0, 0}, 8192},        {{0, 0, 4095}, 2047},    {{1 << 30, 0, 0}, 1 << 29},
      {{3 << 14, 4 << 14, 0}, 40960}, {{0, 0, 0}, 0},  {{INT32_MIN, 0, 0}, 1 << 30},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(GL3DStaticObject::scaledLength(c.v), c.expect) << c.v.x << "," << c.v.y;
}

// Part 1 has no sub-meshes and is passed over; passing nullptr leaves every texture unchanged.
TEST_F(Model, SetTextureReplacesSubMeshZeroOfEveryPart) {
  GL3DASEFileResource model;
  ASSERT_TRUE(
      read(model, write({{{0, {ring(kTextureA, 6), ring(kTextureA, 6)}}, {0, {}}, {0, {ring(kTextureA, 6)}}}})));
  GL3DTexture* a = model.getPart(0)->getSubMesh(0)->texture;
  ASSERT_NE(a, nullptr);
  model.setTexture(nullptr);
  EXPECT_EQ(model.getPart(0)->getSubMesh(0)->texture, a);
  EXPECT_EQ(model.getPart(2)->getSubMesh(0)->texture, a);
  // Fetching kTextureB through the texture manager loads it, since no model refers to it yet.
  GL3DTexture* b = renderer.getTextures().getTexture(kTextureB);
  ASSERT_NE(b, nullptr);
  model.setTexture(b);
  EXPECT_EQ(model.getPart(0)->getSubMesh(0)->texture, b);
  EXPECT_EQ(model.getPart(0)->getSubMesh(1)->texture, a);
  EXPECT_EQ(model.getPart(2)->getSubMesh(0)->texture, b);
}

TEST_F(Model, OutOfRangeIndicesAreReportedAndGiveNull) {
  GL3DASEFileResource model;
  ASSERT_TRUE(read(model, write({{{0, {ring(kTextureA, 6)}}}})));
  const struct {
    int line;
    const char* source;
    void* (*get)(GL3DASEFileResource&);
  } cases[] = {
      {25, "GL3DASEFileResource", [](GL3DASEFileResource& m) -> void* { return m.getPart(1); }},
      {25, "GL3DASEFileResource", [](GL3DASEFileResource& m) -> void* { return m.getPart(-1); }},
      {34, "GL3DASEFileResource", [](GL3DASEFileResource& m) -> void* { return m.getStaticObject(1); }},
      {411, "GL3DStaticObject", [](GL3DASEFileResource& m) -> void* { return m.getPart(0)->getSubMesh(1); }},
      {411, "GL3DStaticObject", [](GL3DASEFileResource& m) -> void* { return m.getPart(0)->getSubMesh(-1); }},
  };
  // Each case expects a null result and a report naming the given number and source.
  for (const auto& c : cases) {
    TraceCapture cap;
    EXPECT_EQ(c.get(model), nullptr);
    EXPECT_TRUE(cap.reported(c.line, c.source)) << c.line;
  }
  EXPECT_NE(model.getStaticObject(0), nullptr);
}

TEST_F(Model, DrawingWithAMatrixUsesScratchAndLeavesTheModelAlone) {
  GL3DASEFileResource model;
  ASSERT_TRUE(read(model, write({{{0, {ring(kTextureA, 6), ring(kTextureB, 9)}}}})));
  const GL3DSubMesh& s1 = *model.getPart(0)->getSubMesh(1);
  const std::vector<Q14> before = vertices(s1);
  // The matrix path takes a scratch block for the transformed positions and must return it, so the
  // free size afterwards equals this.
  const int32_t freeBefore = renderer.getScratchPool().getFreeSize();
  Matrix34 m;
  m.setTranslation(5 << 14, 0, -(3 << 14));
  model.draw(&renderer, &m);
  EXPECT_EQ(vertices(s1), before);
  EXPECT_EQ(renderer.getScratchPool().getFreeSize(), freeBefore);
  // GL read the last sub-mesh's positions from the scratch block.
  EXPECT_TRUE(renderer.getScratchPool().contains(gl->m_vertexPointer));
  EXPECT_EQ(gl->m_texCoordPointer, s1.texCoords);
  EXPECT_EQ(gl->m_boundTextureName, s1.texture->getName());
  // Without a matrix, GL reads the model's own position array.
  model.draw(&renderer);
  EXPECT_EQ(gl->m_vertexPointer, s1.vertices);
}

TEST_F(Model, DrawModesSetTheirHint) {
  GL3DASEFileResource model;
  ASSERT_TRUE(read(model, write({{{0, {ring(kTextureA, 6)}}, {0, {ring(kTextureA, 6)}}}})));
  const struct {
    int mode;
    uint8_t perspective;
    uint8_t vertexArray;
  } cases[] = {{0, 1, 1}, {1, 0, 1}, {2, 0, 0}, {5, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    model.setDrawMode(c.mode);
    model.draw(&renderer);
    // The mode set on the model reaches every part, including the second.
    EXPECT_EQ(model.getPart(1)->getDrawMode(), c.mode);
    EXPECT_EQ(gl->m_perspective, c.perspective);
    EXPECT_EQ(gl->m_vertexArrayEnabled, c.vertexArray);
    EXPECT_EQ(gl->m_texCoordArrayEnabled, 1);
    EXPECT_EQ(gl->m_capTexture2D, 1);
    EXPECT_EQ(gl->m_capCullFace, 1);
  }
}

TEST_F(Model, SubMeshesWithoutTextureOrScratchAreSkipped) {
  // 2600 vertices * 12 bytes is 31,200 bytes, more than the scratch pool hands out in the matrix
  // draw below.
  kvmodel::SubMesh huge = ring(kTextureA, 2600);  // 31,200 scratch bytes
  GL3DASEFileResource model;
  ASSERT_TRUE(read(model, write({{{0, {ring(kMissingTexture, 6), huge}}}})));
  // No file exists for kMissingTexture, so sub-mesh 0 has no texture and is not drawn.
  EXPECT_EQ(model.getPart(0)->getSubMesh(0)->texture, nullptr);
  model.draw(&renderer);
  EXPECT_EQ(gl->m_vertexPointer, model.getPart(0)->getSubMesh(1)->vertices);
  // Clearing the pointer shows that the matrix draw sets none: sub-mesh 0 has no texture and
  // sub-mesh 1 gets no scratch.
  gl->glVertexPointer(3, GL_FIXED, 0, nullptr);
  const int32_t freeBefore = renderer.getScratchPool().getFreeSize();
  Matrix34 m;
  TraceCapture cap;
  model.draw(&renderer, &m);
  EXPECT_EQ(gl->m_vertexPointer, nullptr);
  EXPECT_TRUE(cap.has("no scratch")) << cap.text;
  EXPECT_EQ(renderer.getScratchPool().getFreeSize(), freeBefore);
}

TEST_F(Model, SecondReadIsReportedAndKeepsTheParts) {
  const Bytes bytes = write({{{0, {ring(kTextureA, 6)}}}});
  GL3DASEFileResource model;
  ASSERT_TRUE(read(model, bytes));
  GL3DStaticObject* part = model.getPart(0);
  TraceCapture cap;
  // A second read on the same model fails and is reported, and it leaves the first read's parts in
  // place.
  EXPECT_FALSE(read(model, bytes));
  EXPECT_TRUE(cap.reported(45, "GL3DASEFileResource")) << cap.text;
  EXPECT_EQ(model.getPartCount(), 1);
  EXPECT_EQ(model.getPart(0), part);
}

TEST_F(Model, ArraysAfterAnOddIndexCountAreAlignedCopies) {
  kvmodel::SubMesh odd = ring(kTextureA, 4);
  // Three 16-bit indices are 6 bytes, so the next sub-mesh's header starts 2 bytes past a 4-byte
  // boundary.
  odd.indices.resize(3);  // one triangle: 3 indices, the next sub-mesh 2-byte aligned
  // Scale 1.5 with one extra coordinate pair.
  const kvmodel::SubMesh second = ring(kTextureB, 7, 3 << 13, 1);
  GL3DASEFileResource alone, after;
  ASSERT_TRUE(read(alone, write({{{0, {second}}}})));
  ASSERT_TRUE(read(after, write({{{0, {odd, second}}}})));
  const GL3DSubMesh& a = *alone.getPart(0)->getSubMesh(0);
  const GL3DSubMesh& b = *after.getPart(0)->getSubMesh(1);
  // The header stays in the file's bytes, but the position and coordinate arrays are copies at
  // 4-byte boundaries holding the same values.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.header) % 4, 2u);
  for (const void* p : {static_cast<const void*>(b.vertices), static_cast<const void*>(b.texCoords)})
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 4, 0u);
  EXPECT_EQ(b.vertexCount, a.vertexCount);
  EXPECT_EQ(b.texCoordCount, a.texCoordCount);
  EXPECT_EQ(b.triangleCount, a.triangleCount);
  EXPECT_EQ(vertices(b), vertices(a));
  EXPECT_TRUE(std::equal(a.texCoords, a.texCoords + 2 * a.texCoordCount, b.texCoords));
  EXPECT_TRUE(std::equal(a.indices, a.indices + 3 * a.triangleCount, b.indices));
  Matrix34 m;
  after.draw(&renderer, &m);  // reads the copies
  after.draw(&renderer);
  // Without a matrix, GL reads the aligned copy.
  EXPECT_EQ(gl->m_vertexPointer, b.vertices);
}

TEST_F(Model, EveryPrefixOfAValidFileFails) {
  kvmodel::SubMesh odd = ring(kTextureA, 4);
  odd.indices.resize(3);
  const Bytes bytes = write({{{1, {odd, ring(kTextureB, 6)}}, {2, {ring(kTextureA, 5)}}}});
  TraceCapture quiet;
  // A prefix must fail and leave no parts; only the whole file adds textures, so A and B make a
  // count of 2.
  for (size_t n = 0; n < bytes.size(); ++n) {
    GL3DASEFileResource model;
    ASSERT_FALSE(read(model, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)))) << n;
    EXPECT_EQ(model.getPartCount(), 0);
    EXPECT_EQ(model.getPart(0), nullptr);
  }
  GL3DASEFileResource whole;
  EXPECT_TRUE(read(whole, bytes));
  EXPECT_EQ(renderer.getTextures().getCount(), 2);  // textures only for the whole file
}

TEST_F(Model, InconsistentCountsFailTheRead) {
  const Bytes good = write({{{0, {ring(kTextureA, 6)}}}});
  // Offsets in the file of one part with one sub-mesh of 6 vertices (T 6, n 12).
  constexpr size_t kN = 16, kSub = 24, kV = kSub + 20, kT = kV + 4 + 72, kX = kT + 4 + 48;
  // Returns a copy of the good file with a little-endian 32-bit word replaced.
  auto patch = [&](size_t at, uint32_t v) {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return b;
  };
  // Returns a copy with 16-bit index k replaced.
  auto index = [&](size_t k, uint16_t v) {
    Bytes b = good;
    b[kX + 4 + 2 * k] = static_cast<uint8_t>(v);
    b[kX + 4 + 2 * k + 1] = static_cast<uint8_t>(v >> 8);
    return b;
  };
  const struct {
    const char* name;
    Bytes bytes;
    // clang-format off
  } cases[] = {
      {"part counts wrap to a small sum", [&] { Bytes b = patch(0, 0xFFFFFFFF); b[4] = 1; b[5] = b[6] = b[7] = 0; b[8] = 1; return b; }()},
      {"more parts than bytes", patch(0, 1000)},
      {"huge part counts", patch(8, 0xFFFFFFFF)},
      {"more sub-meshes than bytes", patch(kN, 2)},
      {"huge sub-mesh count", patch(kN, 0x40000000)},
      {"vertex values not in threes", patch(kV, 17)},
      {"vertex block past the end", patch(kV, 0xFFFFFFFC)},
      {"coordinates not in pairs", patch(kT, 11)},
      {"fewer coordinates than vertices", patch(kT, 10)},
      {"indices not in threes", patch(kX, 11)},
      {"index block past the end", patch(kX, 0x7FFFFFFE)},
      {"index equal to V", index(5, 6)},
      {"index far past V", index(0, 0xFFFF)},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GL3DASEFileResource model;
    TraceCapture cap;
    EXPECT_FALSE(read(model, c.bytes));
    // A failed read leaves no parts behind.
    EXPECT_EQ(model.getPartCount(), 0);
  }
  GL3DASEFileResource model;
  EXPECT_TRUE(read(model, good));
}

TEST_F(Model, SharedThroughTheResourceManager) {
  res.files[kModelId] = write({{{0, {ring(kTextureA, 6)}}}});
  ManagedResource<GL3DASEFileResource>* a = res.get<GL3DASEFileResource>(kModelId);
  ManagedResource<GL3DASEFileResource>* b = res.get<GL3DASEFileResource>(kModelId);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  // Two opens, one for the model file and one for its texture; the second get reuses the first.
  EXPECT_EQ(res.opens, 2);  // the model and its texture
  EXPECT_EQ(a->getPart(0)->getSubMesh(0)->vertexCount, 6);
  res.release(a);
  res.release(b);
  // The entry is dropped only after both releases.
  EXPECT_EQ(res.find(kModelId), nullptr);
  // Three bytes cannot hold the counts, so the load fails and nothing is cached.
  res.files[kModelId + 1] = Bytes{1, 0, 0};
  TraceCapture cap;
  EXPECT_EQ(res.get<GL3DASEFileResource>(kModelId + 1), nullptr);
  EXPECT_EQ(res.find(kModelId + 1), nullptr);
}

TEST(ModelTool, WriterAndReaderRoundTrip) {
  kvmodel::SubMesh odd = ring(9, 4);
  odd.indices.resize(3);
  // A negative scale and three extra coordinate pairs, along with an empty part.
  const kvmodel::Model m{{{5, {odd, ring(2, 8, -(1 << 15), 3)}}, {0, {}}, {6, {ring(1, 3)}}}};
  const auto bytes = kvmodel::writeModel(m);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(le32(bytes->data()), 3u);
  // The writer puts the part count in the first word and 0 in the second.
  EXPECT_EQ(le32(bytes->data() + 4), 0u);
  EXPECT_EQ(kvmodel::readModel(*bytes), m);
  for (size_t n = 0; n < bytes->size(); ++n)
    EXPECT_FALSE(kvmodel::readModel(Bytes(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(n))));
  kvmodel::SubMesh bad = ring(1, 4);
  // Index 4 equals the vertex count of 4, so the writer refuses it.
  bad.indices[2] = 4;
  EXPECT_FALSE(kvmodel::writeModel({{{0, {bad}}}}));
  bad = ring(1, 4);
  // Seven coordinate values are not whole pairs.
  bad.texCoords.pop_back();
  EXPECT_FALSE(kvmodel::writeModel({{{0, {bad}}}}));
}

}  // namespace
