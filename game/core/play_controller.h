// The play screen's routine: starts the game on its first frame, runs the
// timers, draws the board and the score line, ends the game when time ran
// out or the board is clear, and handles at most one tap a frame.
#pragma once

#include <cstdint>

constexpr uint32_t FlashStepMs = 30;       // the flash steps when more than this has passed
constexpr int16_t FlashTopLevel = 17;
constexpr uint32_t BlinkPeriodMs = 900;
constexpr uint32_t BlinkPlainMs = 600;     // the highlight shows once more than this has passed
constexpr uint32_t HintShownMs = 6000;     // a hint ends by itself after this
constexpr uint32_t HintFirmMs = 500;       // a press ends a hint only after this
constexpr uint32_t HelpRestMs = 1000;      // Help waits this long after a hint ended
constexpr uint32_t HelpWaitMs = 15000;     // Help becomes available this long after its timer started
constexpr uint32_t NagIdleMs = 30000;      // and flashes once the player was idle this long
constexpr int16_t HudTopStrip = 30;        // the score line is solid while the stylus is below it

enum : uint16_t {
  FlashOff = 0,
  FlashBrightening = 1,
  FlashDarkening = 2,
};

void PlayFrame();
void UpdatePlayTimers();
// Lets a stylus press end the hint on show; takes only a press.
void DismissHint();
