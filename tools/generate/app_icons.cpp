// The program's icon for the desktop and the page, "vemra-N.png" at N = 16
// to 512 pixels: a pair of equal tiles of the "Vemra Special!" set, side by
// side, drawn as the game draws a tile (the face over its side) on a 64 x 64
// canvas. Larger sizes scale the canvas by whole numbers so the tiles stay
// crisp; smaller ones average it down. "vemra-maskable-512.png" is the
// page's icon for home screens that cut icons to their own shape: the pair,
// six times the canvas, on an opaque black square, well inside the circle of
// four fifths of its side that every such shape keeps.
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
constexpr IconSize Sizes[] = {{16, 1, 4},  {24, 3, 8},   {32, 1, 2},   {48, 3, 4},  {64, 1, 1},
                              {128, 2, 1}, {192, 3, 1}, {256, 4, 1}, {512, 8, 1}};
constexpr uint32_t MaskableSize = 512, MaskableScale = 6;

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

bool WriteIcon(const std::string& outDir, const std::string& name, const RgbaImage& image, std::string& error) {
  std::vector<uint8_t> png;
  std::string path = outDir.empty() || outDir.back() == '/' ? outDir + name : outDir + "/" + name;
  return EncodePngRgba(image, png, error) && WriteOutputFile(path, png, error);
}

bool MakeAppIcons(const std::string& outDir, std::string& error) {
  RgbaImage icon;
  if (!MakeIconCanvas(icon, error)) return false;
  for (const IconSize& size : Sizes) {
    RgbaImage scaled = Downsample(ScaleNearest(icon, size.up), size.down);
    if (!WriteIcon(outDir, "vemra-" + std::to_string(size.pixels) + ".png", scaled, error)) return false;
  }
  RgbaImage maskable(MaskableSize, MaskableSize);
  Clear(maskable, {0, 0, 0, 255});
  const int offset = int(MaskableSize - Canvas * MaskableScale) / 2;
  Composite(maskable, ScaleNearest(icon, MaskableScale), offset, offset);
  return WriteIcon(outDir, "vemra-maskable-512.png", maskable, error);
}

Generator appIconGenerator{"appicon", "vemra-16.png ... vemra-512.png, vemra-maskable-512.png  the program's icon (desktop/icons)",
                           MakeAppIcons, false};

}  // namespace
