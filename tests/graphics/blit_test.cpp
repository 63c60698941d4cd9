#include "engine/graphics/blit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/pictures.h"

namespace {

constexpr uint32_t Target = 1, Source = 2;
constexpr int TW = 20, TH = 16;  // the target's size
constexpr uint16_t Background = 0x0841;

// Each layout, and on x86-64 with the loops built for the baseline and for
// AVX2 (where the processor has it): both must draw the same.
struct BlitCase {
  PixelFormat format;
  bool avx2;
};

class BlitTest : public ::testing::TestWithParam<BlitCase> {
 protected:
  void SetUp() override {
#if VEMRA_BLIT_AVX2
    if (GetParam().avx2 && !__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
    blitState.probed = true;
    blitState.avx2 = GetParam().avx2;
#else
    if (GetParam().avx2) GTEST_SKIP() << "one build of the loops only";
#endif
    pictureTable = PictureTable();
    ASSERT_TRUE(CreatePictureTable(8));
    SetPixelFormat(GetParam().format);
    SetColourKey(MakeColour(132, 0, 173));
    ASSERT_TRUE(CreatePicture(Target, TW, TH, 16));
    FillPicture(Target, Background, 0);
    SetDrawTarget(Target);
  }
  void TearDown() override {
    ReleaseAllPictures();
#if VEMRA_BLIT_AVX2
    blitState = BlitState();
#endif
  }

  uint16_t* Pixels() { return PicturePixels(Target); }
  uint16_t At(int x, int y) { return Pixels()[y * TW + x]; }
  std::vector<uint16_t> Snapshot() { return {Pixels(), Pixels() + TW * TH}; }
  // Gives every target pixel its own value.
  template <typename Value>
  void Paint(Value value) {
    for (int y = 0; y < TH; ++y)
      for (int x = 0; x < TW; ++x) Pixels()[y * TW + x] = value(x, y);
  }

  // A w x h source whose pixel (x, y) is Value(x, y), keyed where key says so.
  void MakeSource(int w, int h, bool (*key)(int, int) = nullptr) {
    ASSERT_TRUE(CreatePicture(Source, uint16_t(w), uint16_t(h), 16));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) PicturePixels(Source)[y * w + x] = key && key(x, y) ? GetColourKey() : Value(x, y);
  }
  static uint16_t Value(int x, int y) { return uint16_t(0x1000 + y * 64 + x); }

  // The target after a keyed draw at (dx, dy), pixel by pixel with bounds checks.
  std::vector<uint16_t> ExpectedKeyed(int dx, int dy) {
    std::vector<uint16_t> expected = Snapshot();
    const Picture& s = *PictureRecord(Source);
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        int tx = dx + x, ty = dy + y;
        uint16_t p = s.pixels[y * s.width + x];
        if (tx >= 0 && ty >= 0 && tx < TW && ty < TH && p != GetColourKey()) expected[ty * TW + tx] = p;
      }
    return expected;
  }
};

bool Checkered(int x, int y) { return (x + y) % 3 == 0; }

TEST_P(BlitTest, ClipsOnEverySide) {
  // Positions crossing each edge and corner, inside, and wholly outside.
  const std::pair<int, int> positions[] = {{-3, 4}, {17, 4}, {5, -2}, {5, 14}, {-3, -3}, {17, 13}, {6, 6},
                                           {-5, 4}, {20, 4}, {5, -4}, {5, 16}, {-40, -40}, {1000, 3}};
  MakeSource(5, 4, Checkered);
  for (auto [x, y] : positions) {
    FillPicture(Target, Background, 0);
    std::vector<uint16_t> expected = ExpectedKeyed(x, y);
    DrawPicture(Source, x, y, BlitKeyed, 0, 50);
    EXPECT_EQ(Snapshot(), expected) << "at " << x << "," << y;
  }
}

