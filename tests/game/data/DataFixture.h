// A game object over a shell whose root is a fresh temporary folder, which
// is also the layer's writable folder: what the game writes or asks of its
// storage does not depend on the folder the tests run in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class cGame;
class ShellHost;

class DataTest : public ::testing::Test {
 protected:
  DataTest();
  ~DataTest() override;
  void SetUp() override;
  void TearDown() override;
  std::string path(const std::string& name) const { return (dir / name).string(); }
  void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> readBytes(const std::string& name) const;
  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
  // Copies the built data set into the folder; the set's folder, or empty
  // when there is none (no KV_DATA_DIR, or it lacks the file named).
  std::string copyDataSet(const std::string& probe) const;
  // Copies the named files of the built data set into the folder; false
  // when there is no data set or a file is missing from it.
  bool copyDataFiles(std::initializer_list<const char*> names) const;
  // Runs the game, made and initialised, from its start through the logo
  // (its wait cut short) and the menus' loading, to the first menu.
  void runToFirstMenu();

  std::filesystem::path dir;
  std::string previousWriteDir;
  uint8_t running = 1;
  std::unique_ptr<ShellHost> shell;
  std::unique_ptr<cGame> game;
};
