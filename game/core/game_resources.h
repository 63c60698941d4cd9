// The game's pictures, font, sounds and colours, loaded once at start-up.
#pragma once

#include <cstdint>

#include "engine/sound/archive.h"

constexpr uint32_t FlashRampSize = 18;

// The game's colours in the display's format; made after the display chose it.
struct GameColours {
  uint16_t keyColour = 0;  // (132, 0, 173): the transparent colour
  uint16_t shadow = 0;     // (5, 5, 5): the banner's shadow
  uint16_t white = 0;      // the hint tint
  uint16_t darkGrey = 0;   // (25, 25, 25): the score tables
  uint16_t flashRamp[FlashRampSize] = {};  // the steps of the tile flash
};

extern GameColours gameColours;

// The title banner's widest band of columns with no key pixel from top to
// bottom (first and one past the last, equal when it has none): whatever is
// drawn beneath them, its shadow included, the banner covers.
struct BannerShape {
  int16_t solidLeft = 0;
  int16_t solidRight = 0;
};

extern BannerShape bannerShape;
// The shape of the picture in slot (none for an empty slot); the start-up
// takes the title banner's.
BannerShape BannerShapeOf(uint32_t slot);

// The sound archive the effects were registered from; it lives for the run.
extern SoundArchive gameSounds;

// Picture slots the game fills at start-up.
enum : uint32_t {
  SlotScratch = 2,
  SlotTileRightEdge = 464,
  SlotTileBottomEdge = 465,
  SlotMenuBarSegment = 466,
  SlotBoardPreviewSurface = 666,
  SlotUnusedPiece = 667,
  SlotTitleBanner = 800,
  SlotBannerSubtitle = 799,
  SlotWoodA = 650,
  SlotWoodB = 651,
  SlotWoodC = 652,
  SlotSpeakerOn = 701,
  SlotSpeakerOff = 702,
  SlotKeyCap = 1011,
  SlotShadowClean = 1003,
  SlotShadowScratch = 700,
};

// Sound slots of the effects.
enum : uint32_t {
  SoundYeehaa = 0,
  SoundBlip = 1,
  SoundGameOver = 2,
  SoundHooray = 3,
  SoundMatte = 4,
  SoundWelcome = 5,
  SoundPop = 6,
  SoundSplosh = 7,
  SoundTicks = 8,
  SoundBeamer = 9,
  SoundTock = 10,
  SoundBye = 11,
  SoundHelpAvailable = 12,
  SoundNothingLeft = 14,
  SoundSaveScore = 15,
  SoundBadMove = 16,
  SoundBadSelect = 17,
  SoundUndo = 18,
};

// Loads everything, in the game's order; false at the first picture file that
// cannot be loaded (its name is noted as the start-up's failure). A missing
// sound archive or sample is no failure: that effect stays silent.
bool LoadGameResources();
void MakeGameColours();
void MakeFlashRamp();
