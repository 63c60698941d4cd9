// The way a new player starts: ./build.sh play configures a folder of its
// own for the game alone, builds only the program, and starts it. Here the
// folder is a fresh temporary one and the game runs headless for a second.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/memory.h"
#include "tests/support/installation.h"

namespace fs = std::filesystem;

namespace {

TEST(PlayPath, AFreshFolderBuildsTheGameAloneAndStartsIt) {
#if defined(VEMRA_ADDRESS_SANITIZER)
  // The play path builds an ordinary program whatever builds this test;
  // the ordinary run of the tests has built and started it already.
  GTEST_SKIP() << "the play path is the same in every build; the ordinary test run covers it";
#endif
  fs::path folder = fs::path(MakeTempFolder("vemra_play")) / "build";
  ProgramRun run = RunCommand("cd '" VEMRA_SOURCE_DIR "' && VEMRA_PLAY_BUILD='" + folder.string() +
                              "' VEMRA_JOBS=2 bash build.sh play --headless --quit-after 1000");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::exists(folder / "vemra"));
  // Nothing but the game: no tool, no test, no benchmark, no fuzzer.
  for (const char* other : {"vemra-tool", "vemra-generate", "tests", "bench", "fuzz"})
    EXPECT_FALSE(fs::exists(folder / other)) << other;
  std::string cache = ReadFileText(folder / "CMakeCache.txt");
  EXPECT_NE(cache.find("VEMRA_WITH_TESTS:BOOL=OFF"), std::string::npos);
  EXPECT_NE(cache.find("VEMRA_WITH_BENCH:BOOL=OFF"), std::string::npos);
  fs::remove_all(folder.parent_path());
}

}  // namespace
