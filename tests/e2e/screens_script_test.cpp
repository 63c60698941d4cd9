// tools/screens.sh, which makes the pictures of every screen that the README
// and the player's guide show, still runs against the program as it is built.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>

#include "tests/support/installation.h"

namespace fs = std::filesystem;

TEST(ScreensScript, WritesEveryScreenAtOneAndTwoTimes) {
  const std::string out = MakeTempFolder("vemra_screens");
  ASSERT_FALSE(out.empty());
  ProgramRun run = RunCommand("'" + std::string(VEMRA_SOURCE_DIR) + "/tools/screens.sh' '" + VEMRA_BINARY_DIR +
                              "' '" + out + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* screen : {"title", "chooser", "chooser-hard", "board-detail", "playing", "paused",
                             "board-completed", "name-entry", "title-best-scores", "out-of-time", "dead-end",
                             "no-moves", "game-aborted"}) {
    for (uint32_t scale : {1u, 2u}) {
      const fs::path file = fs::path(out) / (std::string(screen) + (scale == 1 ? ".png" : "-2x.png"));
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << file;
      EXPECT_EQ(image.width, 240 * scale) << file;
      EXPECT_EQ(image.height, 320 * scale) << file;
      png_image_free(&image);
    }
  }
  // The README (at 1x) and the player's guide (at 2x) show what the script
  // makes.
  const std::string shown = ReadFileText(fs::path(VEMRA_SOURCE_DIR) / "README.md") +
                            ReadFileText(fs::path(VEMRA_SOURCE_DIR) / "docs/guide.md");
  for (const auto& entry : fs::directory_iterator(out))
    EXPECT_NE(shown.find("screens/" + entry.path().filename().string() + ")"), std::string::npos)
        << entry.path().filename();
  fs::remove_all(out);
}
