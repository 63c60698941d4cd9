// "otherstuff24.qpf", the sheet of odd pieces the game cuts at fixed
// rectangles, and "selogo.qpf", the banner's sub-title:
//   (24, 1, 2, 30)   a tile's right edge, (2, 29, 24, 2) its bottom edge
//   (0, 32, 229, 52) the title banner, cut trimmed: key colour around it
//   (46, 13, 60, 18) the menu-bar segment, repeated across the screen
//   (107, 0, 70, 30) the board preview's surface, stacked twice
//   (177, 0, 70, 30) a spare surface the game cuts but never draws
// The sub-title is drawn over the banner at a fixed offset, so its lettering
// is blended with the banner pixels it will lie on and nothing else.
#include <cmath>
#include <string>

#include "tools/common/qpf_writer.h"
#include "tools/generate/art_common.h"
#include "tools/generate/canvas.h"
#include "tools/generate/generator.h"
#include "tools/generate/tiles_common.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
const Colour Key{KeyRed, KeyGreen, KeyBlue, 255};

constexpr int BannerX = 0, BannerY = 32, BannerW = 229, BannerH = 52;
// The game draws the banner at (5, 10) and the sub-title at (20, 43).
constexpr int SubX = 20 - 5, SubY = 43 - 10, SubW = 199, SubH = 16;
constexpr const char* BoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool IsKey(const RgbaImage& im, int x, int y) {
  const uint8_t* p = im.At(uint32_t(x), uint32_t(y));
  return p[0] == KeyRed && p[1] == KeyGreen && p[2] == KeyBlue;
}

// Blends a coverage mask in colour onto the pixels that are not key; key
// pixels stay key, so nothing is ever mixed with the key colour.
void PaintOnSolid(RgbaImage& im, const Mask& m, int dx, int dy, const Paint& paint) {
  for (uint32_t y = 0; y < m.height; ++y)
    for (uint32_t x = 0; x < m.width; ++x) {
      int px = dx + int(x), py = dy + int(y);
      float c = m.At(x, y);
      if (c <= 0 || px < 0 || py < 0 || px >= int(im.width) || py >= int(im.height) || IsKey(im, px, py)) continue;
      BlendPixel(im, px, py, paint.at(px + 0.5, py + 0.5), c);
    }
}

// The coverage of m grown by radius pixels (a round pen).
Mask Grow(const Mask& m, double radius) {
  Mask out(m.width, m.height);
  int r = int(std::ceil(radius));
  for (int y = 0; y < int(m.height); ++y)
    for (int x = 0; x < int(m.width); ++x) {
      float best = 0;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= int(m.width) || sy >= int(m.height)) continue;
          double d = std::sqrt(double(dx * dx + dy * dy));
          float weight = float(std::min(1.0, std::max(0.0, radius + 0.5 - d)));
          best = std::max(best, m.At(uint32_t(sx), uint32_t(sy)) * weight);
        }
      out.coverage[size_t(y) * m.width + x] = best;
    }
  return out;
}

