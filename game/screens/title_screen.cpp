#include "game/screens/title_screen.h"

#include <cstdio>

#include "engine/core/input.h"
#include "engine/core/touch.h"
#include "engine/core/window.h"
#include "engine/graphics/font.h"
#include "engine/graphics/pictures.h"
#include "engine/sound/playback.h"
#include "game/core/game_resources.h"
#include "game/core/screen_state.h"
#include "game/core/tile_sets.h"
#include "game/screens/info_panel.h"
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
  SetChoiceRegion(StartChoice, StartGameText);
  SetChoiceRegion(TileSetChoice, tileSetLine);
  SetChoiceRegion(ExitChoice, ExitGameText);

  const int32_t under =
      HitTest(static_cast<uint16_t>(inputState.stylusX), static_cast<uint16_t>(inputState.stylusY), false);
  DrawChoice(StartChoice, StartGameText, under);
  DrawChoice(TileSetChoice, tileSetLine, under);
  DrawChoice(ExitChoice, ExitGameText, under);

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
    case TitleExitRegion:
      ExitGame();
      break;
    default:
      break;  // no choice: the click alone
  }
}
