/*
 * Checks a sheet in two stages, size and then pixels, and returns the first problem as text, or an
 * empty string when there is none. The pixel scan goes row by row and stops at the first pixel
 * that is not fully opaque or packs to the key colour. The summary checks nothing itself and
 * relies on a sheet that passed.
 */
#include "tools/common/tile_sheet_check.h"

#include "engine/core/pixel_layout.h"
#include "game/core/tile_sets.h"
#include "tools/common/qpf_writer.h"

namespace {
std::string Size(uint32_t width, uint32_t height) { return std::to_string(width) + " x " + std::to_string(height); }
std::string Faces(uint64_t count) { return std::to_string(count) + (count == 1 ? " face" : " faces"); }
}  // namespace

std::string TileSheetSizeProblem(uint32_t width, uint32_t height) {
  // Zero divides evenly by the face size, so empty sides need their own tests.
  if (width % TileFaceWidth != 0 || height % TileFaceHeight != 0 || width == 0 || height == 0) {
    return "a tile set is whole faces of " + Size(TileFaceWidth, TileFaceHeight) + " pixels, but the sheet is " +
           Size(width, height) + " (not a whole number of faces)";
  }
  uint32_t columns = width / TileFaceWidth, rows = height / TileFaceHeight;
  // Widened before multiplying, so a huge size cannot wrap round into the accepted range.
  uint64_t faces = uint64_t{columns} * rows;
  if (faces < FacesForADeal || faces > MaxTileFaces) {
    return "the sheet holds " + Faces(faces) + " (" + Size(columns, rows) + "); a tile set has " +
           std::to_string(FacesForADeal) + " to " + std::to_string(MaxTileFaces);
  }
  return "";
}

std::string TileSheetProblem(const RgbaImage& image) {
  // Past this point the sheet is whole faces with at least one column, so each pixel scanned
  // belongs to a numbered face.
  if (std::string problem = TileSheetSizeProblem(image.width, image.height); !problem.empty()) return problem;
  uint32_t columns = image.width / TileFaceWidth;
  const uint16_t key = PackPixel(Rgb565, KeyRed, KeyGreen, KeyBlue);
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint8_t* p = image.At(x, y);
      // A face is opaque: the key colour (alpha below 128 becomes it, and a
      // colour that packs to it is it) would show the tile under the face,
      // and a half-transparent pixel would be made opaque without a word.
      const char* what = nullptr;
      if (p[3] < 128) {
        what = "a transparent pixel";
      } else if (p[3] < 255) {
        what = "a half-transparent pixel";
      } else if (PackPixel(Rgb565, p[0], p[1], p[2]) == key) {
        what = "a key-coloured pixel (RGB 132, 0, 173 is the game's see-through colour)";
      }
      if (what) {
        // Faces count from 0, left to right and then down: with 9 columns, pixel (50, 30) is in
        // column 2, row 1, which is face 1 * 9 + 2 = 11.
        uint32_t face = (y / TileFaceHeight) * columns + x / TileFaceWidth;
        std::string alpha = p[3] < 255 ? " (alpha " + std::to_string(p[3]) + ")" : "";
        return "face " + std::to_string(face) + " (column " + std::to_string(x / TileFaceWidth) + ", row " +
               std::to_string(y / TileFaceHeight) + ") has " + what + " at (" + std::to_string(x) + ", " +
               std::to_string(y) + ")" + alpha + "; faces are opaque";
      }
    }
  }
  return "";
}

std::string TileSheetSummary(const RgbaImage& image) {
  return "a tile set of " + Faces((image.width / TileFaceWidth) * (image.height / TileFaceHeight)) + " (" +
         Size(image.width / TileFaceWidth, image.height / TileFaceHeight) + " faces of " +
         Size(TileFaceWidth, TileFaceHeight) + " pixels)";
}
