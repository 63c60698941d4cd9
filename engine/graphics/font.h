// The bitmap font: glyph pictures cut from a sheet into the last 256 picture
// slots, and single lines of text drawn and measured with them.
#pragma once

#include <cstdint>

constexpr uint32_t FontSlots = 256;  // glyph slots of one font, at the end of the table
constexpr uint32_t MaxFonts = 1;

// Style bits of DrawString and StringWidth. Of the mode bits the highest wins;
// without any, glyphs are drawn keyed.
enum : uint32_t {
  StyleCentre = 1,       // the line is centred on x
  StyleFixed = 2,        // every character advances by the fixed advance
  StyleShadow = 4,       // a drop shadow under every glyph
  StyleBlend = 8,
  StyleTint = 16,
  StyleSilhouette = 32,
  StyleShade = 64,
};

struct Font {
  uint32_t firstSlot = 0;   // picture slot of the first glyph
  uint16_t glyphCount = 0;
  uint8_t firstChar = 0;
  uint16_t advance[FontSlots] = {};  // per glyph: its picture's width + 1
  uint16_t fixedAdvance = 0;
  uint16_t lineHeight = 0;  // a cell of the sheet: each glyph's place from the line's top
  bool loaded = false;
};

// Told of every line of text before it is drawn: where (the centre of the
// line's box, whether it is drawn centred or from its left edge), what, the
// blit mode its style picks and the alpha. A runner that describes what the
// screen shows sets it; none by default.
using TextDrawHook = void (*)(uint16_t x, uint16_t y, const char* text, uint32_t mode, int16_t alpha);

struct FontTable {
  bool created = false;
  uint32_t fontCount = 0;
  uint32_t currentFont = 0;
  Font fonts[MaxFonts];
  TextDrawHook drawHook = nullptr;  // kept when the table is made or destroyed
};

extern FontTable fontTable;

// One font, fewer when the picture table has fewer than 256 slots per font.
void CreateFontTable();
void DestroyFontTable();

void BuildFont(uint32_t sheet, uint16_t x, uint16_t y, uint16_t cellWidth, uint16_t cellHeight,
               uint8_t cellsPerRow, uint8_t firstChar, uint8_t lastChar);
void DrawString(uint16_t x, uint16_t y, const char* text, uint32_t style, uint16_t colour, int16_t alpha);
uint16_t StringWidth(const char* text, uint32_t style);
void SetTextDrawHook(TextDrawHook hook);
// Whether the current font has a glyph for the character (the space has none).
bool FontHasGlyph(uint8_t c);
