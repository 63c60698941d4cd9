// The play screen's frame around the board: the wooden background picked by
// the board's difficulty group, and the menu bar along the bottom with its
// items "?", "Pause", "Quit" and "Help".
#pragma once

#include <cstdint>

struct MenuBarState {
  uint8_t helpFlashPhase = 0;  // frames into the nagging "Help"'s cycle of colours
};

extern MenuBarState menuBar;

// As at program start: the nagging "Help" at the start of its colours.
void ResetMenuBar();
// A continued game's nagging "Help" goes on with its colours where it was.
void ContinueMenuBar(uint8_t helpFlashPhase);

// Draws nothing unless the play screen has made the bar visible.
void DrawMenuBar();
void DrawPlayBackground();
