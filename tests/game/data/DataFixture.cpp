/*
 * Gives each test its own temporary folder, named from the process id and the test's name, and
 * points both the layer's write folder and a shell's root at it before making a game with no back
 * buffer. Tear-down destroys the game and shell, then restores the write folder and deletes the
 * temporary one. The helpers copy from the built data set named by KV_DATA_DIR and read or write
 * whole files in the folder.
 */
#include "tests/game/data/DataFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGameInterfaces/Loading.h"
#include "wince/layer.h"
#include "windows_brew/ShellHost.h"

DataTest::DataTest() = default;
DataTest::~DataTest() = default;

void DataTest::SetUp() {
  // The process id and test name keep parallel runs and separate tests apart; anything left under
  // the same name by an earlier run is removed next.
  dir = std::filesystem::temp_directory_path() / ("kv_data_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  previousWriteDir = wince::writeDir();
  wince::setWriteDir(dir.string());
  shell = std::make_unique<ShellHost>(&running);
  // The root is given with a trailing slash.
  ASSERT_TRUE(shell->setRootPath((dir.string() + "/").c_str()));
  game = std::make_unique<cGame>(nullptr);
}

void DataTest::TearDown() {
  // The game and shell are destroyed before their folder is removed.
  game.reset();
  shell.reset();
  // A fixture that skips before calling this set-up leaves dir empty and never changed the write
  // folder, so there is nothing to restore or delete.
  if (dir.empty()) return;  // SetUp did not run
  wince::setWriteDir(previousWriteDir);
  std::filesystem::remove_all(dir);
}

void DataTest::runToFirstMenu() {
  // At most 100 updates to reach the logo state; the loop stops as soon as it is reached.
  for (int i = 0; i < 100 && game->getState() != k_stateLogo; ++i) game->update(nullptr);
  game->enterNow();  // the logo's set-up
  // Moving the logo's start 5000 clock units into the past makes the next logo update treat its
  // wait as over.
  game->loading.logoStartTime = game->frame.gameClock - 5000;
  updateLogo(*game);
  // Up to 400 updates while the menus load, stopping as soon as the state moves on.
  for (int i = 0; i < 400 && game->getState() == k_stateMainMenuLoading; ++i) game->update(nullptr);
}

namespace {
// The built data set's folder, or null when the tests run without one.
const char* builtDataSet() { return std::getenv("KV_DATA_DIR"); }
}  // namespace

std::string DataTest::copyDataSet(const std::string& probe) const {
  const char* data = builtDataSet();
  // The probe file decides whether the set is usable; when it is missing nothing is copied and the
  // empty string is returned.
  if (!data || !std::filesystem::exists(std::filesystem::path(data) / probe)) return {};
  for (const auto& entry : std::filesystem::directory_iterator(data))
    std::filesystem::copy(entry.path(), dir / entry.path().filename());
  return data;
}

bool DataTest::copyDataFiles(std::initializer_list<const char*> names) const {
  const char* data = builtDataSet();
  if (!data) return false;
  // Every name is checked before any is copied, so a missing file leaves the folder untouched.
  for (const char* name : names)
    if (!std::filesystem::exists(std::filesystem::path(data) / name)) return false;
  for (const char* name : names) std::filesystem::copy(std::filesystem::path(data) / name, dir / name);
  return true;
}

void DataTest::writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
  // Truncation means a second write of the same name replaces the file's whole contents.
  std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> DataTest::readBytes(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  // A missing file yields an empty vector, since the failed stream gives an empty range.
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
