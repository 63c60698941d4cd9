// The board chooser, between the title and a game: the thirty boards as
// small previews, a difficulty page at a time, with the name, tile count and
// best score of the board under the stylus. A tapped board opens its detail
// view with its five best scores and times, to be played or left.
#pragma once

#include <cstdint>

// The page buttons while browsing, the two buttons of the detail view. The
// board b's preview is region b + 1.
enum : int32_t {
  ChooserPreviousRegion = 99,  // "<<<"; "Play This Board" in the detail view
  ChooserNextRegion = 100,     // ">>>"; "Return To Choices" in the detail view
};

struct ChooserState {
  uint8_t boardSelected = 0;  // 1 while a board's detail view is open
};

extern ChooserState chooser;

// One frame of the chooser: draws it and handles at most one tap.
void ChooserFrame();
