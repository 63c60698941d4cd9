/*
 * Runs the board chooser one frame at a time: it draws the page of previews and then handles
 * input. chooser.boardSelected splits it into two views, browsing the pages and the detail of one
 * chosen board, and each has its own tap handler. Touch regions tie drawing to input: a frame
 * looks up the stylus among the regions set earlier, then sets its own, and a change of page or
 * view clears them so that the next frame starts with fresh ones. The page and the chosen board
 * live in gameState.
 */
#include "game/screens/board_chooser.h"

#include <cstdio>

#include "engine/core/input.h"
#include "engine/core/touch.h"
#include "engine/graphics/font.h"
#include "engine/graphics/pictures.h"
#include "game/core/board_renderer.h"
#include "game/core/dealing.h"
#include "game/core/game_resources.h"
#include "game/core/game_state.h"
#include "game/core/key_commands.h"
#include "game/core/screen_state.h"
#include "game/rules/boards.h"
#include "game/screens/score_tables.h"
#include "game/screens/shared_elements.h"
#include "game/screens/title_screen.h"

ChooserState chooser;

void ResetChooser() { chooser = ChooserState(); }

namespace {

constexpr uint16_t Columns = 3;
constexpr uint16_t PreviewWidth = 70;
constexpr uint16_t PreviewHeight = 60;
// A preview's width plus a gap of 3, which puts the columns at x 10, 83 and 156.
constexpr int16_t ColumnPitch = 73;
constexpr int16_t FirstColumnX = 10;
constexpr int32_t LastBoardRegion = 98;  // a highlighted region up to this is a board's

constexpr uint32_t SolidButton = StyleShadow;
constexpr uint32_t FaintButton = StyleShadow | StyleBlend;

const ChooserPage& CurrentPage() {
  const uint16_t page = gameState.chooserPage;
  // Pages are numbered from 1; a number outside 1 to 3 shows the first page instead of reading
  // past the array.
  return ChooserPages[page >= 1 && page <= 3 ? page - 1 : 0];
}

int32_t UnderStylus() {
  return HitTest(static_cast<uint16_t>(inputState.stylusX), static_cast<uint16_t>(inputState.stylusY), false);
}

void SetButtonRegion(const ChooserButton& button) {
  // Measured in the solid style whichever way the button is drawn, so its touch area stays the
  // same when the highlight changes.
  SetTouchRegion(button.region, button.x, button.y, StringWidth(button.text, SolidButton), button.height);
}

void DrawButton(const ChooserButton& button, int32_t highlighted) {
  DrawString(static_cast<uint16_t>(button.x), static_cast<uint16_t>(button.y), button.text,
             ChoiceDrawnSolid(button.region, highlighted) ? SolidButton : FaintButton, ColourWhite, 50);
}

void DrawPreviews(const ChooserPage& page, int32_t highlighted, bool browsing) {
  for (uint16_t row = 0; row < page.rows; ++row)
    for (uint16_t column = 0; column < Columns; ++column) {
      const uint16_t board = static_cast<uint16_t>(page.firstBoard + row * Columns + column);
      const int16_t x = static_cast<int16_t>(FirstColumnX + ColumnPitch * column);
      const int16_t y = static_cast<int16_t>(page.firstRowY + row * (PreviewHeight + page.rowGap));
      // Region numbers are board numbers plus one, which leaves 0 free of any board; BrowsingTap
      // and DrawBottomLines subtract the one again.
      const int32_t region = board + 1;
      DrawBoardPreview(board, x, y, region == highlighted ? 0 : 1);
      // Set only while browsing, so that in the detail view a tap on a preview does not pick
      // another board.
      if (browsing) SetTouchRegion(region, x, y, PreviewWidth, PreviewHeight);
    }
}

void DrawBottomLines(int32_t highlighted) {
  if (highlighted >= 1 && highlighted <= LastBoardRegion) {
    const uint16_t board = static_cast<uint16_t>(highlighted - 1);
    // LastBoardRegion is a fixed bound, so the number is also held against BoardCount before it
    // indexes boardInfo and the score lists.
    if (board >= BoardCount) return;
    // Wide enough for the score line with a name of 79 characters; snprintf would cut anything
    // longer.
    char line[2 * ScoreTextCapacity];
    std::snprintf(line, sizeof line, "%s - %d Tiles", boardInfo[board].name, boardInfo[board].tileCount);
    DrawCentredLine(290, line);
    const ScoreEntry& best = scoreTables.boardScores[board][0];
    std::snprintf(line, sizeof line, "Hi-Score: %s - %d", best.name, best.score);
    DrawCentredLine(303, line);
  } else if (highlighted <= 0 || highlighted == ChooserPreviousRegion || highlighted == ChooserNextRegion) {
    DrawCentredLine(290, ChooserHintText);
  }
  // Anything higher (the speaker icon) leaves the bottom empty.
}

void SetPageButtons() {
  SetButtonRegion(PreviousPageButton);
  SetButtonRegion(NextPageButton);
}

void TurnPage(int delta) {
  int page = gameState.chooserPage + delta;
  // The pages form a ring: a step on from 3 gives 4 and becomes 1, a step back from 1 gives 0 and
  // becomes 3.
  if (page > 3) page = 1;
  if (page < 1) page = 3;
  ChooseBoardGroup(static_cast<uint16_t>(page));
  PlayEffect(SoundSplosh);
  // The old page's preview regions must go, since pages can differ in rows and position. The page
  // buttons are set again at once, the new previews by the next ChooserFrame.
  ClearTouchRegions();
  SetPageButtons();
}

// Escape goes back to the title, which sets its own regions.
void BrowsingTap() {
  // The key is looked at before the tap, and leaving returns at once, so a tap of the same frame
  // cannot also choose a board.
  if (TakeKeyCommand() == KeyCommand::Back) {
    ChangeScreen(ScreenState::Title);
    ClearTouchRegions();
    return;
  }
  const Tap tap = PollTap();
  if (!tap.tapped) return;
  const int32_t region = RegionOfTap(tap);
  if (region == ChooserNextRegion) {
    TurnPage(+1);
  } else if (region == ChooserPreviousRegion) {
    TurnPage(-1);
  } else if (region > 0) {
    PlayEffect(SoundPop);
    ChooseBoard(static_cast<uint16_t>(region - 1));
    // From the next frame on ChooserFrame shows the detail view; clearing the regions drops the
    // previews and page buttons, which that view does not set.
    chooser.boardSelected = 1;
    ClearTouchRegions();
  }
}

void ReturnToChoices() {
  // Input still queued belongs to the detail view; without the clearing, browsing could take it as
  // a tap on a preview or a key press of its own.
  ClearTouchRegions();
  ClearKeyQueue();
  ClearStylusQueue();
  chooser.boardSelected = 0;
}

// Escape is "Return To Choices".
void DetailTap() {
  if (TakeKeyCommand() == KeyCommand::Back) {
    ReturnToChoices();
    return;
  }
  const Tap tap = PollTap();
  if (!tap.tapped) return;
  const int32_t region = RegionOfTap(tap);
  // In this view the two page-turning region numbers have other meanings: the previous one starts
  // play and the next one goes back to the choices.
  if (region == ChooserPreviousRegion) {
    ChangeScreen(ScreenState::Playing);
    // Reset here so that the chooser opens in its browsing view when the player comes back to it.
    chooser.boardSelected = 0;
    // The play controller deals the board on its first frame.
    FillPicture(BackBuffer, ColourBlack, 0);
    ClearTouchRegions();
    ClearStylusQueue();
    ClearKeyQueue();
  } else if (region == ChooserNextRegion) {
    ReturnToChoices();
  }
}

}  // namespace

void ChooserFrame() {
  const ChooserPage& page = CurrentPage();
  const bool browsing = !chooser.boardSelected;
  DrawTileWall();
  // While browsing the highlight follows the stylus; in the detail view it stays on the chosen
  // board, which also keeps that board's name and best score at the bottom.
  const int32_t highlighted = browsing ? UnderStylus() : gameState.currentBoard + 1;
  DrawCentredLine(2, ChooserTitleText);
  DrawCentredLine(16, page.heading);
  DrawPreviews(page, highlighted, browsing);
  if (browsing) SetPageButtons();
  DrawButton(PreviousPageButton, highlighted);
  DrawButton(NextPageButton, highlighted);
  DrawBottomLines(highlighted);
  if (browsing) {
    // Input comes after the drawing, so a tap's effect on the page or view shows in the next
    // frame.
    BrowsingTap();
    return;
  }
  DrawBoardTopFive();
  const int32_t hover = UnderStylus();  // before this frame's button regions
  SetButtonRegion(PlayBoardButton);
  SetButtonRegion(ReturnButton);
  DrawButton(PlayBoardButton, hover);
  DrawButton(ReturnButton, hover);
  DetailTap();
}
