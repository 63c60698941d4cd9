// The screens' tap reader and effect player, and the speaker switch both
// honour. The play rules use them as much as the menu screens do.
#pragma once

#include <cstdint>

#include "engine/core/input.h"

struct TapState {
  uint8_t soundOn = 1;  // effects play only while set; the speaker icon flips it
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
// A tap for a screen: where the stylus was lifted. Every screen finds what
// was tapped at the tap's own position, which can differ from where the
// stylus is by the time the frame takes the tap.
struct Tap {
  bool tapped = false;  // a release of the stylus for the calling screen
  int16_t x = 0;
  int16_t y = 0;
};

// Takes one stylus event; the tap when it was one for the calling screen. A
// tap on the speaker icon switches sound and is used up here.
Tap PollTap();
// The touch region under the tap (-1 for none), the last matching region
// with lastMatch set, else the first.
int32_t RegionOfTap(const Tap& tap, bool lastMatch = false);
// Plays an effect at full volume, only while the speaker is on.
void PlayEffect(uint32_t sound);
