// The title's information panel: a block of centred lines in the middle of
// the title screen that shows, one page at a time, the version and credits,
// the ten best saved scores, the ten best saved times and a page about what
// the game offers. Each page fades in, holds for five seconds and fades out.
#pragma once

#include <cstdint>

#include "support/version/version.h"

constexpr uint32_t InfoLineCount = 24;
constexpr uint32_t InfoTextCapacity = 81;  // 80 characters and the terminator
constexpr uint16_t InfoPageCount = 4;
constexpr const char* VersionText = VEMRA_VERSION;  // the first page's "Version %s"

// A line's phase; the animation reads the first line's.
enum : uint16_t {
  InfoFadingIn = 0,
  InfoFadingOut = 1,
  InfoHolding = 2,
  InfoPageEnded = 3,
};

struct InfoLine {
  char text[InfoTextCapacity] = {};  // empty for a blank line
  uint16_t y = 0;
  int16_t level = 100;  // how much of the background shows through: 100 invisible, 0 solid
  int16_t step = 3;     // change of level a frame while fading
  uint16_t phase = InfoFadingIn;
  uint32_t phaseTime = 0;  // when the hold began
};

struct InfoPanelState {
  InfoLine lines[InfoLineCount];
  uint16_t infoPanelPage = 0;  // 1 to 4; 0 until a page is built after a reset
};

extern InfoPanelState infoPanel;

// As at program start: no page built yet.
void ResetInfoPanel();

// Clears every touch region (what the previous screen left), then fills the
// lines of page 1 to 4, invisible, ready to fade in.
void BuildInfoPage(uint16_t page);
// The same lines without touching the touch regions: the page that follows
// an ended one, built in a title frame after the title set its regions.
void FillInfoPage(uint16_t page);
// The 24 lines at the first line's level.
void DrawInfoPanel();
// One frame of the fade: the phase it is in afterwards, InfoPageEnded once
// when the page has faded out.
uint16_t StepInfoPanel();
