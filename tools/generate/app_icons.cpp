// The program's icon for the desktop, "vemra-N.png" at N = 16 to 256 pixels:
// a pair of equal tiles of the "Vemra Special!" set, side by side, drawn as
// the game draws a tile (the face over its side) on a 64 x 64 canvas. Larger
// sizes scale the canvas by whole numbers so the tiles stay crisp; smaller
// ones average it down.
#include <string>
#include <vector>

#include "support/png/png_io.h"
#include "tools/common/output_file.h"
#include "tools/generate/canvas.h"
#include "tools/generate/generator.h"
#include "tools/generate/tiles_common.h"
#include "tools/generate/tiles_sets.h"

namespace {

constexpr uint32_t Canvas = 64;
constexpr uint32_t PairFace = 0;  // the face shown on both tiles

struct IconSize {
  uint32_t pixels;
  uint32_t up, down;  // pixels = Canvas * up / down
};
constexpr IconSize Sizes[] = {{16, 1, 4}, {24, 3, 8}, {32, 1, 2}, {48, 3, 4},
                              {64, 1, 1}, {128, 2, 1}, {256, 4, 1}};

bool MakeIconCanvas(RgbaImage& icon, std::string& error) {
  RgbaImage sheet;
  if (!MakeSpecialSheet(sheet, error)) return false;
  uint32_t columns = sheet.width / FaceWidth;
  RgbaImage face = Crop(sheet, int((PairFace % columns) * FaceWidth), int((PairFace / columns) * FaceHeight),
                        FaceWidth, FaceHeight);
  icon = RgbaImage(Canvas, Canvas);
  Clear(icon, {0, 0, 0, 0});
  // Two tiles of 22 x 28 with a 2-pixel side each, 2 pixels apart, centred.
  const int top = int(Canvas - FaceHeight - 2) / 2;
  for (int left : {7, 7 + int(FaceWidth) + 4}) {
    FillRect(icon, left + 2, top + 2, left + 2 + FaceWidth, top + 2 + FaceHeight, Paint(TileSideColour));
    Composite(icon, face, left, top);
  }
  return true;
}

bool MakeAppIcons(const std::string& outDir, std::string& error) {
  RgbaImage icon;
  if (!MakeIconCanvas(icon, error)) return false;
  for (const IconSize& size : Sizes) {
    RgbaImage scaled = Downsample(ScaleNearest(icon, size.up), size.down);
    std::vector<uint8_t> png;
    std::string name = "vemra-" + std::to_string(size.pixels) + ".png";
    std::string path = outDir.empty() || outDir.back() == '/' ? outDir + name : outDir + "/" + name;
    if (!EncodePngRgba(scaled, png, error) || !WriteOutputFile(path, png, error)) return false;
  }
  return true;
}

Generator appIconGenerator{"appicon", "vemra-16.png ... vemra-256.png  the program's icon for the desktop (desktop/icons)",
                           MakeAppIcons, false};

}  // namespace
