// The pause screen: the board is hidden, tiles of the current set drift
// across the wooden background, and a tap resumes the game.
#pragma once

#include <cstdint>

constexpr uint16_t DriftingTileCount = 100;

enum : uint16_t {
  DriftUp = 0,
  DriftDown = 1,
  DriftLeft = 2,
  DriftRight = 3,
};

struct DriftingTile {
  uint16_t face = 0;       // drawn as picture 80 + face
  uint16_t direction = 0;  // DriftUp to DriftRight
  int16_t speed = 0;       // pixels a frame, 1 to 8
  uint8_t active = 0;
  int16_t x = 0, y = 0;    // top left
};

struct PauseScreenState {
  DriftingTile tiles[DriftingTileCount];
};

extern PauseScreenState pauseScreen;

// The whole frame of the Paused state.
void PauseFrame();
// Back to play: the bar as it was, the touch regions rebuilt, and the play
// rules' times moved on by the time spent paused.
void ResumeGame(uint32_t now);
