#include "game/screens/shared_elements.h"

#include "engine/core/clock.h"
#include "engine/core/touch.h"
#include "engine/graphics/blit.h"
#include "engine/graphics/font.h"
#include "engine/graphics/pictures.h"
#include "engine/graphics/screen_settings.h"
#include "game/core/tile_sets.h"
#include "game/core/game_resources.h"

SharedScreenState sharedScreen;

namespace {
constexpr int32_t WallCellWidth = 22;
constexpr int32_t WallCellHeight = 28;
constexpr int16_t WallTurn = -320;
constexpr uint32_t WallStepMs = 50;
constexpr uint32_t WallFacesUsed = 256;  // cells repeat the first 256 entries of the wall
constexpr uint32_t WallBatch = 16;
}  // namespace

void DrawSpeakerIcon() {
  DrawPicture(tapState.soundOn ? SlotSpeakerOn : SlotSpeakerOff, 225, 302, BlitKeyed, ColourWhite, 50);
  SetTouchRegion(SpeakerRegion, 225, 302, 11, 17);
}

void DrawTileWall() {
  if (tileSetState.wallReloadPending) {
    tileSetState.wallReloadPending = 0;
    LoadTileSet(true, 1);
  }
  // A sheet that could not be loaded leaves every tile invisible, and the
  // wall would paint over nothing: what the last screen drew (the loading
  // text) would stay. The screen behind the wall is cleared instead.
  bool anyPicture = false;
  for (uint32_t cell = 0; cell < WallFacesUsed && !anyPicture; ++cell)
    anyPicture = PictureValid(tileSetState.wallTiles[cell]);
  if (!anyPicture) FillPicture(BackBuffer, ColourBlack, 0);
  int32_t width = screenSettings.width;
  int32_t height = screenSettings.height;
  int32_t x = 0;
  int32_t y = sharedScreen.wallOffsetY;
  // A row of cells is drawn in one call; rows wider than a batch in several.
  const PreparedBlit opaque = PrepareBlit(BlitOpaque, ColourWhite, 50);
  PicturePlacement row[WallBatch];
  uint32_t count = 0;
  for (uint32_t cell = 0; y < height; ++cell) {
    if (y > -WallCellHeight) row[count++] = PicturePlacement{tileSetState.wallTiles[cell % WallFacesUsed], x, y};
    x += WallCellWidth;
    if (x > width) {
      x = 0;
      y += WallCellHeight;
    }
    if (count == WallBatch || (x == 0 && count > 0)) {
      DrawPreparedList(opaque, row, count);
      count = 0;
    }
  }
  uint32_t now = TicksSinceStart();
  if (now - sharedScreen.wallStepTime > WallStepMs) {
    sharedScreen.wallStepTime = now;
    if (sharedScreen.wallDirection == 0) {
      if (--sharedScreen.wallOffsetY == WallTurn) sharedScreen.wallDirection = 1;
    } else {
      if (++sharedScreen.wallOffsetY == 0) sharedScreen.wallDirection = 0;
    }
  }
}

void DrawTitleBanner() {
  DrawPicture(SlotTitleBanner, 9, 14, BlitShade, gameColours.shadow, 50);
  DrawPicture(SlotTitleBanner, 5, 10, BlitKeyed, ColourWhite, 50);
  DrawPicture(SlotBannerSubtitle, 20, 43, BlitKeyed, ColourWhite, 50);
}

void DrawCentredLine(uint16_t y, const char* text) {
  DrawString(120, y, text, StyleCentre | StyleShadow, ColourWhite, 50);
}
