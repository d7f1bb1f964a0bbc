// A game object with the front end's interfaces compiled from their sources,
// the English texts, the saved background as back layer and a save folder.
#pragma once

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "tests/game/menus/MenuFixture.h"
#include "tools/interface/InterfaceWriter.h"

class FrontEndTest : public MenuTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  static std::string readText(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Compiles the named interface sources of assets/interfaces/ into their
  // numbers' places of all.
  static void compileInterfaces(std::vector<Interface>& all, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const std::string file = std::string(KV_SOURCE_DIR) + "/assets/interfaces/" + name + ".txt";
      std::string error;
      const auto id = static_cast<size_t>(interfacedata::interfaceNumberOf(file));
      ASSERT_TRUE(interfacedata::compileInterface(readText(file), all[id], &error)) << name << ": " << error;
    }
  }

  // Enters a front-end state and runs its set-up frame.
  void start(int32_t state);
  // One frame with these keys.
  void frame(std::initializer_list<int> keys = {});
  // Chooses a list entry by its text id with the select key.
  void choose(uint32_t textId);
  uint8_t savedByte(int offset) {
    const std::vector<uint8_t> file = readBytes("save.sav");
    return offset < static_cast<int>(file.size()) ? file[static_cast<size_t>(offset)] : 0xEE;
  }

  std::unique_ptr<ASprite> marks;
};
