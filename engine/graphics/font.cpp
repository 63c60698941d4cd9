#include "engine/graphics/font.h"

#include "engine/graphics/blit.h"
#include "engine/graphics/pictures.h"

FontTable fontTable;

namespace {

constexpr uint8_t LetterA = 65;  // a character without a glyph advances half its width
constexpr uint8_t LetterE = 101;  // the shadow's depth comes from its width

Font* CurrentFont() {
  if (!fontTable.created || fontTable.currentFont >= fontTable.fontCount) return nullptr;
  return &fontTable.fonts[fontTable.currentFont];
}

// The glyph index of a character, or -1 when it has none. Characters past the
// last one cut have empty slots and advances never set: they have no glyph.
int32_t GlyphIndex(const Font& font, uint8_t c) {
  int32_t index = int32_t(c) - font.firstChar;
  if (index < 0 || index >= font.glyphCount) return -1;
  if (font.firstSlot + uint32_t(index) >= pictureTable.slotCount) return -1;
  return index;
}

uint16_t Advance(const Font& font, uint8_t c, uint32_t style) {
  if (style & StyleFixed) return font.fixedAdvance;
  int32_t index = GlyphIndex(font, c);
  if (index >= 0) return font.advance[index];
  int32_t a = GlyphIndex(font, LetterA);
  return a >= 0 ? static_cast<uint16_t>(font.advance[a] >> 1) : 0;
}

uint32_t ModeOfStyle(uint32_t style) {
  if (style & StyleShade) return BlitShade;
  if (style & StyleSilhouette) return BlitSilhouette;
  if (style & StyleTint) return BlitTint;
  if (style & StyleBlend) return BlitBlend;
  return BlitKeyed;
}

}  // namespace

void CreateFontTable() {
  fontTable = FontTable();
  fontTable.created = true;
  fontTable.fontCount = MaxFonts;
  if (fontTable.fontCount * FontSlots > pictureTable.slotCount) {
    fontTable.fontCount = pictureTable.slotCount / FontSlots;
  }
}

void DestroyFontTable() { fontTable = FontTable(); }

void BuildFont(uint32_t sheet, uint16_t x0, uint16_t y0, uint16_t cw, uint16_t ch, uint8_t perRow,
               uint8_t first, uint8_t last) {
  Font* font = CurrentFont();
  if (!font || !PictureValid(sheet) || last < first) return;
  font->loaded = false;
  font->glyphCount = static_cast<uint16_t>(last - first + 1);
  font->firstSlot = pictureTable.slotCount - FontSlots * (fontTable.currentFont + 1);
  font->firstChar = first;
  font->fixedAdvance = static_cast<uint16_t>(cw - 2);
  uint32_t target = GetDrawTarget();
  uint32_t column = 0, row = 0;
  for (uint32_t i = 0; i < font->glyphCount; ++i) {
    uint32_t slot = font->firstSlot + i;
    GrabPicture(slot, sheet, static_cast<uint16_t>(x0 + column * cw), static_cast<uint16_t>(y0 + row * ch), cw,
                ch, false);
    font->advance[i] = static_cast<uint16_t>(PictureWidth(slot) + 1);
    if (++column == perRow) column = 0, ++row;
  }
  font->loaded = true;
  SetDrawTarget(target);
}

bool FontHasGlyph(uint8_t c) {
  const Font* font = CurrentFont();
  return font && font->loaded && GlyphIndex(*font, c) >= 0;
}

uint16_t StringWidth(const char* text, uint32_t style) {
  const Font* font = CurrentFont();
  if (!font || !font->loaded || !text) return 0;
  uint16_t width = 0;
  for (const char* p = text; *p; ++p) width = static_cast<uint16_t>(width + Advance(*font, uint8_t(*p), style));
  return width;
}

void DrawString(uint16_t x, uint16_t y, const char* text, uint32_t style, uint16_t k, int16_t alpha) {
  const Font* font = CurrentFont();
  if (!font || !font->loaded || !text || !*text) return;
  // x stays unsigned 16-bit: a glyph that would start left of 0 lands far to
  // the right and is clipped away, and later glyphs come back to their places.
  if (style & StyleCentre) x = static_cast<uint16_t>(x - StringWidth(text, style) / 2);
  const uint32_t mode = ModeOfStyle(style);
  int32_t e = GlyphIndex(*font, LetterE);
  const int32_t depth = ((e >= 0 ? font->advance[e] : 0) >> 3) + 1;
  for (const char* p = text; *p; ++p) {
    uint8_t c = uint8_t(*p);
    int32_t index = GlyphIndex(*font, c);
    if (index >= 0) {
      uint32_t glyph = font->firstSlot + uint32_t(index);
      if (style & StyleShadow) {
        // Deepest layer first; each keeps 44/64 of what lies beneath.
        for (int32_t j = depth; j >= 1; --j) DrawPicture(glyph, x + j, y + j, BlitShade, ColourBlack, 70);
      }
      DrawPicture(glyph, x, y, mode, k, alpha);
    }
    x = static_cast<uint16_t>(x + Advance(*font, c, style));
  }
}
