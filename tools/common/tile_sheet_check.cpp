#include "tools/common/tile_sheet_check.h"

#include "engine/core/pixel_layout.h"
#include "game/core/tile_sets.h"
#include "tools/common/qpf_writer.h"

namespace {
std::string Size(uint32_t width, uint32_t height) { return std::to_string(width) + " x " + std::to_string(height); }
}  // namespace

std::string TileSheetSizeProblem(uint32_t width, uint32_t height) {
  if (width % TileFaceWidth != 0 || height % TileFaceHeight != 0 || width == 0 || height == 0) {
    return "a tile set is whole faces of " + Size(TileFaceWidth, TileFaceHeight) + " pixels, but the sheet is " +
           Size(width, height) + " (not a whole number of faces)";
  }
  uint32_t columns = width / TileFaceWidth, rows = height / TileFaceHeight;
  uint64_t faces = uint64_t{columns} * rows;
  if (faces < FacesForADeal || faces > MaxTileFaces) {
    return "the sheet holds " + std::to_string(faces) + " faces (" + Size(columns, rows) + "); a tile set has " +
           std::to_string(FacesForADeal) + " to " + std::to_string(MaxTileFaces);
  }
  return "";
}

std::string TileSheetProblem(const RgbaImage& image) {
  if (std::string problem = TileSheetSizeProblem(image.width, image.height); !problem.empty()) return problem;
  uint32_t columns = image.width / TileFaceWidth;
  const uint16_t key = PackPixel(Rgb565, KeyRed, KeyGreen, KeyBlue);
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint8_t* p = image.At(x, y);
      // Alpha below 128 becomes the key colour, and a colour that packs to
      // the key shows the same hole: the tile under the face would show.
      if (p[3] < 128 || PackPixel(Rgb565, p[0], p[1], p[2]) == key) {
        uint32_t face = (y / TileFaceHeight) * columns + x / TileFaceWidth;
        return "face " + std::to_string(face) + " (column " + std::to_string(x / TileFaceWidth) + ", row " +
               std::to_string(y / TileFaceHeight) + ") has a transparent pixel at (" + std::to_string(x) + ", " +
               std::to_string(y) + "); faces are opaque";
      }
    }
  }
  return "";
}
