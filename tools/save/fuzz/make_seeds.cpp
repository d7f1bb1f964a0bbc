// Seeds for the save fuzzer: save files from our writer, whole, cut, longer
// and zeroed.
#include <fstream>
#include <string>

#include "tools/save/SaveFileWriter.h"

namespace {
void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
}  // namespace

int main(int argc, char** argv) {
  // Takes only the output directory; anything else exits with 2.
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  auto bytes = [](const std::array<uint8_t, savefile::kSize>& a) { return std::string(a.begin(), a.end()); };
  const std::string defaults = bytes(savefile::writeImage());
  savefile::Settings s;
  s.vibrationOn = true;
  s.achievementMask = 0x2A5;
  s.characterAvailable = {true, true, true, false, true, false, false, true, false, true};
  savefile::Career c;
  c.started = true;
  c.character = 5;
  c.won[1] = c.won[5] = true;
  c.challengeStates[1] = 6;
  c.money = 12345;
  c.boughtMask = 0x421;
  // Bits 2, 7 and 12 give 0x1084.
  c.equippedMask = (1u << 2) | (1u << 7) | (1u << 12);
  c.pendingUnlockSlot = 3;
  c.pendingCharacterUnlock = true;
  const std::string career = bytes(savefile::writeImage(s, c, {7, 9}));
  write(dir + "/defaults.sav", defaults);
  write(dir + "/career.sav", career);
  // 148 bytes end right after money, which fills offsets 144 to 147. 25 bytes hold exactly the
  // settings record.
  write(dir + "/short.sav", career.substr(0, 148));
  write(dir + "/settings-only.sav", career.substr(0, 25));
  // Adds 100 bytes of 0x55 past the 300-byte image, 400 bytes in all.
  write(dir + "/longer.sav", career + std::string(100, '\x55'));
  write(dir + "/zeroed.sav", std::string(300, '\0'));
  return 0;
}
