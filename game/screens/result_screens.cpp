#include "game/screens/result_screens.h"

#include <cstdio>

#include "engine/graphics/pictures.h"
#include "engine/graphics/screen_settings.h"
#include "game/core/game_resources.h"
#include "game/core/game_state.h"
#include "game/core/scoring.h"
#include "game/core/screen_state.h"
#include "game/screens/name_entry.h"
#include "game/screens/next_game.h"
#include "game/screens/score_tables.h"
#include "game/screens/shared_elements.h"

namespace {

struct ResultLine {
  int16_t below;  // y below the banner's height
  const char* text;
};

constexpr ResultLine NoMovesLines[] = {
    {20, "Game Over - No Moves Available!"},   {55, "HINT: On Boards When Only A Few"},
    {70, "Moves Are Available, Try Looking"},  {85, "Under The Tile By Highlighting It,"},
    {100, "To Make Sure The Other Tile Left"}, {115, "Behind Isn't Double-Stacked, Making"},
    {130, "The Board Impossible To Finish!"},
};
constexpr ResultLine OutOfTimeLines[] = {
    {35, "Game Over - Your Out Of Time!"},
    {70, "I'm Afraid You Will Have"},
    {85, "To Be Quicker Than That To"},
    {100, "Get Into The High-Score Table!"},
};
constexpr ResultLine GameAbortedLines[] = {
    {35, "Game Over - Game Aborted"},
    {60, "Don't Go Yet! There Are So Many"},
    {75, "Boards Left To Play From!"},
    {100, "See You Again Soon!"},
};

// The banner's height: 52 when it fills its area, less when trimmed.
int16_t BannerHeight() { return static_cast<int16_t>(PictureHeight(SlotTitleBanner)); }

void Line(int16_t below, const char* text) { DrawCentredLine(static_cast<uint16_t>(BannerHeight() + below), text); }

template <size_t N>
void Lines(const ResultLine (&lines)[N]) {
  for (const ResultLine& line : lines) Line(line.below, line.text);
}

void NumberLine(int16_t below, const char* format, int value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  Line(below, text);
}

void BoardCompletedFrame() {
  ComputeTotals();  // once; later frames keep the totals
  DrawResultFrame();
  Line(25, "Congratulations - Board Completed!");
  Line(65, "Game Totals");
  NumberLine(90, "Game Score - %d", gameResult.gameScore);
  char seconds[16], text[64];
  FormatPlayTime(seconds, sizeof seconds, gameState.elapsedMs);
  std::snprintf(text, sizeof text, "Time To Complete - %s", seconds);
  Line(105, text);
  NumberLine(120, "Helps Used - %d", gameState.helpsUsed);
  NumberLine(135, "Bonus Score - %d", gameResult.bonus);
  NumberLine(160, "Total Score - %d", gameState.score);
  Line(195, gameState.timeEntryEligible ? "Eligible For Time Score Entry" : "Not Eligible For Time Score Entry");
  ResultTap();
  if (frontEnd.screenState != ScreenState::Title) return;
  // Tapped in this frame: a result that makes a list is named first.
  gameResult.resultsPending = 1;
  if (QualifiesForLists()) StartNameEntry();
}

}  // namespace

void DrawResultFrame() {
  DrawTileWall();  // reloads the wall's faces after the game
  DrawTitleBanner();
  DrawCentredLine(static_cast<uint16_t>(screenSettings.height - 20), "Click Screen To Continue");
}

void ResultTap() {
  if (!PollTap()) return;
  PlayEffect(SoundPop);
  frontEnd.screenState = ScreenState::Title;
  PrepareNextGame();
}

void ResultFrame() {
  switch (frontEnd.screenState) {
    case ScreenState::BoardCompleted:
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
