// The play screen's frame around the board: the wooden background picked by
// the board's difficulty group, and the menu bar along the bottom with its
// items "?", "Pause", "Quit" and "Help".
#pragma once

#include <cstdint>

struct MenuBarState {
  uint8_t helpFlashPhase = 0;  // a nagging "Help" is red, else blue, this frame; flips every frame
};

extern MenuBarState menuBar;

// Draws nothing unless the play screen has made the bar visible.
void DrawMenuBar();
void DrawPlayBackground();
