#include "engine/graphics/font.h"

#include <algorithm>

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

// What a line needs of the font, looked up once for all its characters.
struct LineMetrics {
  const Font& font;
  uint32_t style;
  uint32_t glyphs;      // the characters from the first that have a glyph (their slots exist)
  uint16_t noGlyph;     // the advance of a character without one: half that of A
  int32_t Index(uint8_t c) const {
    const uint32_t index = uint32_t(c) - font.firstChar;
    return index < glyphs ? int32_t(index) : -1;
  }
  uint16_t Advance(int32_t index) const {
    if (style & StyleFixed) return font.fixedAdvance;
    return index >= 0 ? font.advance[index] : noGlyph;
  }
};

LineMetrics MetricsOf(const Font& font, uint32_t style) {
  const uint32_t slots = pictureTable.slotCount > font.firstSlot ? pictureTable.slotCount - font.firstSlot : 0;
  const int32_t a = GlyphIndex(font, LetterA);
  return LineMetrics{font, style, std::min<uint32_t>(font.glyphCount, slots),
                     a >= 0 ? static_cast<uint16_t>(font.advance[a] >> 1) : uint16_t(0)};
}

// The glyphs of a line, drawn a batch at a time: first the shadow layers of
// the batch, deepest first for each glyph, then the glyphs, each list in one
// call. Shadow layers all shade alike, so their order among themselves does
// not change what they make; a glyph's shadow that would fall on an earlier
// glyph of the batch, though, must be drawn after that glyph, as it is when
// the text goes glyph by glyph: the batch so far is drawn first.
constexpr uint32_t BatchGlyphs = 32;
constexpr uint32_t BatchShadows = 64;

struct GlyphBatch {
  PreparedBlit glyphBlit;
  PreparedBlit shadowBlit;
  PicturePlacement glyphs[BatchGlyphs];
  PicturePlacement shadows[BatchShadows];
  uint32_t glyphCount = 0;
  uint32_t shadowCount = 0;
  int32_t inkRight = 0;  // where the batch's glyphs end on the target, at the right
};

void DrawBatch(GlyphBatch& batch) {
  DrawPreparedList(batch.shadowBlit, batch.shadows, batch.shadowCount);
  DrawPreparedList(batch.glyphBlit, batch.glyphs, batch.glyphCount);
  batch.glyphCount = batch.shadowCount = 0;
}

void AddGlyph(GlyphBatch& batch, uint32_t glyph, int32_t x, int32_t y, int32_t depth) {
  if (!PictureValid(glyph)) return;  // an empty slot draws nothing
  const Picture& pic = pictureTable.slots[glyph];
  const int32_t left = x - pic.originX;  // the glyph's first column on the target
  if (uint32_t(depth) > BatchShadows) {
    // Too deep a shadow for a batch: this glyph alone, layer by layer.
    DrawBatch(batch);
    for (int32_t j = depth; j >= 1; --j) {
      const PicturePlacement layer{glyph, x + j, y + j};
      DrawPreparedList(batch.shadowBlit, &layer, 1);
    }
    const PicturePlacement at{glyph, x, y};
    DrawPreparedList(batch.glyphBlit, &at, 1);
    return;
  }
  if (batch.glyphCount == BatchGlyphs || batch.shadowCount + uint32_t(depth) > BatchShadows ||
      (depth > 0 && batch.glyphCount > 0 && left + 1 < batch.inkRight)) {
    DrawBatch(batch);
  }
  for (int32_t j = depth; j >= 1; --j) batch.shadows[batch.shadowCount++] = PicturePlacement{glyph, x + j, y + j};
  batch.glyphs[batch.glyphCount++] = PicturePlacement{glyph, x, y};
  const int32_t right = left + pic.width;
  batch.inkRight = batch.glyphCount == 1 ? right : std::max(batch.inkRight, right);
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
  const TextDrawHook hook = fontTable.drawHook;
  fontTable = FontTable();
  fontTable.drawHook = hook;
  fontTable.created = true;
  fontTable.fontCount = MaxFonts;
  if (fontTable.fontCount * FontSlots > pictureTable.slotCount) {
    fontTable.fontCount = pictureTable.slotCount / FontSlots;
  }
}

void DestroyFontTable() {
  const TextDrawHook hook = fontTable.drawHook;
  fontTable = FontTable();
  fontTable.drawHook = hook;
}

void SetTextDrawHook(TextDrawHook hook) { fontTable.drawHook = hook; }

void BuildFont(uint32_t sheet, uint16_t x0, uint16_t y0, uint16_t cw, uint16_t ch, uint8_t perRow,
               uint8_t first, uint8_t last) {
  Font* font = CurrentFont();
  if (!font || !PictureValid(sheet) || last < first) return;
  font->loaded = false;
  font->glyphCount = static_cast<uint16_t>(last - first + 1);
  font->firstSlot = pictureTable.slotCount - FontSlots * (fontTable.currentFont + 1);
  font->firstChar = first;
  font->fixedAdvance = static_cast<uint16_t>(cw - 2);
  font->lineHeight = ch;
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
  const LineMetrics line = MetricsOf(*font, style);
  uint16_t width = 0;
  for (const char* p = text; *p; ++p) width = static_cast<uint16_t>(width + line.Advance(line.Index(uint8_t(*p))));
  return width;
}

void DrawString(uint16_t x, uint16_t y, const char* text, uint32_t style, uint16_t k, int16_t alpha) {
  const Font* font = CurrentFont();
  if (!font || !font->loaded || !text || !*text) return;
  // Measured only where something needs it: a centred line, or the hook.
  const uint16_t width = (style & StyleCentre) || fontTable.drawHook ? StringWidth(text, style) : 0;
  // x stays unsigned 16-bit: a glyph that would start left of 0 lands far to
  // the right and is clipped away, and later glyphs come back to their places.
  if (style & StyleCentre) x = static_cast<uint16_t>(x - width / 2);
  if (fontTable.drawHook)
    fontTable.drawHook(static_cast<uint16_t>(x + width / 2), static_cast<uint16_t>(y + font->lineHeight / 2), text,
                       ModeOfStyle(style), alpha);
  const LineMetrics line = MetricsOf(*font, style);
  const int32_t e = line.Index(LetterE);
  const int32_t depth = (style & StyleShadow) ? ((e >= 0 ? font->advance[e] : 0) >> 3) + 1 : 0;
  // Text drawn into one of the font's own glyphs goes glyph by glyph.
  const uint32_t target = GetDrawTarget();
  const bool oneByOne = target >= font->firstSlot && target < font->firstSlot + font->glyphCount;
  GlyphBatch batch;
  batch.glyphBlit = PrepareBlit(ModeOfStyle(style), k, alpha);
  batch.shadowBlit = PrepareBlit(BlitShade, ColourBlack, 70);  // each layer keeps 44/64 of what lies beneath
  for (const char* p = text; *p; ++p) {
    const int32_t index = line.Index(uint8_t(*p));
    if (index >= 0) {
      AddGlyph(batch, font->firstSlot + uint32_t(index), x, y, depth);
      if (oneByOne) DrawBatch(batch);
    }
    x = static_cast<uint16_t>(x + line.Advance(index));
  }
  DrawBatch(batch);
}
