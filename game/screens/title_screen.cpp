#include "game/screens/title_screen.h"

#include <cstdio>

#include "engine/core/input.h"
#include "engine/core/run_state.h"
#include "engine/core/touch.h"
#include "engine/core/window.h"
#include "engine/graphics/font.h"
#include "engine/graphics/pictures.h"
#include "engine/sound/playback.h"
#include "game/core/game_resources.h"
#include "game/core/kept_game_offer.h"
#include "game/core/play_controller.h"
#include "game/core/screen_state.h"
#include "game/core/tile_sets.h"
#include "game/screens/info_panel.h"
#include "game/screens/menu_bar.h"
#include "game/screens/score_tables.h"
#include "game/screens/shared_elements.h"

namespace {

struct Choice {
  int32_t region;
  uint16_t y;
  uint16_t height;
};

constexpr Choice StartChoice{TitleStartRegion, 255, 12};
constexpr Choice TileSetChoice{TitleTileSetRegion, 273, 13};
constexpr Choice ExitChoice{TitleExitRegion, 291, 13};
// With a kept game the four choices stand closer, below the information
// panel's last line and above the screen's edge.
constexpr Choice ContinueChoiceFirst{TitleContinueRegion, 254, 12};
constexpr Choice StartChoiceSecond{TitleStartRegion, 270, 12};
constexpr Choice TileSetChoiceThird{TitleTileSetRegion, 286, 13};
constexpr Choice ExitChoiceLast{TitleExitRegion, 302, 13};

constexpr uint32_t SolidChoice = StyleCentre | StyleShadow;
constexpr uint32_t FaintChoice = StyleCentre | StyleShadow | StyleBlend;

// The region lies exactly under the text centred on x = 120.
void SetChoiceRegion(const Choice& choice, const char* text) {
  const uint16_t width = StringWidth(text, SolidChoice);
  SetTouchRegion(choice.region, static_cast<int16_t>(120 - width / 2), static_cast<int16_t>(choice.y), width,
                 choice.height);
}

void DrawChoice(const Choice& choice, const char* text, int32_t underStylus) {
  DrawString(120, choice.y, text, ChoiceDrawnSolid(choice.region, underStylus) ? SolidChoice : FaintChoice,
             ColourWhite, 50);
}

// The kept game goes on, paused; one that cannot (its tile set changed) is
// dropped, and the title stays.
void ContinueKeptGame() {
  // The region is set only while a game waits; the offer may have gone since.
  if (!keptGameOffer.waiting) return;
  if (!ContinueGame(keptGameOffer.game)) {
    char line[128];
    std::snprintf(line, sizeof line, "the game kept in %s cannot be continued: its tile set has changed; it is dropped",
                  KeptGameFileName);
    TellProblem(line);
    DropKeptGame();
    return;
  }
  ContinueMenuBar(keptGameOffer.game.play.helpFlashPhase);
  TakeKeptGame();
  ClearTouchRegions();
}

}  // namespace

bool ChoiceDrawnSolid(int32_t region, int32_t underStylus) {
  return !inputState.pointerHovers || underStylus == region;
}

void ExitGame() {
  PlayEffect(SoundBye);
  SaveScoreTables();
  // With the sound off nothing plays, and the program closes at once.
  if (tapState.soundOn) WaitSample(SoundBye);
  RequestClose();
}

void TitleFrame() {
  DrawTileWall();
  if (infoPanel.infoPanelPage == 0) {
    infoPanel.infoPanelPage = 1;
    BuildInfoPage(1);
  }
  const uint16_t choice = tileSetState.tilesetChoice;
  char tileSetLine[48];
  std::snprintf(tileSetLine, sizeof tileSetLine, TileSetLineFormat, TileSetNames[choice < TileSetChoices ? choice : 1]);
  const bool kept = keptGameOffer.waiting != 0;
  const Choice& start = kept ? StartChoiceSecond : StartChoice;
  const Choice& tileSet = kept ? TileSetChoiceThird : TileSetChoice;
  const Choice& exit = kept ? ExitChoiceLast : ExitChoice;
  if (kept) SetChoiceRegion(ContinueChoiceFirst, ContinueGameText);
  SetChoiceRegion(start, StartGameText);
  SetChoiceRegion(tileSet, tileSetLine);
  SetChoiceRegion(exit, ExitGameText);

  const int32_t under =
      HitTest(static_cast<uint16_t>(inputState.stylusX), static_cast<uint16_t>(inputState.stylusY), false);
  if (kept) DrawChoice(ContinueChoiceFirst, ContinueGameText, under);
  DrawChoice(start, StartGameText, under);
  DrawChoice(tileSet, tileSetLine, under);
  DrawChoice(exit, ExitGameText, under);

  DrawInfoPanel();
  if (StepInfoPanel() == InfoPageEnded) {
    infoPanel.infoPanelPage = static_cast<uint16_t>(infoPanel.infoPanelPage % InfoPageCount + 1);
    // The title has set its regions already this frame: the next page keeps
    // them, so a tap that arrives now still reaches its choice.
    FillInfoPage(infoPanel.infoPanelPage);
  }
  DrawTitleBanner();
}

void TitleHandleTap() {
  const Tap tap = PollTap();
  if (!tap.tapped) return;
  PlayEffect(SoundPop);
  switch (RegionOfTap(tap)) {
    case TitleStartRegion:
      ChangeScreen(ScreenState::BoardChooser);
      ClearTouchRegions();
      break;
    case TitleTileSetRegion:
      ++tileSetState.tilesetChoice;
      if (tileSetState.tilesetChoice >= TileSetChoices) tileSetState.tilesetChoice = TileSetClassic;
      break;
    case TitleContinueRegion:
      ContinueKeptGame();
      break;
    case TitleExitRegion:
      ExitGame();
      break;
    default:
      break;  // no choice: the click alone
  }
}
