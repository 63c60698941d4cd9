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

// A difficulty page: its heading (centred, with a drop shadow) and where its
// previews stand. Three previews a row; the hard page fits a fourth row by
// closing the gaps.
struct ChooserPage {
  const char* heading;
  uint16_t firstBoard;
  uint16_t rows;
  int16_t firstRowY;
  int16_t rowGap;
};

inline constexpr ChooserPage ChooserPages[3] = {
    {"Easy Boards", 0, 3, 52, 16},
    {"Medium Boards", 9, 3, 52, 16},
    {"Hard Boards", 18, 4, 32, 4},
};

// A button's text is drawn with a drop shadow from (x, y); its region lies
// under the text.
struct ChooserButton {
  int32_t region;
  int16_t x, y;
  uint16_t height;
  const char* text;
};

inline constexpr ChooserButton PreviousPageButton{ChooserPreviousRegion, 40, 16, 13, "<<<"};
inline constexpr ChooserButton NextPageButton{ChooserNextRegion, 170, 16, 13, ">>>"};
inline constexpr ChooserButton PlayBoardButton{ChooserPreviousRegion, 70, 250, 12, "Play This Board"};
inline constexpr ChooserButton ReturnButton{ChooserNextRegion, 62, 263, 12, "Return To Choices"};

// The centred lines at the top and, with no board under the stylus, at the
// bottom.
inline constexpr const char* ChooserTitleText = "Choose A Playing Board";
inline constexpr const char* ChooserHintText = "Please Choose A Playing Board";

struct ChooserState {
  uint8_t boardSelected = 0;  // 1 while a board's detail view is open
};

extern ChooserState chooser;

// As at program start: the boards on show, none opened.
void ResetChooser();

// One frame of the chooser: draws it and handles at most one tap.
void ChooserFrame();
