// The pause screen: the board is hidden, tiles of the current set drift
// across the wooden background, and a tap resumes the game. Under "Game
// Paused" stand the game's choices: "Redo" takes the pair Undo took back
// again and goes on playing, "Restart" and "New Deal" (each asking again
// first) give the game up for the same deal from its start or for a new
// one. A tap anywhere else resumes.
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

// The choices' touch regions, set in every frame of the screen.
enum : int32_t {
  PauseRedoRegion = 1,
  PauseRestartRegion = 2,
  PauseNewDealRegion = 3,
};

// A choice: its text, centred at x = 120 from its y, with a drop shadow.
struct PauseChoice {
  int32_t region;
  uint16_t y;
  const char* text;
};

inline constexpr PauseChoice PauseChoices[] = {
    {PauseRedoRegion, 200, "Redo"},
    {PauseRestartRegion, 220, "Restart"},
    {PauseNewDealRegion, 240, "New Deal"},
};
constexpr uint16_t PauseChoiceHeight = 13;
constexpr uint16_t PauseQuestionY = 172;  // a choice's question, while it waits

struct PauseScreenState {
  DriftingTile tiles[DriftingTileCount];
};

extern PauseScreenState pauseScreen;

// The whole frame of the Paused state.
void PauseFrame();
