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

void ResetSharedScreen() { sharedScreen = SharedScreenState(); }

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
  constexpr int32_t ShadowX = 9, ShadowY = 14, BannerX = 5, BannerY = 10;
  const Picture* banner = PictureRecord(SlotTitleBanner);
  if (!PictureValid(SlotTitleBanner) || bannerShape.solidRight <= bannerShape.solidLeft) {
    DrawPicture(SlotTitleBanner, ShadowX, ShadowY, BlitShade, gameColours.shadow, 50);
  } else {
    // The shadow is shaded only outside the banner's solid columns, which
    // the banner covers the moment after: on the left, on the right, and
    // above and below them.
    const int32_t w = banner->width, h = banner->height;
    const int32_t shadowLeft = ShadowX - banner->originX, shadowTop = ShadowY - banner->originY;
    const int32_t solidLeft = BannerX - banner->originX + bannerShape.solidLeft;
    const int32_t solidRight = BannerX - banner->originX + bannerShape.solidRight;
    const int32_t solidTop = BannerY - banner->originY, solidBottom = solidTop + h;
    const PictureRect beside[] = {
        {shadowLeft, shadowTop, solidLeft - shadowLeft, h},
        {solidRight, shadowTop, shadowLeft + w - solidRight, h},
        {solidLeft, shadowTop, solidRight - solidLeft, solidTop - shadowTop},
        {solidLeft, solidBottom, solidRight - solidLeft, shadowTop + h - solidBottom},
    };
    for (const PictureRect& part : beside) {
      if (part.width > 0 && part.height > 0)
        DrawPictureClipped(SlotTitleBanner, ShadowX, ShadowY, BlitShade, gameColours.shadow, 50, part);
    }
  }
  DrawPicture(SlotTitleBanner, BannerX, BannerY, BlitKeyed, ColourWhite, 50);
  DrawPicture(SlotBannerSubtitle, 20, 43, BlitKeyed, ColourWhite, 50);
}

void DrawCentredLine(uint16_t y, const char* text) {
  DrawString(120, y, text, StyleCentre | StyleShadow, ColourWhite, 50);
}