TEST_P(BlitTest, OriginShiftsThePicture) {
  MakeSource(10, 10);
  PictureRecord(Source)->originX = 5;
  PictureRecord(Source)->originY = 5;
  std::vector<uint16_t> expected = ExpectedKeyed(-5, -5);
  DrawPicture(Source, 0, 0, BlitOpaque, 0, 50);
  EXPECT_EQ(Snapshot(), expected);
  EXPECT_EQ(At(0, 0), Value(5, 5));
  EXPECT_EQ(At(5, 0), Background);
}

TEST_P(BlitTest, EightWideKeyedRowsMatchThePixelRule) {
  for (int w : {8, 16, 7}) {
    MakeSource(w, 3, Checkered);
    FillPicture(Target, Background, 0);
    std::vector<uint16_t> expected = ExpectedKeyed(2, 1);
    DrawPicture(Source, 2, 1, BlitKeyed, 0, 0);
    EXPECT_EQ(Snapshot(), expected) << "width " << w;
  }
}

TEST_P(BlitTest, OpaqueAndSilhouette) {
  MakeSource(8, 2, Checkered);
  DrawPicture(Source, 0, 0, BlitOpaque, 0, 50);
  EXPECT_EQ(At(0, 0), GetColourKey());  // key pixels too
  EXPECT_EQ(At(1, 0), Value(1, 0));
  for (int w : {8, 5}) {
    MakeSource(w, 2, Checkered);
    FillPicture(Target, Background, 0);
    DrawPicture(Source, 0, 0, BlitSilhouette, 0xABCD, 50);
    for (int x = 0; x < w; ++x) EXPECT_EQ(At(x, 1), Checkered(x, 1) ? Background : 0xABCD) << w << " " << x;
    EXPECT_EQ(At(w, 1), Background);
  }
}

// One pixel s drawn over d, in each mixing mode and at each alpha.
struct MixCase {
  uint32_t mode;
  int16_t alpha;
  uint8_t s[3], d[3], k[3];
  uint8_t expected565[3], expected555[3];
  bool unchanged;  // the destination must stay as it was
};

TEST_P(BlitTest, MixingArithmetic) {
  const MixCase cases[] = {
      // White over black at 50: the carry-free half of white.
      {BlitBlend, 50, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {120, 124, 120}, {120, 120, 120}, false},
      // Black shading white at 25 (a = 16): 248 * 16 >> 6 = 62, green 252 * 16 >> 6 = 63.
      {BlitShade, 25, {1, 2, 3}, {255, 255, 255}, {0, 0, 0}, {62, 63, 62}, {62, 62, 62}, false},
      // Tint of white towards black at 25: the source keeps 48/64.
      {BlitTint, 25, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {186, 189, 186}, {186, 186, 186}, false},
      // Blend at 75 (a = 48): 3/4 of the destination.
      {BlitBlend, 75, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {186, 189, 186}, {186, 186, 186}, false},
      // Shade with a coloured k at 60 (a = 38): red (200 * 38 + 40 * 26) >> 6 = 135.
      {BlitShade, 60, {9, 9, 9}, {200, 100, 40}, {40, 200, 100}, {128, 140, 56}, {128, 136, 56}, false},
      // Extremes.
      {BlitBlend, 2, {255, 0, 0}, {0, 0, 0}, {0, 0, 0}, {248, 0, 0}, {248, 0, 0}, false},
      {BlitBlend, 98, {255, 0, 0}, {0, 0, 0}, {0, 0, 0}, {}, {}, true},
      {BlitShade, 1, {255, 0, 0}, {0, 0, 0}, {0, 0, 255}, {0, 0, 248}, {0, 0, 248}, false},
      {BlitShade, 100, {255, 0, 0}, {0, 0, 0}, {0, 0, 255}, {}, {}, true},
      {BlitTint, 99, {255, 0, 0}, {0, 0, 0}, {0, 255, 0}, {0, 252, 0}, {0, 248, 0}, false},
      {BlitTint, 0, {255, 0, 0}, {0, 0, 0}, {0, 255, 0}, {248, 0, 0}, {248, 0, 0}, false},
      // A destination already equal to the source stays, even at half and half.
      {BlitBlend, 50, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {}, {}, true},
      {3, 50, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {}, {}, true},  // no such mode
  };
  ASSERT_TRUE(CreatePicture(Source, 1, 1, 16));
  for (const MixCase& c : cases) {
    uint16_t d = MakeColour(c.d[0], c.d[1], c.d[2]);
    Pixels()[0] = d;
    PicturePixels(Source)[0] = MakeColour(c.s[0], c.s[1], c.s[2]);
    DrawPicture(Source, 0, 0, c.mode, MakeColour(c.k[0], c.k[1], c.k[2]), c.alpha);
    const uint8_t* e = GetParam().format == Rgb565 ? c.expected565 : c.expected555;
    uint16_t expected = c.unchanged ? d : MakeColour(e[0], e[1], e[2]);
    EXPECT_EQ(At(0, 0), expected) << "mode " << c.mode << " alpha " << c.alpha;
  }
  if (GetParam().format == Rgb565) {
    Pixels()[0] = 0;
    PicturePixels(Source)[0] = 0xFFFF;
    DrawPicture(Source, 0, 0, BlitBlend, 0, 50);
    EXPECT_EQ(At(0, 0), 0x7BEF);
  }
}

