#include "engine/graphics/font.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/blit.h"
#include "engine/graphics/pictures.h"

namespace {

constexpr uint32_t Sheet = 1, Target = 2;
constexpr uint16_t Ink = 0x1234;
constexpr int TW = 240, TH = 60;

// A sheet laid out like the game's: 12 x 15 cells from (1, 1), 16 a row,
// characters 33 to 126. Ink blocks start 2 pixels into a cell and 3 down.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pictureTable = PictureTable();
    ASSERT_TRUE(CreatePictureTable(300));
    CreateFontTable();
    SetPixelFormat(Rgb565);
    SetColourKey(MakeColour(132, 0, 173));
    ASSERT_TRUE(CreatePicture(Sheet, 1 + 16 * 12, 1 + 6 * 15, 16));
    FillPicture(Sheet, GetColourKey(), 0);
    ASSERT_TRUE(CreatePicture(Target, TW, TH, 16));
    FillPicture(Target, ColourWhite, 0);
    SetDrawTarget(Target);
  }
  void TearDown() override {
    DestroyFontTable();
    ReleaseAllPictures();
  }

  void InkCell(char c, int width) {
    int index = c - 33, cellX = 1 + (index % 16) * 12, cellY = 1 + (index / 16) * 15;
    for (int y = 3; y < 10; ++y)
      for (int x = 2; x < 2 + width; ++x) PicturePixels(Sheet)[(cellY + y) * PictureWidth(Sheet) + cellX + x] = Ink;
  }
  void Build() {
    InkCell('A', 8);   // advance 9: characters without a glyph advance 4
    InkCell('e', 10);  // advance 11: shadows are (11 >> 3) + 1 = 2 deep
    InkCell('B', 1);   // one column of ink keeps a width of 2: advance 3
    BuildFont(Sheet, 1, 1, 12, 15, 16, 33, 126);            // 'C' stays empty: advance 2
  }
  uint16_t At(int x, int y) { return PicturePixels(Target)[y * TW + x]; }
  std::vector<uint16_t> Snapshot() { return {PicturePixels(Target), PicturePixels(Target) + TW * TH}; }
};

