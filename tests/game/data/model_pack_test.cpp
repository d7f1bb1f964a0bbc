/*
 * Round-trips a model through the tools and the game. Two parts, each one sub-mesh of cube faces,
 * are written by the model writer and stored in a pack with a Targa texture. The resource manager
 * then loads them back by id. Entry 2 repeats the parts until the pack stores it packed, so the
 * raw load and the unpacked load are both checked for the same geometry and the one shared
 * texture.
 */
#include "../../zul/memory/TraceCapture.h"
#include "DataFixture.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "gles/GlContext.h"
#include "tools/image/ImageWriter.h"
#include "tools/model/ModelWriter.h"
#include "tools/pack/PackWriter.h"
#include "zul/3d/GL3DASEFileResource.h"

namespace {

// A model written by the model tool, stored in the resource pack, loaded by
// the game's resource manager with its texture from the same pack.
TEST_F(DataTest, ModelFromThePackWithItsTexture) {
  GlContext gl;
  setCurrentGlContext(&gl);
  kvmodel::SubMesh s{0, {}, {}, {}};
  for (int i = 0; i < 8; ++i) {
    // Corner i has each coordinate 0 or 4.0 in Q14 (65,536): bit 0 gives x, bit 1 gives y, bit 2
    // gives z. The t coordinate steps by 0.5 with i >> 1.
    s.positions.insert(s.positions.end(), {(i & 1) << 16, (i & 2) << 15, (i & 4) << 14});
    s.texCoords.insert(s.texCoords.end(), {(i & 1) << 14, (i >> 1) << 13});
  }
  // Two triangles on the z = 0 face (corners 0 to 3) and two on the z = 4.0 face (corners 4 to 7).
  s.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5};
  const kvmodel::Model model{{{0, {s}}, {0, {s}}}};
  const std::vector<uint8_t> texture =
      kvtools::writeTarga(32, 32, std::vector<uint32_t>(256, 0x2080C0), std::vector<uint8_t>(32 * 32, 9));
  // Entry 1 is large and regular enough to be stored packed.
  kvmodel::Model big = model;
  // Two parts plus 40 copies gives the 42 parts checked below.
  for (int i = 0; i < 40; ++i) big.parts.push_back(big.parts[0]);
  const auto pack = respack::writePack({texture, *kvmodel::writeModel(model), *kvmodel::writeModel(big)});
  ASSERT_TRUE(pack);
  ASSERT_TRUE(respack::isPacked(respack::readPack(*pack)->at(2)));
  writeBytes("info.bar", pack->index);
  writeBytes("data000.bar", pack->data);
  ASSERT_TRUE(game->engine.resources.loadIndex());

  for (uint32_t id : {1u, 2u}) {
    SCOPED_TRACE(id);
    TraceCapture cap;
    ManagedResource<GL3DASEFileResource>* m = game->engine.resources.get<GL3DASEFileResource>(id);
    ASSERT_NE(m, nullptr) << cap.text;
    EXPECT_EQ(m->getPartCount(), static_cast<int32_t>(id == 1 ? 2 : 42));
    GL3DSubMesh* sub = m->getPart(1)->getSubMesh(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->vertexCount, 8);
    EXPECT_EQ(sub->triangleCount, 4);
    EXPECT_EQ(std::vector<int32_t>(sub->vertices, sub->vertices + 24), s.positions);
    EXPECT_EQ(std::vector<uint16_t>(sub->indices, sub->indices + 12), s.indices);
    ASSERT_NE(sub->texture, nullptr);
    EXPECT_EQ(sub->texture, game->engine.renderer.getTextures().getSlot(0));
    // Red 0x20, green 0x80 and blue 0xC0 reduce to 4, 32 and 24 in 565: 0x2000 + 0x400 + 0x18 =
    // 0x2418.
    EXPECT_EQ(gl.m_textures[sub->texture->getName()].texels[0], 0x2418);
    // q14Mul(16.0, 0.125) is 2.0, the middle of the cube's 0 to 4.0 span on each axis.
    EXPECT_EQ(m->getPart(0)->getCentre(), Vector3(q14Mul(4 << 16, 2048), q14Mul(4 << 16, 2048), q14Mul(4 << 16, 2048)));
    game->engine.resources.release(m);
  }
  // Both models name texture id 0, and it is loaded only once.
  EXPECT_EQ(game->engine.renderer.getTextures().getCount(), 1);
  // The game is destroyed while its GL context is still current; the context is unset only
  // afterwards.
  game.reset();
  setCurrentGlContext(nullptr);
}

}  // namespace