TEST_P(BlitTest, MixingModesLeaveKeyPixelsAlone) {
  MakeSource(6, 1, Checkered);
  for (uint32_t mode : {BlitShade, BlitBlend, BlitTint}) {
    for (int16_t alpha : {int16_t(50), int16_t(30)}) {
      FillPicture(Target, Background, 0);
      DrawPicture(Source, 0, 0, mode, 0xFFFF, alpha);
      EXPECT_EQ(At(0, 0), Background);
      EXPECT_EQ(At(3, 0), Background);
      EXPECT_NE(At(1, 0), Background);
    }
  }
}

// Rows go eight pixels at a time, and what is left as eight more with the
// lanes past the row closed: at every width, and where rows end at the
// target's right edge and bottom, every pixel must come out as it does when
// it is drawn alone, and nothing outside the picture may change.
TEST_P(BlitTest, EveryWidthMatchesPixelByPixel) {
  const std::pair<uint32_t, int16_t> modes[] = {{BlitKeyed, 50}, {BlitOpaque, 50}, {BlitSilhouette, 50},
                                                {BlitShade, 50}, {BlitShade, 30},  {BlitBlend, 50},
                                                {BlitBlend, 70}, {BlitTint, 50},   {BlitTint, 20}};
  constexpr uint32_t Single = 3;
  ASSERT_TRUE(CreatePicture(Single, 1, 1, 16));
  auto beneath = [](int x, int y) { return uint16_t(0x2965 * (x + 3) + 0x0C63 * y); };
  for (int w = 1; w <= 26; ++w) {
    // Keyed pixels, pixels equal to what lies beneath, and pixels of every channel's extremes.
    MakeSource(w, 3, Checkered);  // rows in a pair and one alone
    for (int x = 0; x < w; ++x) {
      uint16_t& p = PicturePixels(Source)[w + x];
      p = x % 4 == 1 ? beneath(x, 1) : x % 4 == 2 ? uint16_t(0xFFFF - x) : p;
    }
    // At the top left, ending on the right edge and the bottom row, and cut on the left.
    const std::pair<int, int> places[] = {{0, 0}, {TW - w, TH - 3}, {-3, 5}};
    for (auto [px, py] : places) {
      for (auto [mode, alpha] : modes) {
        Paint(beneath);
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < w; ++x) {
            PicturePixels(Single)[0] = PicturePixels(Source)[y * w + x];
            DrawPicture(Single, px + x, py + y, mode, 0x7A3C, alpha);
          }
        std::vector<uint16_t> expected = Snapshot();
        Paint(beneath);
        DrawPicture(Source, px, py, mode, 0x7A3C, alpha);
        EXPECT_EQ(Snapshot(), expected) << "mode " << mode << " alpha " << alpha << " width " << w << " at " << px
                                        << "," << py;
      }
    }
  }
}

