/*
 * Shows the end of a game and leads on from it. ResultFrame picks the lines by the screen state,
 * DrawResultFrame draws what the states share, and ResultTap waits for a request, prepares the
 * next game and changes the screen. A cleared board also computes its totals before drawing and,
 * once ResultTap has changed the screen, checks the result against the lists. That check reads
 * gameState and gameResult after PrepareNextGame has run, so the reset must leave the ended game's
 * values in both.
 */
#include "game/screens/result_screens.h"

#include <cstdio>

#include "engine/core/input.h"
#include "engine/core/touch.h"
#include "engine/graphics/font.h"
#include "engine/graphics/pictures.h"
#include "engine/graphics/screen_settings.h"
#include "game/core/game_resources.h"
#include "game/core/game_state.h"
#include "game/core/key_commands.h"
#include "game/core/scoring.h"
#include "game/core/screen_state.h"
#include "game/screens/name_entry.h"
#include "game/screens/next_game.h"
#include "game/screens/score_tables.h"
#include "game/screens/shared_elements.h"
#include "game/screens/title_screen.h"

namespace {

// The banner's height: 52 when it fills its area, less when trimmed.
int16_t BannerHeight() { return static_cast<int16_t>(PictureHeight(SlotTitleBanner)); }

void Line(int16_t below, const char* text) { DrawCentredLine(static_cast<uint16_t>(BannerHeight() + below), text); }

template <size_t N>
void Lines(const ResultLine (&lines)[N]) {
  for (const ResultLine& line : lines) Line(line.below, line.text);
}

// The format must take exactly one int; text beyond 63 characters is cut.
void NumberLine(int16_t below, const char* format, int value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  Line(below, text);
}

void BoardCompletedFrame() {
  ComputeTotals();  // once; later frames keep the totals
  DrawResultFrame();
  Lines(BoardCompletedLines);
  NumberLine(90, "Game Score - %d", gameResult.gameScore);
  char seconds[16], text[64];
  FormatPlayTime(seconds, sizeof seconds, gameState.elapsedMs);
  std::snprintf(text, sizeof text, "Time To Complete - %s", seconds);
  Line(105, text);
  NumberLine(120, "Helps Used - %d", gameState.helpsUsed);
  NumberLine(135, "Bonus Score - %d", gameResult.bonus);
  NumberLine(160, "Total Score - %d", gameResult.total);
  Line(195, gameState.timeEntryEligible ? TimeEligibleText : TimeNotEligibleText);
  ResultTap();
  // ResultTap returns nothing, so its outcome is read from the screen state: while no request has
  // come it is still BoardCompleted, and the frame ends here.
  const bool playAgain = frontEnd.screenState == ScreenState::Playing;
  if (frontEnd.screenState != ScreenState::Title && !playAgain) return;
  // Tapped in this frame: a result that makes a list is named first.
  AwaitTotals();
  // PrepareNextGame has just reloaded the lists, so the result is compared with what the score
  // file holds. The flag tells the name entry whether play was asked for.
  if (QualifiesForLists()) StartNameEntry(playAgain);
}

}  // namespace

void DrawResultFrame() {
  DrawTileWall();  // reloads the wall's faces after the game
  DrawTitleBanner();
  const uint16_t width = StringWidth(PlayAgainText, StyleCentre | StyleShadow);
  SetTouchRegion(PlayAgainRegion, static_cast<int16_t>(120 - width / 2), PlayAgainY, width, PlayAgainHeight);
  // Tested after the region is set, so that the hit test knows it in this same frame. Without a
  // hovering pointer the choice is drawn solid wherever the stylus is.
  const int32_t under =
      HitTest(static_cast<uint16_t>(inputState.stylusX), static_cast<uint16_t>(inputState.stylusY), false);
  const uint32_t style = ChoiceDrawnSolid(PlayAgainRegion, under) ? StyleCentre | StyleShadow
                                                                   : StyleCentre | StyleShadow | StyleBlend;
  DrawString(120, PlayAgainY, PlayAgainText, style, ColourWhite, 50);
  DrawCentredLine(static_cast<uint16_t>(screenSettings.height - 20), ContinueText);
}

void ResultTap() {
  // Escape continues as a tap does, Ctrl+N plays again.
  const Tap tap = PollTap();
  // A key is asked for only when there is no tap, so the tap decides when both come together.
  const KeyCommand key = tap.tapped ? KeyCommand::None : TakeKeyCommand();
  const bool playAgain = (tap.tapped && RegionOfTap(tap) == PlayAgainRegion) || key == KeyCommand::NewDeal;
  if (!tap.tapped && key != KeyCommand::Back && !playAgain) return;
  PlayEffect(SoundPop);
  // Empties the input queues before the screen changes, so that leftover taps and keys do not
  // reach the next one.
  PrepareNextGame();
  // The same board's next deal is dealt by the play screen's first frame.
  ChangeScreen(playAgain ? ScreenState::Playing : ScreenState::Title);
}

void ResultFrame() {
  switch (frontEnd.screenState) {
    case ScreenState::BoardCompleted:
      // Returns instead of breaking, because this frame has already called ResultTap and a second
      // call would poll again.
      BoardCompletedFrame();
      return;
    case ScreenState::OutOfTime:
      DrawResultFrame();
      Lines(OutOfTimeLines);
      break;
    case ScreenState::NoMoves:
      DrawResultFrame();
      Lines(NoMovesLines);
      break;
    case ScreenState::GameAborted:
      DrawResultFrame();
      Lines(GameAbortedLines);
      break;
    default:
      return;
  }
  ResultTap();
}
