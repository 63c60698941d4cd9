#include "game/core/tile_rules.h"

#include "engine/core/clock.h"
#include "engine/core/touch.h"
#include "engine/graphics/font.h"
#include "engine/sound/playback.h"
#include "game/core/game_resources.h"
#include "game/core/screen_state.h"
#include "game/core/taps.h"
#include "game/core/tile_sets.h"

FreeTileList freeTileList;

TilePlace FreeTile(uint16_t entry) {
  return TilePlace{freeTileList.x[entry], freeTileList.y[entry], freeTileList.layer[entry]};
}

int16_t FaceAt(const TilePlace& tile) { return gameState.grid.cells[tile.layer][tile.y][tile.x]; }

void RebuildTouchRegions() {
  const uint16_t pauseWidth = StringWidth("Pause", StyleShadow);
  const uint16_t quitWidth = StringWidth("Quit", StyleShadow);
  const uint16_t helpWidth = StringWidth("Help", StyleShadow);

  // The deal lies in columns and rows 1 to 10; the border around it is
  // always empty, so every neighbour looked at lies inside the grid.
  const TileGridView view{gameState.grid};
  uint16_t count = FirstFreeTileEntry;
  for (int y = 1; y <= BoardRows; ++y)
    for (int x = 1; x <= BoardColumns; ++x) {
      const int top = FreeTopLayer(view, GridPosition{x, y});
      if (top == 0) continue;
      freeTileList.x[count] = static_cast<uint8_t>(x);
      freeTileList.y[count] = static_cast<uint8_t>(y);
      freeTileList.layer[count] = static_cast<uint8_t>(top);
      ++count;
    }
  freeTileList.count = count;

  // Rebuilt every frame while Help is offered, before the tap is taken.
  ClearScreenRegions();
  for (uint16_t k = FirstFreeTileEntry; k < count; ++k) {
    const int layer = freeTileList.layer[k];
    SetTouchRegion(k, TileScreenX(freeTileList.x[k], layer), TileScreenY(freeTileList.y[k], layer), TileWidth,
                   TileHeight);
  }
  SetTouchRegion(RegionPause, PauseLabelX, BarLabelY, pauseWidth, BarLabelHeight);
  SetTouchRegion(RegionQuit, QuitLabelX, BarLabelY, quitWidth, BarLabelHeight);
  SetTouchRegion(RegionFlash, FlashLabelX, BarLabelY, FlashLabelWidth, BarLabelHeight);
  if (gameState.helpAvailable) SetTouchRegion(RegionHelp, HelpLabelX, BarLabelY, helpWidth, BarLabelHeight);
}

bool FindMove(uint16_t mode) {
  // The first listed tile that has a partner, with its first partner.
  for (uint16_t i = FirstFreeTileEntry; i < freeTileList.count; ++i) {
    const TilePlace first = FreeTile(i);
    for (uint16_t j = FirstFreeTileEntry; j < freeTileList.count; ++j) {
      if (j == i) continue;
      const TilePlace second = FreeTile(j);
      if (FaceAt(first) != FaceAt(second)) continue;
      if (mode == FindMoveHelp) {
        gameState.sel1 = first;
        gameState.sel2 = second;
        gameState.sel1Set = gameState.sel2Set = 1;
        gameState.blinkStart = TicksSinceStart();
        gameState.hintShowing = 1;
      }
      return true;
    }
  }

  if (mode == FindMoveHelp) {
    PlayEffect(SoundGameOver);
    HideMenuBar();
    // The game is over once the sound has been heard out.
    if (tapState.soundOn) WaitSample(SoundGameOver);
    frontEnd.screenState = ScreenState::NoMoves;
    tileSetState.wallReloadPending = 1;
  } else if (!playFlags.nothingLeftPlayed) {
    PlayEffect(SoundNothingLeft);
    playFlags.nothingLeftPlayed = 1;
  }
  return false;
}