// Opaque rows go in unrolled steps by their width, and the widest in a
// loop: every width to 80, on a target wide enough for them, copies the
// picture and nothing else.
TEST_P(BlitTest, OpaqueRowsOfEveryWidthCopyThePicture) {
  constexpr uint32_t Wide = 4;
  constexpr int WW = 100, WH = 5;
  ASSERT_TRUE(CreatePicture(Wide, WW, WH, 16));
  SetDrawTarget(Wide);
  for (int w = 1; w <= 80; ++w) {
    MakeSource(w, 3, Checkered);
    for (int i = 0; i < WW * WH; ++i) PicturePixels(Wide)[i] = uint16_t(0x4000 + i);
    std::vector<uint16_t> expected(PicturePixels(Wide), PicturePixels(Wide) + WW * WH);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < w; ++x) expected[(y + 1) * WW + x + 7] = PicturePixels(Source)[y * w + x];
    DrawPicture(Source, 7, 1, BlitOpaque, 0, 50);
    EXPECT_EQ(std::vector<uint16_t>(PicturePixels(Wide), PicturePixels(Wide) + WW * WH), expected) << "width " << w;
  }
}

// The weighted mixes against the arithmetic on channels widened to eight
// bits, (first * w1 + second * w2) >> 6 with w1 + w2 = 64, for every alpha
// that is neither an extreme nor half and half, on rows of sixteen pixels.
TEST_P(BlitTest, WeightedMixesMatchTheEightBitArithmetic) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return uint16_t(seed >> 8);
  };
  const bool is555 = GetParam().format == Rgb555;
  auto channels = [](uint16_t v) { return std::array<uint32_t, 3>{RedOf(v), GreenOf(v), BlueOf(v)}; };
  auto mix = [&](uint16_t first, uint32_t w1, uint16_t second) {
    const auto f = channels(first), s = channels(second);
    uint32_t c[3];
    for (int i = 0; i < 3; ++i) c[i] = (f[i] * w1 + s[i] * (64 - w1)) >> 6;
    return MakeColour(uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]));
  };
  ASSERT_TRUE(CreatePicture(Source, 16, 1, 16));
  for (uint32_t mode : {BlitShade, BlitBlend, BlitTint}) {
    for (int16_t alpha = 3; alpha <= 97; ++alpha) {
      if (alpha >= 48 && alpha <= 52) continue;
      const uint32_t a = uint32_t(alpha) * 64 / 100;
      const uint16_t k = is555 ? uint16_t(next() & 0x7FFF) : next();
      for (int round = 0; round < 4; ++round) {
        for (int x = 0; x < 16; ++x) {
          // Pixels of the 5-5-5 layout keep their top bit clear, as its colours do.
          const uint16_t mask = is555 ? 0x7FFF : 0xFFFF;
          PicturePixels(Source)[x] = uint16_t(next() & mask);
          Pixels()[x] = uint16_t(next() & mask);
        }
        PicturePixels(Source)[3] = GetColourKey();
        Pixels()[5] = PicturePixels(Source)[5];
        std::vector<uint16_t> expected = Snapshot();
        for (int x = 0; x < 16; ++x) {
          const uint16_t p = PicturePixels(Source)[x], d = Pixels()[x];
          if (p == GetColourKey() || (mode == BlitBlend && p == d)) continue;
          expected[x] = mode == BlitShade ? mix(d, a, k) : mode == BlitBlend ? mix(d, a, p) : mix(p, 64 - a, k);
        }
        DrawPicture(Source, 0, 0, mode, k, alpha);
        ASSERT_EQ(Snapshot(), expected) << "mode " << mode << " alpha " << alpha;
      }
    }
  }
}

