// The menu bar drawn from its flags, and the wooden background by group.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/pictures.h"
#include "game/core/game_resources.h"
#include "game/screens/menu_bar.h"
#include "tests/game/play_fixture.h"

namespace {

class MenuBar : public PlayTest {
 protected:
  std::vector<uint16_t> Label(int x, int width) {
    std::vector<uint16_t> pixels;
    for (int y = 301; y < 320; ++y)
      for (int i = 0; i < width; ++i) pixels.push_back(PicturePixels(BackBuffer)[240 * y + x + i]);
    return pixels;
  }
  std::vector<uint16_t> Draw(int16_t stylusX, int16_t stylusY, int labelX, int width) {
    InputStylusMove(stylusX, stylusY);
    FillPicture(BackBuffer, ColourBlack, 0);
    DrawMenuBar();
    return Label(labelX, width);
  }
};

}  // namespace

TEST_F(MenuBar, ItemsLightUnderTheStylusOnlyWhileEnabledAndHelpOnlyWhileAvailable) {
  Lay({{2, 2, 1, 1}, {4, 2, 1, 1}});
  const auto away = Draw(120, 100, 34, 40);
  EXPECT_NE(away, std::vector<uint16_t>(away.size(), ColourBlack));
  EXPECT_NE(Draw(36, 310, 34, 40), away);  // "Pause" under the stylus
  playFlags.barPauseEnabled = 0;
  EXPECT_EQ(Draw(36, 310, 34, 40), away);

  // "Help" is not there until it may be used.
  const auto noHelp = Draw(120, 100, 175, 40);
  gameState.helpAvailable = 1;
  RebuildTouchRegions();
  const auto help = Draw(120, 100, 175, 40);
  EXPECT_NE(help, noHelp);
  playFlags.barHelpEnabled = 0;
  EXPECT_EQ(Draw(120, 100, 175, 40), noHelp);

  // Idle long enough, it alternates two colours, enabled or not, each held
  // six frames: over 64 frames (two seconds) it changes at most 12 times.
  gameState.helpNagging = 1;
  std::vector<std::vector<uint16_t>> frames;
  for (int i = 0; i < 64; ++i) frames.push_back(Draw(120, 100, 175, 40));
  int changes = 0;
  for (size_t i = 1; i < frames.size(); ++i) changes += frames[i] != frames[i - 1];
  EXPECT_EQ(changes, 10);
  EXPECT_NE(frames[0], frames[6]);
  EXPECT_EQ(frames[0], frames[12]);
  EXPECT_NE(frames[0], help);
  EXPECT_NE(frames[6], help);

  // "?" is drawn whenever the bar is, and nothing at all while it is hidden.
  EXPECT_NE(Draw(120, 100, 13, 10), std::vector<uint16_t>(10 * 19, ColourBlack));
  playFlags.barVisible = 0;
  EXPECT_EQ(Draw(120, 100, 0, 240), std::vector<uint16_t>(240 * 19, ColourBlack));
}

TEST_F(MenuBar, UndoIsFainterWithNothingToUndoAndLightsUnderTheStylusOnlyWhenItCan) {
  Lay({{2, 2, 1, 1}, {4, 2, 1, 1}, {6, 2, 1, 2}, {8, 2, 1, 2}});
  const auto bare = Draw(120, 100, 142, 28);
  const auto nothingHovered = Draw(152, 310, 142, 28);
  EXPECT_NE(bare, std::vector<uint16_t>(bare.size(), ColourBlack));
  EXPECT_EQ(nothingHovered, bare);  // nothing to undo: never lit

  ASSERT_EQ(ApplyMove(gameState.position, {6, 2, 1}, {8, 2, 1}), MoveOutcome::Done);
  const auto waiting = Draw(120, 100, 142, 28);
  const auto lit = Draw(152, 310, 142, 28);
  EXPECT_NE(waiting, bare);
  EXPECT_NE(lit, waiting);
  // The blend lets more of the bar through with nothing to undo.
  auto brightness = [](const std::vector<uint16_t>& pixels) {
    long sum = 0;
    for (uint16_t p : pixels) sum += (p >> 11) + ((p >> 5) & 63) / 2 + (p & 31);
    return sum;
  };
  EXPECT_GT(brightness(lit), brightness(waiting));

  // Once the game is over there is nothing to undo.
  frontEnd.screenState = ScreenState::GameAborted;
  EXPECT_EQ(Draw(152, 310, 142, 28), bare);
}

TEST_F(MenuBar, TheBoardsGroupPicksTheWood) {
  const uint32_t woods[] = {SlotWoodA, SlotWoodB, SlotWoodC};
  for (uint16_t page = 1; page <= 3; ++page) {
    gameState.chooserPage = page;
    DrawPlayBackground();
    const uint32_t wood = woods[page - 1];
    const int w = PictureWidth(wood), h = PictureHeight(wood);
    // The picture three across and four down: its top-left pixel repeats.
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 3; ++column)
        if (column * w < 240 && row * h < 320) {
          EXPECT_EQ(PicturePixels(BackBuffer)[240 * (row * h) + column * w], PicturePixels(wood)[0]) << page;
        }
    EXPECT_EQ(PicturePixels(BackBuffer)[240 * 319 + 239], PicturePixels(wood)[w * (319 - 3 * h) + 239 - 2 * w])
        << page;
  }
}
