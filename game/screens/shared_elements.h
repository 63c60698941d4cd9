// Pieces that many screens share: the speaker icon, the scrolling tile wall,
// the title banner and a centred line of text. The tap reader and the effect
// player are the game core's (game/core/taps.h).
#pragma once

#include <cstdint>

#include "game/core/taps.h"

struct SharedScreenState {
  int16_t wallOffsetY = 0;        // y of the wall's top row, 0 down to -320 and back
  uint16_t wallDirection = 0;     // 0: moving up; 1: moving down
  uint32_t wallStepTime = 0;      // time of the last one-pixel step
};

extern SharedScreenState sharedScreen;

// As at program start: the wall at its top, about to climb.
void ResetSharedScreen();

void DrawSpeakerIcon();
void DrawTileWall();
void DrawTitleBanner();
void DrawCentredLine(uint16_t y, const char* text);