// The banner alone, 229 × 52: a navy sign with a gold rim and the name in
// five bright letters, the lower band left calm for the sub-title.
bool Banner(TypeFace& font, RgbaImage& banner, std::string& error) {
  banner = RgbaImage(BannerW, BannerH);
  Clear(banner, Key);
  // The sign's outline is hard against the key; everything inside is smooth.
  Path plate;
  AddRoundedRect(plate, 0, 0, BannerW, BannerH, 9);
  Mask pm = Rasterize(plate, BannerW, BannerH);
  Paint navy = LinearGradient({0, 0}, Colour{40, 52, 122, 255}, {0, double(BannerH)}, Colour{14, 18, 56, 255});
  for (int y = 0; y < BannerH; ++y)
    for (int x = 0; x < BannerW; ++x)
      if (pm.At(uint32_t(x), uint32_t(y)) >= 0.5f) SetPixel(banner, x, y, navy.at(x + 0.5, y + 0.5));
  Path rim;
  AddRoundedRect(rim, 2, 2, BannerW - 2, BannerH - 2, 7);
  AddRoundedRect(rim, 3.4, 3.4, BannerW - 3.4, BannerH - 3.4, 5.6, true);
  PaintOnSolid(banner, Rasterize(rim, BannerW, BannerH), 0, 0,
               LinearGradient({0, 0}, Colour{250, 214, 110, 255}, {0, double(BannerH)}, Colour{176, 120, 40, 255}));

  // The name: each letter its own colour, lit from above, with a dark rim.
  const char* letters[] = {"V", "e", "m", "r", "a"};
  const Colour tops[] = {{255, 120, 100, 255}, {255, 196, 90, 255}, {255, 240, 120, 255},
                         {130, 236, 120, 255}, {120, 196, 255, 255}};
  const Colour bottoms[] = {{210, 30, 30, 255}, {230, 110, 10, 255}, {220, 170, 0, 255},
                            {20, 150, 50, 255}, {30, 100, 220, 255}};
  const uint32_t size = 40;
  const int tracking = 2, baseline = 33;
  TextRun runs[5];
  int total = 0;
  for (int i = 0; i < 5; ++i) {
    if (!RenderText(font, size, letters[i], TextSmooth, runs[i])) {
      error = "cannot render the banner's lettering";
      return false;
    }
    total += runs[i].advance + (i < 4 ? tracking : 0);
  }
  int penX = (BannerW - total) / 2;
  Mask word(BannerW, BannerH);
  std::vector<Mask> placed;
  std::vector<int> offX, offY;
  for (int i = 0; i < 5; ++i) {
    const TextRun& r = runs[i];
    int dx = penX - r.originX, dy = baseline - r.baselineY;
    for (uint32_t y = 0; y < r.mask.height; ++y)
      for (uint32_t x = 0; x < r.mask.width; ++x) {
        int px = dx + int(x), py = dy + int(y);
        if (px < 0 || py < 0 || px >= BannerW || py >= BannerH) continue;
        float& w = word.coverage[size_t(py) * BannerW + px];
        w = std::max(w, r.mask.At(x, y));
      }
    placed.push_back(r.mask);
    offX.push_back(dx);
    offY.push_back(dy);
    penX += r.advance + tracking;
  }
  // A soft drop to the lower right, then the dark rim, then the letters.
  Mask drop(BannerW, BannerH);
  for (int y = 2; y < BannerH; ++y)
    for (int x = 2; x < BannerW; ++x) drop.coverage[size_t(y) * BannerW + x] = word.At(uint32_t(x - 2), uint32_t(y - 2));
  PaintOnSolid(banner, Grow(drop, 1.2), 0, 0, Colour{6, 8, 24, 200});
  PaintOnSolid(banner, Grow(word, 1.6), 0, 0, Colour{12, 12, 30, 255});
  for (int i = 0; i < 5; ++i) {
    int x0, y0, x1, y1;
    InkBounds(placed[i], x0, y0, x1, y1);
    double top = offY[i] + y0, bottom = offY[i] + y1;
    PaintOnSolid(banner, placed[i], offX[i], offY[i],
                 LinearGradientStops({0, top}, {0, bottom},
                                     {{0.0, Mix(tops[i], Colour{255, 255, 255, 255}, 0.35)},
                                      {0.45, tops[i]},
                                      {1.0, bottoms[i]}}));
  }
  // A thin gleam across the upper part of the letters.
  Mask gleam(BannerW, BannerH);
  for (int y = 0; y < BannerH; ++y)
    for (int x = 0; x < BannerW; ++x) {
      double band = std::exp(-std::pow((y - 11.5) / 1.6, 2));
      gleam.coverage[size_t(y) * BannerW + x] = float(word.At(uint32_t(x), uint32_t(y)) * band * 0.45);
    }
  PaintOnSolid(banner, gleam, 0, 0, Colour{255, 255, 255, 255});
  return true;
}

// The sub-title over the banner pixels it will cover: key wherever it has no ink.
bool SubTitle(TypeFace& font, const RgbaImage& banner, RgbaImage& sub, std::string& error) {
  sub = RgbaImage(SubW, SubH);
  Clear(sub, Key);
  TextRun run;
  if (!RenderText(font, 12, "Mahjongg Solitaire", TextSmooth, run)) {
    error = "cannot render the sub-title";
    return false;
  }
  int x0, y0, x1, y1;
  InkBounds(run.mask, x0, y0, x1, y1);
  int dx = (SubW - (x1 - x0)) / 2 - x0, dy = (SubH - (y1 - y0)) / 2 - y0;
  // Two small diamonds either side of the words.
  Path marks;
  double left = dx + x0 - 9, right = dx + x1 + 9, mid = SubH / 2.0;
  AddPolygon(marks, {{left - 3, mid}, {left, mid - 3}, {left + 3, mid}, {left, mid + 3}});
  AddPolygon(marks, {{right - 3, mid}, {right, mid - 3}, {right + 3, mid}, {right, mid + 3}});
  Mask mm = Rasterize(marks, SubW, SubH);
  Mask ink(SubW, SubH);
  for (uint32_t y = 0; y < SubH; ++y)
    for (uint32_t x = 0; x < SubW; ++x) {
      int mx = int(x) - dx, my = int(y) - dy;
      float t = (mx >= 0 && my >= 0 && mx < int(run.mask.width) && my < int(run.mask.height))
                    ? run.mask.At(uint32_t(mx), uint32_t(my))
                    : 0.0f;
      ink.coverage[y * SubW + x] = std::max(t, mm.At(x, y));
    }
  for (uint32_t y = 0; y < SubH; ++y)
    for (uint32_t x = 0; x < SubW; ++x) {
      float c = ink.At(x, y);
      if (c <= 0.02f) continue;
      int bx = SubX + int(x), by = SubY + int(y);
      if (IsKey(banner, bx, by)) {
        error = "the sub-title reaches past the banner";
        return false;
      }
      Colour under = GetPixel(banner, bx, by);
      SetPixel(sub, int(x), int(y), Mix(under, Colour{255, 232, 168, 255}, c));
    }
  return true;
}

