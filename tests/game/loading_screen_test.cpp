// The start-up's loading screen: the text is presented before the game data
// file is read, and a bad or missing file asks the program to close.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/window.h"
#include "engine/graphics/font.h"
#include "engine/graphics/picture_file.h"
#include "engine/graphics/pictures.h"
#include "game/screens/loading_screen.h"
#include "platform/desktop/desktop_services.h"
#include "tests/rules/game_data_files.h"

namespace {

// LoadGameData in a small engine: the picture table, a back buffer and the
// game's font, with data paths below a data root as on the desktop.
class LoadGameDataTest : public GameDataTest {
 protected:
  RunOptions options;
  std::unique_ptr<DesktopPlatformServices> services;
  void SetUp() override {
    GameDataTest::SetUp();
    services = std::make_unique<DesktopPlatformServices>(options);
    InstallPlatformServices(services.get());
    ResetPlatformState();
    pictureTable = PictureTable();
    ASSERT_TRUE(CreatePictureTable(1200));
    SetPixelFormat(Rgb565);
    ASSERT_TRUE(CreatePicture(BackBuffer, 240, 320, 16));
    CreateFontTable();
    // The loader lower-cases data paths, not the root: the checkout's folder
    // may hold capitals.
    SetDataRoot(VEMRA_SOURCE_DIR "/");
    ASSERT_TRUE(LoadPicture(2, "data/font24.qpf"));
    BuildFont(2, 1, 1, 12, 15, 16, 33, 126);
    ReleasePicture(2);
    SetDataRoot((dir.string() + "/").c_str());
  }
  void TearDown() override {
    DestroyFontTable();
    ReleaseAllPictures();
    ResetPlatformState();
    InstallPlatformServices(nullptr);
    GameDataTest::TearDown();
  }
  bool ClosePosted() {
    for (uint32_t i = 0; i < platformState.queueCount; ++i)
      if (platformState.queue[(platformState.queueRead + i) % MessageQueueSize].message == MessageClose) return true;
    return false;
  }
  // White pixels in the rows of y0 to y1.
  int WhiteIn(int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 240; ++x) n += PicturePixels(BackBuffer)[240 * y + x] == ColourWhite;
    return n;
  }
};

TEST_F(LoadGameDataTest, GoodFileLoadsBehindTheLoadingText) {
  FillPicture(BackBuffer, ColourWhite, 0);
  Write(EmptyBody());
  LoadGameData();
  EXPECT_FALSE(ClosePosted());
  EXPECT_EQ(WhiteIn(0, 135), 0);  // the rest of the screen is black
  EXPECT_GT(WhiteIn(140, 155), 20);
  EXPECT_GT(WhiteIn(155, 172), 20);
  EXPECT_EQ(WhiteIn(175, 320), 0);
}

TEST_F(LoadGameDataTest, BadOrMissingFileRequestsTheClose) {
  LoadGameData();  // no file at all
  EXPECT_TRUE(ClosePosted());
  EXPECT_GT(WhiteIn(140, 172), 40);

  ResetPlatformState();
  Body body = EmptyBody();
  SetSum(body, 0, 1);
  Write(body);
  LoadGameData();
  EXPECT_TRUE(ClosePosted());
}

}  // namespace
