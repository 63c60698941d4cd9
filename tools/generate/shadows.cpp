// The shadow pieces "tileshadows24.qpf". The board renderer composes a
// cell's cast shadow in a 22 × 28 scratch from these pieces, chosen by which
// neighbours stand one layer higher, and darkens the cell by every non-key
// pixel of the result. So only their shapes count: bands along the top and
// left (north, west, north-west neighbours) and along the bottom and right
// (south, east, south-east), solid next to the neighbour and chequered at
// their inner edge so the shade fades, with diagonal ends where a band stops.
//
// Every piece is described in scratch coordinates and written into its
// rectangle of the sheet; pieces that are drawn side by side share their
// layout in the sheet, so a pixel shared by two rectangles is always the same.
#include <functional>
#include <string>

#include "tools/common/qpf_writer.h"
#include "tools/generate/art_common.h"
#include "tools/generate/canvas.h"
#include "tools/generate/generator.h"

namespace {

constexpr int CellW = 22, CellH = 28;

bool Chequer(int x, int y) { return (x + y) % 2 == 0; }
// The four bands, in scratch coordinates.
bool Top(int x, int y) { return y <= 1 || (y == 2 && Chequer(x, y)); }
bool Left(int x, int y) { return x <= 1 || (x == 2 && Chequer(x, y)); }
bool Bottom(int x, int y) { return y >= 24 || (y >= 22 && Chequer(x, y)); }
bool Right(int x, int y) { return x >= 19 || (x >= 17 && Chequer(x, y)); }
// The short diagonal spurs a north-west neighbour casts along the top and left.
bool TopSpur(int x, int y) { return Top(x, y) && x + y <= 4; }
bool LeftSpur(int x, int y) { return Left(x, y) && x + y <= 4; }
bool Corner(int x, int y) { return x <= 2 && y <= 2 && (Top(x, y) || Left(x, y)); }

struct Piece {
  int sheetX, sheetY, width, height;  // the rectangle the game cuts
  int drawX, drawY;                   // where the renderer draws it in the scratch
  std::function<bool(int, int)> shade;  // which scratch pixels it darkens
};

const Piece* Pieces(size_t& count) {
  static const Piece pieces[] = {
      // North, west and north-west: full top and left bands.
      {2, 2, 22, 3, 0, 0, [](int x, int y) { return Top(x, y) || Corner(x, y); }},     // 450
      {2, 2, 3, 28, 0, 0, [](int x, int y) { return Left(x, y) || Corner(x, y); }},    // 1000
      // West only: the left band, starting with a slope.
      {27, 2, 2, 2, 0, 0, [](int x, int y) { return Left(x, y) && x <= y; }},          // 451
      {27, 4, 3, 26, 0, 2, [](int x, int y) { return Left(x, y); }},                   // 1001
      // North only: the top band, starting with a slope.
      {52, 2, 2, 2, 0, 0, [](int x, int y) { return Top(x, y) && x >= y; }},           // 452
      {54, 2, 20, 28, 2, 0, [](int x, int y) { return Top(x, y); }},                   // 1002
      // West and north-west; north and north-west; both (unused); north-west only.
      {77, 2, 22, 28, 0, 0, [](int x, int y) { return Left(x, y) || TopSpur(x, y); }},   // 453
      {102, 2, 22, 28, 0, 0, [](int x, int y) { return Top(x, y) || LeftSpur(x, y); }},  // 454
      {127, 2, 22, 28, 0, 0, [](int x, int y) { return Top(x, y) || Left(x, y); }},      // 455
      {152, 2, 22, 28, 0, 0, [](int x, int y) { return TopSpur(x, y) || LeftSpur(x, y); }},  // 456
      // South and east: bottom band, and the right band above it.
      {2, 55, 22, 6, 0, 22, [](int x, int y) { return Bottom(x, y); }},                // 660
      {19, 33, 5, 22, 17, 0, [](int x, int y) { return Right(x, y); }},                // 1005
      // East only: the right band, ending in a slope.
      {44, 33, 5, 24, 17, 0, [](int x, int y) { return Right(x, y); }},                // 661
      {45, 57, 4, 4, 18, 24, [](int x, int y) { return Right(x, y) && x - 18 >= y - 24; }},  // 1006
      // South only: the bottom band, ending in a slope.
      {52, 55, 17, 6, 0, 22, [](int x, int y) { return Bottom(x, y); }},               // 662
      {69, 56, 5, 5, 17, 23, [](int x, int y) { return Bottom(x, y) && y - 23 >= x - 17; }},  // 1007
      // East and south-east; south and south-east; south-east only.
      {94, 33, 5, 28, 17, 0, [](int x, int y) { return Right(x, y); }},                // 663
      {102, 55, 22, 6, 0, 22, [](int x, int y) { return Bottom(x, y); }},              // 664
      {144, 55, 5, 6, 17, 22,
       [](int x, int y) { return (Bottom(x, y) || Right(x, y)) && (x - 17) + (y - 22) >= 3; }},  // 665
  };
  count = sizeof pieces / sizeof pieces[0];
  return pieces;
}

bool MakeShadows(const std::string& outDir, std::string& error) {
  RgbaImage sheet(176, 62);
  const Colour key{KeyRed, KeyGreen, KeyBlue, 255}, ink{0, 0, 0, 255};
  Clear(sheet, key);
  std::vector<int> owner(size_t(sheet.width) * sheet.height, -1);  // 0 key, 1 ink, once written
  size_t count;
  const Piece* pieces = Pieces(count);
  for (size_t i = 0; i < count; ++i) {
    const Piece& p = pieces[i];
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        int sx = p.drawX + x, sy = p.drawY + y;
        bool on = sx < CellW && sy < CellH && p.shade(sx, sy);
        int& o = owner[size_t(p.sheetY + y) * sheet.width + size_t(p.sheetX + x)];
        if (o != -1 && o != int(on)) {
          error = "two shadow pieces disagree at (" + std::to_string(p.sheetX + x) + ", " +
                  std::to_string(p.sheetY + y) + ")";
          return false;
        }
        o = int(on);
        if (on) SetPixel(sheet, p.sheetX + x, p.sheetY + y, ink);
      }
  }
  return WriteQpf(OutPath(outDir, "tileshadows24.qpf"), sheet, false, error);
}

Generator shadowGenerator{"tileshadows24", "tileshadows24.qpf  the shadows tiles cast", MakeShadows};

}  // namespace
