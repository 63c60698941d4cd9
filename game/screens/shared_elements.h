// Pieces that many screens share: the tap reader, the speaker icon and its
// switch, the effect player, the scrolling tile wall, the title banner and a
// centred line of text.
#pragma once

#include <cstdint>

struct SharedScreenState {
  uint8_t soundOn = 1;            // effects play only while set; the speaker icon flips it
  int16_t lastTapX = 0;           // where the last accepted tap was
  int16_t lastTapY = 0;
  int16_t wallOffsetY = 0;        // y of the wall's top row, 0 down to -320 and back
  uint16_t wallDirection = 0;     // 0: moving up; 1: moving down
  uint32_t wallStepTime = 0;      // time of the last one-pixel step
  uint8_t wallReloadPending = 0;  // load the dimmed wall faces before the next draw
};

extern SharedScreenState sharedScreen;

constexpr int32_t SpeakerRegion = 450;

// Takes one stylus event; true when it was a tap for the calling screen (its
// position then in lastTapX, lastTapY). A tap on the speaker icon switches
// sound and is used up here.
bool PollTap();
void DrawSpeakerIcon();
void PlayEffect(uint32_t sound);
void DrawTileWall();
void DrawTitleBanner();
void DrawCentredLine(uint16_t y, const char* text);