// A picture drawn onto itself at an offset goes in order: each pixel sees
// what the pixels before it in its row wrote, as memmove sees its copy.
TEST_P(BlitTest, APictureDrawnOntoItselfGoesInOrder) {
  Paint([](int x, int y) { return uint16_t(0x1000 + 64 * y + x); });
  std::vector<uint16_t> before = Snapshot();
  DrawPicture(Target, 1, 0, BlitKeyed, 0, 50);
  // Eight at a time while eight are left, each eight read before it is
  // written; the last three of a row one by one.
  for (int y = 0; y < TH; ++y) {
    std::vector<uint16_t> row(before.begin() + y * TW, before.begin() + (y + 1) * TW);
    for (int x = 0; x < 16; x += 8) {
      std::vector<uint16_t> eight(row.begin() + x, row.begin() + x + 8);
      std::copy(eight.begin(), eight.end(), row.begin() + x + 1);
    }
    for (int x = 16; x < TW - 1; ++x) row[x + 1] = row[x];
    for (int x = 0; x < TW; ++x) ASSERT_EQ(At(x, y), row[x]) << x << "," << y;
  }
  Paint([](int x, int y) { return uint16_t(0x1000 + 64 * y + x); });
  before = Snapshot();
  DrawPicture(Target, 3, 0, BlitOpaque, 0, 50);  // every row moved whole
  for (int y = 0; y < TH; ++y)
    for (int x = 3; x < TW; ++x) ASSERT_EQ(At(x, y), before[y * TW + x - 3]) << x << "," << y;
}

// A clipped draw changes what the whole draw changes inside the clip, and
// nothing outside it; a clip may reach past the target's edges.
TEST_P(BlitTest, AClippedDrawChangesOnlyWhatLiesInside) {
  MakeSource(9, 7, Checkered);
  const PictureRect clips[] = {{3, 2, 5, 4}, {-4, -4, 9, 8}, {15, 10, 30, 30}, {6, 5, 0, 3}, {30, 2, 4, 4}};
  for (const PictureRect& clip : clips) {
    for (auto [mode, alpha] : {std::pair<uint32_t, int16_t>{BlitShade, 70}, {BlitKeyed, 50}, {BlitOpaque, 50}}) {
      Paint([](int x, int y) { return uint16_t(0x2965 * x + 0x0C63 * y); });
      const std::vector<uint16_t> before = Snapshot();
      DrawPicture(Source, 1, 1, mode, 0x39E7, alpha);
      DrawPicture(Source, 13, 9, mode, 0x39E7, alpha);
      std::vector<uint16_t> expected = Snapshot();
      for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x) {
          const bool inside =
              x >= clip.left && x < clip.left + clip.width && y >= clip.top && y < clip.top + clip.height;
          if (!inside) expected[y * TW + x] = before[y * TW + x];
        }
      Paint([](int x, int y) { return uint16_t(0x2965 * x + 0x0C63 * y); });
      DrawPictureClipped(Source, 1, 1, mode, 0x39E7, alpha, clip);
      DrawPictureClipped(Source, 13, 9, mode, 0x39E7, alpha, clip);
      EXPECT_EQ(Snapshot(), expected) << "clip " << clip.left << "," << clip.top << " mode " << mode;
    }
  }
}

// A prepared blit draws a list as DrawPicture draws each in turn: empty
// slots are passed over and later pictures lie over earlier ones.
TEST_P(BlitTest, APreparedListDrawsLikeEachPictureInTurn) {
  MakeSource(7, 5, Checkered);
  const PicturePlacement list[] = {{Source, 2, 3}, {Source, 5, 4}, {7, 0, 0}, {Source, -2, 12}, {Source, 15, 1}};
  for (auto [mode, alpha] : {std::pair<uint32_t, int16_t>{BlitShade, 70}, {BlitBlend, 50}, {BlitKeyed, 50}}) {
    FillPicture(Target, Background, 0);
    for (const PicturePlacement& at : list) DrawPicture(at.slot, at.x, at.y, mode, 0x39E7, alpha);
    std::vector<uint16_t> expected = Snapshot();
    FillPicture(Target, Background, 0);
    DrawPreparedList(PrepareBlit(mode, 0x39E7, alpha), list, 5);
    EXPECT_EQ(Snapshot(), expected) << "mode " << mode;
  }
}