TEST_F(FontTest, NothingBeforeTheFontIsBuilt) {
  EXPECT_EQ(StringWidth("ABC", 0), 0);
  std::vector<uint16_t> before = Snapshot();
  DrawString(10, 10, "ABC", 0, ColourBlack, 50);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(FontTest, Widths) {
  Build();
  EXPECT_EQ(fontTable.fonts[0].firstSlot, 300u - 256u);
  struct Case {
    const char* text;
    uint32_t style;
    uint16_t width;
  };
  const Case cases[] = {
      {"A", 0, 9}, {"e", 0, 11}, {"B", 0, 3}, {"C", 0, 2}, {"AB", 0, 12},
      {"  ", 0, 8},        // twice half the advance of A
      {"\x01", 0, 4},      // below the first character
      {"\xC8", 0, 4},      // above the last: no glyph either
      {"AB C", StyleFixed, 40},
      {"", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StringWidth(c.text, c.style), c.width) << '"' << c.text << '"';
}

TEST_F(FontTest, GlyphsLandWhereTheyStoodInTheirCells) {
  Build();
  DrawString(20, 30, "AB", 0, ColourBlack, 50);
  EXPECT_EQ(At(22, 33), Ink);
  EXPECT_EQ(At(29, 39), Ink);
  EXPECT_EQ(At(21, 33), ColourWhite);
  EXPECT_EQ(At(30, 33), ColourWhite);
  EXPECT_EQ(At(29 + 2, 33), Ink);  // B, one advance of 9 further
  EXPECT_EQ(At(29 + 3, 33), ColourWhite);
  // Characters without a glyph, or past the last one, draw nothing.
  std::vector<uint16_t> before = Snapshot();
  DrawString(60, 30, " C\x01\xC8", 0, ColourBlack, 50);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(FontTest, CentredLine) {
  Build();
  DrawString(120, 30, "AA", StyleCentre, ColourBlack, 50);  // width 18: starts at 111
  EXPECT_EQ(At(112, 33), ColourWhite);
  EXPECT_EQ(At(113, 33), Ink);
  EXPECT_EQ(At(129, 33), Ink);
  EXPECT_EQ(At(130, 33), ColourWhite);
}

TEST_F(FontTest, TheHookIsToldTheMiddleOfTheLinesBoxCentredOrNot) {
  Build();
  struct Told {
    uint16_t x, y;
  };
  static std::vector<Told> told;
  told.clear();
  SetTextDrawHook([](uint16_t x, uint16_t y, const char*, uint32_t, int16_t) { told.push_back({x, y}); });
  // "AAB" is 9 + 9 + 3 = 21 wide; a cell is 15 high.
  DrawString(120, 20, "AAB", StyleCentre, ColourBlack, 50);
  DrawString(40, 30, "AAB", StyleShadow, ColourBlack, 50);
  SetTextDrawHook(nullptr);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0].x, 120);
  EXPECT_EQ(told[0].y, 20 + 7);
  EXPECT_EQ(told[1].x, 40 + 21 / 2);
  EXPECT_EQ(told[1].y, 30 + 7);
}

TEST_F(FontTest, ShadowDepthComesFromTheLetterE) {
  Build();
  DrawString(20, 30, "A", StyleShadow, ColourBlack, 50);
  const uint16_t once = MakeColour(170, 173, 170);   // white keeping 44/64
  const uint16_t twice = MakeColour(115, 118, 115);  // and again
  EXPECT_EQ(At(29, 39), Ink);      // the glyph on top of its shadow
  EXPECT_EQ(At(30, 40), twice);    // under both layers
  EXPECT_EQ(At(31, 41), once);     // the deepest layer only
  EXPECT_EQ(At(32, 42), ColourWhite);
  EXPECT_EQ(At(22, 42), ColourWhite);
  EXPECT_EQ(At(24, 41), once);
}

// Text is drawn glyph by glyph: for each character its shadow layers,
// deepest first, then the glyph, then the advance. Whatever DrawString does
// to draw faster, the screen must come out the same, here on a font whose
// glyphs stand at different places in their cells, so that a shadow can fall
// on the glyph before it, and on lines long enough to be drawn in parts.
TEST_F(FontTest, LinesComeOutAsDrawnGlyphByGlyph) {
  const struct {
    char c;
    int left, width;
  } inks[] = {{'A', 2, 8}, {'e', 0, 10}, {'i', 7, 2}, {'l', 1, 3}, {'W', 0, 11}, {'m', 5, 6}};
  for (auto ink : inks) {
    int index = ink.c - 33, cellX = 1 + (index % 16) * 12, cellY = 1 + (index / 16) * 15;
    for (int y = 3; y < 10; ++y)
      for (int x = ink.left; x < ink.left + ink.width; ++x)
        PicturePixels(Sheet)[(cellY + y) * PictureWidth(Sheet) + cellX + x] = uint16_t(Ink + 97 * x + 13 * y);
  }
  BuildFont(Sheet, 1, 1, 12, 15, 16, 33, 126);
  const Font& font = fontTable.fonts[0];
  auto glyphByGlyph = [&](uint16_t x, uint16_t y, const char* text, uint32_t style, uint16_t k, int16_t alpha,
                          uint32_t mode) {
    const int depth = (font.advance['e' - 33] >> 3) + 1;
    for (const char* p = text; *p; ++p) {
      const int index = uint8_t(*p) - 33;
      if (index >= 0 && index < font.glyphCount) {
        const uint32_t glyph = font.firstSlot + uint32_t(index);
        if (style & StyleShadow)
          for (int j = depth; j >= 1; --j) DrawPicture(glyph, x + j, y + j, BlitShade, ColourBlack, 70);
        DrawPicture(glyph, x, y, mode, k, alpha);
      }
      x = uint16_t(x + (index >= 0 && index < font.glyphCount ? font.advance[index] : font.advance['A' - 33] >> 1));
    }
  };
  const struct {
    uint16_t x;
    const char* text;
    uint32_t style, mode;
    int16_t alpha;
  } cases[] = {
      {4, "iWlime Alm iiWWmm", StyleShadow, BlitKeyed, 50},
      {4, "WmiAel lmWe iAm", StyleShadow | StyleBlend, BlitBlend, 30},
      {4, "mi mi mi mi mi mi mi mi mi mi mi mi mi mi mi mi mi mi mi mi", StyleShadow | StyleTint, BlitTint, 80},
      {65530, "AeiWlm", StyleShadow | StyleShade, BlitShade, 40},  // starts left of 0, by wrapping round
      {4, "lmWie lmWie lmWie lmWie lmWie lmWie lmWie", StyleBlend, BlitBlend, 70},
  };
  for (const auto& c : cases) {
    auto paint = [&] {
      for (int i = 0; i < TW * TH; ++i) PicturePixels(Target)[i] = uint16_t(0x2965 * (i % TW) + 0x0C63 * (i / TW));
    };
    paint();
    glyphByGlyph(c.x, 30, c.text, c.style, ColourRed, c.alpha, c.mode);
    std::vector<uint16_t> expected = Snapshot();
    paint();
    DrawString(c.x, 30, c.text, c.style, ColourRed, c.alpha);
    EXPECT_EQ(Snapshot(), expected) << '"' << c.text << '"';
  }
}

TEST_F(FontTest, GlyphsStartingLeftOfZeroAreLost) {
  Build();
  // Width 36 centred on 5: glyphs at -13, -4, 5 and 14.
  DrawString(5, 30, "AAAA", StyleCentre, ColourBlack, 50);
  for (int x = 0; x < 7; ++x) EXPECT_EQ(At(x, 33), ColourWhite) << x;
  EXPECT_EQ(At(7, 33), Ink);
  EXPECT_EQ(At(16, 33), Ink);
  EXPECT_EQ(At(24, 33), ColourWhite);
}

TEST_F(FontTest, TheHighestModeBitWins) {
  Build();
  struct Case {
    uint32_t style;
    uint16_t expected;
  };
  const Case cases[] = {
      {StyleSilhouette, ColourRed},
      {StyleSilhouette | StyleBlend | StyleTint, ColourRed},
      {StyleShade | StyleSilhouette, HalfMix(ColourWhite, ColourRed)},
      {StyleTint, HalfMix(Ink, ColourRed)},
      {StyleBlend, HalfMix(ColourWhite, Ink)},
      {0, Ink},
  };
  for (const Case& c : cases) {
    FillPicture(Target, ColourWhite, 0);
    DrawString(20, 30, "A", c.style, ColourRed, 50);
    EXPECT_EQ(At(22, 33), c.expected) << "style " << c.style;
  }
}

}  // namespace
