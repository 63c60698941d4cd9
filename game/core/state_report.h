// The game's state as one JSON object, for scripts that drive the program:
// the screen, the game's board, deal and tile set, its score and clock, the
// selection, every free tile with the centre of its touch region, and the
// lines of text the last frame showed.
#pragma once

#include <cstdint>

constexpr uint32_t FrameTextCount = 64;     // more in one frame are left out
constexpr uint32_t FrameTextCapacity = 81;  // 80 characters and the terminator

struct FrameText {
  uint16_t x = 0, y = 0;  // the centre of the line as drawn
  uint8_t faint = 0;      // blended with what lies beneath
  char text[FrameTextCapacity] = {};
};

// The texts of the frame being drawn, or, between frames, of the last one.
struct FrameTexts {
  FrameText texts[FrameTextCount];
  uint32_t count = 0;
};

extern FrameTexts frameTexts;

// The font's text hook (engine/graphics/font.h): notes a line that shows.
void NoteFrameText(uint16_t x, uint16_t y, const char* text, uint32_t mode, int16_t alpha);
// Called as a frame begins: its texts replace the last frame's.
void StartFrameTexts();

// Writes the object, zero-terminated, into out; returns its length, or 0 when
// capacity is too small for it.
uint32_t DescribeGameState(char* out, uint32_t capacity);

// Enough for the largest report: a full frame of texts whose every byte is
// written as a six-character escape (64 x 80 x 6 = 30,720 bytes with their
// fields), every tile of a board free, and the rest.
constexpr uint32_t StateReportCapacity = 65536;
