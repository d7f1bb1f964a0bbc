// A game on the built data set with a match loaded (both players, the
// table, banks A-J and the HUD), and the table scene painted as the match
// paints it, for pixel and reference-picture tests.
#pragma once

#include <cstdint>
#include <string>

#include "tests/game/data/DataFixture.h"
#include "zul/2d/MutableImage.h"

class Graphics;

namespace shottest {

class SceneTest : public DataTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  Graphics* g() { return screen.getGraphics(); }
  const uint16_t* pixels() const { return static_cast<const uint16_t*>(screen.getPixels()); }
  uint16_t at(int x, int y) const { return pixels()[y * 240 + x]; }

  // The table scene in the order the match paints it.
  void paintScene(bool gauge, bool cue, bool guide, bool spin, bool hand);
  // The frame against the reference picture of that name beside this
  // file; KV_WRITE_REFERENCE=1 writes it instead. The frame is also kept in
  // the build folder to look at.
  void compareWithReference(const std::string& name);
  std::string dataDir;
  MutableImage screen{240, 320, 16};
};

}  // namespace shottest