TEST_P(BlitTest, FadeShadesThePictureInPlace) {
  MakeSource(3, 1, Checkered);
  PictureRecord(Source)->originX = -4;  // the origin must not shift the fade
  PicturePixels(Source)[1] = MakeColour(255, 255, 255);
  FadePicture(Source, MakeColour(0, 0, 0), 75);
  EXPECT_EQ(PicturePixels(Source)[0], GetColourKey());
  uint8_t green = GetParam().format == Rgb565 ? 63 : 62;
  EXPECT_EQ(PicturePixels(Source)[1], MakeColour(62, green, 62));
  EXPECT_EQ(GetDrawTarget(), Target);
  EXPECT_EQ(At(0, 0), Background);
}

std::set<std::pair<int, int>> Changed(const std::vector<uint16_t>& before, const std::vector<uint16_t>& after) {
  std::set<std::pair<int, int>> points;
  for (int i = 0; i < TW * TH; ++i)
    if (before[i] != after[i]) points.insert({i % TW, i / TW});
  return points;
}

TEST_P(BlitTest, Lines) {
  struct Case {
    int16_t x0, y0, x1, y1;
    std::set<std::pair<int, int>> points;
  };
  const Case cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {3, 3, 3, 3, {{3, 3}}},
      {1, 0, 2, 4, {{1, 0}, {1, 1}, {2, 2}, {2, 3}, {2, 4}}},
      {-2, -2, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},  // points outside are skipped
      {18, 15, 25, 15, {{18, 15}, {19, 15}}},
  };
  for (const Case& c : cases) {
    FillPicture(Target, Background, 0);
    std::vector<uint16_t> before = Snapshot();
    DrawLine(c.x0, c.y0, c.x1, c.y1, 0xFFFF, FillSolid);
    EXPECT_EQ(Changed(before, Snapshot()), c.points) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
  }
  FillPicture(Target, 0, 0);
  DrawLine(0, 0, 0, 0, 0xFFFF, FillHalf);
  EXPECT_EQ(At(0, 0), pictureTable.halfMask);
  DrawLine(1, 0, 1, 0, 0xFFFF, 7);  // any other mode is solid
  EXPECT_EQ(At(1, 0), 0xFFFF);
}

TEST_P(BlitTest, Rectangles) {
  auto filled = [&](int l, int t, int r, int b) {
    std::set<std::pair<int, int>> points;
    for (int y = t; y <= b; ++y)
      for (int x = l; x <= r; ++x) points.insert({x, y});
    return points;
  };
  struct Case {
    int16_t x0, y0, x1, y1;
    uint32_t mode;
    std::set<std::pair<int, int>> points;
  };
  const Case cases[] = {
      {10, 10, 5, 5, FillSolid, filled(5, 5, 10, 10)},
      {-4, -4, 2, 2, FillSolid, filled(0, 0, 2, 2)},
      {15, 12, 40, 30, FillHalf, filled(15, 12, 19, 15)},
      {-9, 3, -1, 5, FillSolid, {}},
      {2, 2, 4, 4, 3, {}},
  };
  for (const Case& c : cases) {
    FillPicture(Target, Background, 0);
    std::vector<uint16_t> before = Snapshot();
    FillRect(c.x0, c.y0, c.x1, c.y1, 0xFFFF, c.mode);
    EXPECT_EQ(Changed(before, Snapshot()), c.points) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
  }
  FillPicture(Target, 0xFFFF, 0);
  FillRect(0, 0, 0, 0, 0, FillHalf);
  EXPECT_EQ(At(0, 0), pictureTable.halfMask);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BlitTest,
                         ::testing::Values(BlitCase{Rgb565, false}, BlitCase{Rgb555, false}, BlitCase{Rgb565, true},
                                           BlitCase{Rgb555, true}),
                         [](const auto& info) {
                           return std::string(info.param.format == Rgb565 ? "Rgb565" : "Rgb555") +
                                  (info.param.avx2 ? "Avx2" : "");
                         });

}  // namespace
