// Game data files for the tests: bodies of empty deals with correct sums,
// written (and sealed) into a fresh installation folder of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/seal.h"
#include "engine/storage/streams.h"
#include "game/rules/game_data.h"

namespace fs = std::filesystem;

using Body = std::vector<uint8_t>;

// A body of empty deals with correct sums.
inline Body EmptyBody() { return Body(GameDataBodyBytes, 0); }

inline void SetSum(Body& body, uint32_t board, uint32_t sum) {
  for (int i = 0; i < 4; ++i) body[board * BoardBlockBytes + BoardDealBytes + i] = static_cast<uint8_t>(sum >> (8 * i));
}

inline uint32_t SumOf(const Body& body, uint32_t board) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < BoardDealBytes; ++i) sum += body[board * BoardBlockBytes + i];
  return sum;
}

class GameDataTest : public testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::path(testing::TempDir()) /
          ("vemra_game_data_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    ClearDataRoot();
  }
  void TearDown() override {
    ClearDataRoot();
    fs::remove_all(dir);
  }
  // Writes the body and, when asked, seals it; gives the plain path.
  std::string Write(const Body& body, bool seal = true) {
    std::string path = (dir / "data" / "data.bin").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(body.data()), body.size());
    // The plain path is sealed with no data root in front of it.
    std::string root = dataRoot;
    ClearDataRoot();
    if (seal) SealFile(path.c_str());
    if (!root.empty()) SetDataRoot(root.c_str());
    return path;
  }
};