// 60 × 18, repeating seamlessly: a dark polished wooden rail with a lit top edge.
void MenuSegment(RgbaImage& sheet, int ox, int oy) {
  ArtRandom rng(0x3e7a);
  double phase[6];
  for (double& p : phase) p = rng.Unit() * 2 * Pi;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 60; ++x) {
      double grain = 0;
      for (int k = 0; k < 3; ++k)
        grain += std::sin(2 * Pi * (k + 1) * x / 60.0 + phase[k] + 0.9 * std::sin(y * 0.7 + phase[k + 3])) / (k + 1);
      double t = y / 17.0;
      Colour c = Mix(Colour{96, 64, 40, 255}, Colour{44, 28, 18, 255}, t);
      c = Shade(c, 1.0 + 0.06 * grain);
      if (y == 0) c = Colour{186, 146, 100, 255};
      else if (y == 1) c = Colour{132, 94, 60, 255};
      else if (y == 17) c = Colour{22, 14, 10, 255};
      SetPixel(sheet, ox + x, oy + y, c);
    }
}

// 70 × 30: rows of small ivory tiles, 7 × 6 each, as the board preview's
// cells lie; stacks twice without a seam.
void PreviewSurface(RgbaImage& sheet, int ox, int oy, Colour face, Colour lit, Colour dark) {
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 70; ++x) {
      int cx = x % 7, cy = y % 6;
      Colour c = Mix(face, dark, 0.06 * (cx + cy) / 11.0);
      if (cx == 6 || cy == 5) c = dark;
      else if (cx == 0 || cy == 0) c = lit;
      SetPixel(sheet, ox + x, oy + y, c);
    }
}

// The right (2 × 30) and bottom (24 × 2) sides of a tile: what the face leaves
// uncovered when it is swept 2 pixels down and right, so the far corners are
// cut on the diagonal and left to the key. The two rectangles share a 2 × 2
// corner of the sheet, where both pieces are solid.
void TileEdges(RgbaImage& sheet) {
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 2; ++x)
      if (y >= x + 1) SetPixel(sheet, 24 + x, 1 + y, TileSideColour);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 24; ++x)
      if (x >= y + 1) SetPixel(sheet, 2 + x, 29 + y, TileSideColour);
}

bool MakeBanner(const std::string& outDir, std::string& error) {
  TypeFace font;
  if (!OpenFont(font, BoldFont, error)) return false;
  RgbaImage banner, sub;
  bool ok = Banner(font, banner, error) && SubTitle(font, banner, sub, error);
  CloseFont(font);
  if (!ok) return false;

  RgbaImage sheet(247, BannerY + BannerH);
  Clear(sheet, Key);
  TileEdges(sheet);
  MenuSegment(sheet, 46, 13);
  PreviewSurface(sheet, 107, 0, Colour{238, 228, 200, 255}, Colour{254, 250, 236, 255}, Colour{150, 128, 96, 255});
  PreviewSurface(sheet, 177, 0, Colour{96, 156, 104, 255}, Colour{150, 200, 150, 255}, Colour{40, 80, 48, 255});
  for (int y = 0; y < BannerH; ++y)
    for (int x = 0; x < BannerW; ++x) SetPixel(sheet, BannerX + x, BannerY + y, GetPixel(banner, x, y));
  return WriteQpf(OutPath(outDir, "otherstuff24.qpf"), sheet, false, error) &&
         WriteQpf(OutPath(outDir, "selogo.qpf"), sub, false, error);
}

Generator bannerGenerator{"otherstuff24", "otherstuff24.qpf selogo.qpf  tile edges, the title banner, the menu bar and its sub-title", MakeBanner};

}  // namespace
