// The screens' tap reader and effect player, and the speaker switch both
// honour. The play rules use them as much as the menu screens do.
#pragma once

#include <cstdint>

#include "engine/core/input.h"

struct TapState {
  uint8_t soundOn = 1;   // effects play only while set; the speaker icon flips it
  int16_t lastTapX = 0;  // where the last accepted tap was
  int16_t lastTapY = 0;
};

extern TapState tapState;

// As at program start: the speaker on.
void ResetTaps();

// The game's input mode: stylus moves are followed and the device's buttons
// (a desktop's Space and Return) tap where the stylus is. The name entry
// follows moves only, so those keys type there instead.
constexpr uint8_t GameInputMode = InputModeTrackMoves | InputModeHardwareStylus;

// The speaker icon's touch region, set on every screen.
constexpr int32_t SpeakerRegion = 450;

// Clears every touch region but the speaker icon's. A screen that builds a
// fresh set of regions before it takes its tap keeps the icon's, which the
// last frame set, so a tap on the icon in this frame still reaches the
// switch and never the screen.
void ClearScreenRegions();
// Takes one stylus event; true when it was a tap for the calling screen (its
// position then in lastTapX, lastTapY). A tap on the speaker icon switches
// sound and is used up here.
bool PollTap();
// Plays an effect at full volume, only while the speaker is on.
void PlayEffect(uint32_t sound);
