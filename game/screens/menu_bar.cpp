#include "game/screens/menu_bar.h"

#include "engine/core/input.h"
#include "engine/core/touch.h"
#include "engine/graphics/blit.h"
#include "engine/graphics/font.h"
#include "engine/graphics/pictures.h"
#include "game/core/game_resources.h"
#include "game/core/game_state.h"
#include "game/core/play_controller.h"
#include "game/core/play_regions.h"

MenuBarState menuBar;

void ResetMenuBar() { menuBar = MenuBarState(); }

namespace {

constexpr int32_t BarY = 301;
constexpr int32_t BarSegmentStep = 60;
constexpr int32_t BarSegments = 5;
constexpr uint32_t SolidLabel = StyleShadow;
constexpr uint32_t FaintLabel = StyleShadow | StyleBlend;
// "Undo" with nothing to take back lets more of the bar through than a
// label that only waits for the stylus.
constexpr int16_t UnavailableAlpha = 80;
// Frames each colour of the nagging "Help" stays: at 30 frames a second it
// changes colour five times a second.
constexpr uint8_t HelpFlashHoldFrames = 6;

void Label(int16_t x, const char* text, bool lit) {
  DrawString(static_cast<uint16_t>(x), BarLabelY, text, lit ? SolidLabel : FaintLabel, ColourWhite, 50);
}

}  // namespace

void ContinueMenuBar(uint8_t helpFlashPhase) {
  menuBar.helpFlashPhase = static_cast<uint8_t>(helpFlashPhase % (2 * HelpFlashHoldFrames));
}

void DrawMenuBar() {
  if (!playFlags.barVisible) return;
  for (int32_t i = 0; i < BarSegments; ++i) DrawPicture(SlotMenuBarSegment, BarSegmentStep * i, BarY, BlitOpaque, ColourWhite, 50);
  const int32_t under =
      HitTest(static_cast<uint16_t>(inputState.stylusX), static_cast<uint16_t>(inputState.stylusY), false);
  Label(PauseLabelX, "Pause", playFlags.barPauseEnabled && under == RegionPause);
  Label(QuitLabelX, "Quit", playFlags.barQuitEnabled && under == RegionQuit);
  if (UndoAvailable()) {
    Label(UndoLabelX, "Undo", under == RegionUndo);
  } else {
    DrawString(UndoLabelX, BarLabelY, "Undo", FaintLabel, ColourWhite, UnavailableAlpha);
  }
  if (playFlags.barHelpEnabled && gameState.helpAvailable && !gameState.helpNagging)
    Label(HelpLabelX, "Help", under == RegionHelp);
  Label(FlashLabelX, "?", under == RegionFlash);
  if (gameState.helpAvailable && gameState.helpNagging) {
    // Painted solid, blue and red in turn, each held for some frames: a
    // colour that changed every frame would flash about sixteen times a
    // second, too fast for a player sensitive to flashing light.
    DrawString(HelpLabelX, BarLabelY, "Help", StyleShadow | StyleTint,
               menuBar.helpFlashPhase < HelpFlashHoldFrames ? ColourBlue : ColourRed, 100);
    menuBar.helpFlashPhase = static_cast<uint8_t>((menuBar.helpFlashPhase + 1) % (2 * HelpFlashHoldFrames));
  }
}

void DrawPlayBackground() {
  const uint32_t woods[3] = {SlotWoodA, SlotWoodB, SlotWoodC};
  const uint16_t page = gameState.chooserPage;
  const uint32_t slot = woods[page >= 1 && page <= 3 ? page - 1 : 0];
  const int32_t width = PictureWidth(slot), height = PictureHeight(slot);
  for (int32_t row = 0; row < 4; ++row)
    for (int32_t column = 0; column < 3; ++column)
      DrawPicture(slot, column * width, row * height, BlitOpaque, ColourWhite, 50);
}
