/*
 * Builds tile sheets from blank bodies and face callbacks, and supplies the lettering and pip
 * positions those callbacks draw with. LayOutFaces gives every cell a new TileBody, lets the
 * cell's callback paint on it and pastes the result into the sheet, which WriteTileSheet checks
 * and then encodes. Both text functions go through DrawByInk and need a font that has been opened
 * first, for instance by OpenDejaVu.
 */
#include "tools/generate/tiles_common.h"

#include <cmath>

#include "tools/common/qpf_writer.h"

RgbaImage TileBody() {
  RgbaImage body(FaceWidth, FaceHeight);
  // Ivory, a touch warmer towards the bottom right where the sides begin.
  Clear(body, {246, 239, 220, 255});
  FillRect(body, 0, 0, FaceWidth, FaceHeight,
           LinearGradient({0, 0}, {252, 247, 232, 255}, {FaceWidth, FaceHeight}, {236, 226, 200, 255}));
  const Colour light{255, 253, 244, 255};
  const Colour shade{206, 190, 158, 255};
  for (uint32_t x = 0; x < FaceWidth; ++x) {
    SetPixel(body, int(x), 0, light);
    SetPixel(body, int(x), FaceHeight - 1, shade);
  }
  // The columns overwrite the ends of the rows, so the corner pixels have to be set after both
  // loops.
  for (uint32_t y = 0; y < FaceHeight; ++y) {
    SetPixel(body, 0, int(y), light);
    SetPixel(body, FaceWidth - 1, int(y), shade);
  }
  // Softened corners: the top-right and bottom-left meet light with shade.
  SetPixel(body, FaceWidth - 1, 0, {232, 222, 198, 255});
  SetPixel(body, 0, FaceHeight - 1, {232, 222, 198, 255});
  SetPixel(body, FaceWidth - 1, FaceHeight - 1, {180, 160, 128, 255});
  return body;
}

RgbaImage LayOutFaces(const std::vector<FaceArt>& faces, uint32_t columns, uint32_t rows) {
  RgbaImage sheet(columns * FaceWidth, rows * FaceHeight);
  // The grid decides the count: 9 by 7 gives 63 cells, and faces past index 62 are not drawn.
  for (uint32_t i = 0; i < columns * rows; ++i) {
    RgbaImage face = TileBody();
    if (i < faces.size() && faces[i]) faces[i](face);
    // Faces are drawn opaque: nothing in them may read as see-through.
    for (uint32_t y = 0; y < FaceHeight; ++y) {
      for (uint32_t x = 0; x < FaceWidth; ++x) face.At(x, y)[3] = 255;
    }
    // With 9 columns, index 10 is column 1 of row 1 and lands at (22, 28).
    Composite(sheet, face, int((i % columns) * FaceWidth), int((i / columns) * FaceHeight));
  }
  return sheet;
}

bool WriteTileSheet(const std::string& outDir, const std::string& fileName, const RgbaImage& sheet,
                    std::string& error) {
  // Every pixel is checked before WriteQpf is called, so a rejected sheet never reaches the disk.
  for (uint32_t y = 0; y < sheet.height; ++y) {
    for (uint32_t x = 0; x < sheet.width; ++x) {
      if (PacksToKey(GetPixel(sheet, int(x), int(y)))) {
        error = fileName + ": a face pixel would read as the transparent key";
        return false;
      }
    }
  }
  // The empty test must come first, as back() needs a character to read.
  std::string path = outDir.empty() || outDir.back() == '/' ? outDir + fileName : outDir + "/" + fileName;
  return WriteQpf(path, sheet, false, error);
}

bool OpenDejaVu(TypeFace& font, const std::string& fileName, std::string& error) {
  return OpenFont(font, "/usr/share/fonts/truetype/dejavu/" + fileName, error);
}

namespace {
// Renders to a mask first, because the ink's box is known only afterwards. Returns -1 if rendering
// fails and 0 if the text leaves no ink; neither draws anything.
int DrawByInk(RgbaImage& image, TypeFace& font, uint32_t pixelSize, double cx, double y, bool centreY,
              const std::string& text, const Paint& paint, TextRender mode) {
  TextRun run;
  if (!RenderText(font, pixelSize, text, mode, run)) return -1;
  int x0, y0, x1, y1;
  if (!InkBounds(run.mask, x0, y0, x1, y1)) return 0;
  // Ink from 2 to 9 has its middle at 5.5, so cx = 11 shifts it by lround(5.5) = 6.
  int dx = int(std::lround(cx - (x0 + x1) / 2.0));
  int dy = centreY ? int(std::lround(y - (y0 + y1) / 2.0)) : int(std::lround(y)) - y0;
  FillMask(image, run.mask, dx, dy, paint);
  return y1 - y0;
}
}  // namespace

int DrawTextInkTop(RgbaImage& image, TypeFace& font, uint32_t pixelSize, double cx, int top, const std::string& text,
                   const Paint& paint, TextRender mode) {
  return DrawByInk(image, font, pixelSize, cx, top, false, text, paint, mode);
}

int DrawTextCentred(RgbaImage& image, TypeFace& font, uint32_t pixelSize, double cx, double cy,
                    const std::string& text, const Paint& paint, TextRender mode) {
  return DrawByInk(image, font, pixelSize, cx, cy, true, text, paint, mode);
}

// The order is part of the contract: DotsFace picks each pip's colour by its index here.
std::vector<Point> PipLayout(int count) {
  switch (count) {
    case 1: return {{0.5, 0.5}};
    case 2: return {{0.5, 0.0}, {0.5, 1.0}};
    case 3: return {{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}};
    case 4: return {{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}};
    case 5: return {{0.0, 0.0}, {1.0, 0.0}, {0.5, 0.5}, {0.0, 1.0}, {1.0, 1.0}};
    case 6: return {{0.0, 0.0}, {1.0, 0.0}, {0.0, 0.5}, {1.0, 0.5}, {0.0, 1.0}, {1.0, 1.0}};
    case 7: return {{0.0, 0.0}, {0.5, 0.12}, {1.0, 0.24}, {0.0, 0.62}, {1.0, 0.62}, {0.0, 1.0}, {1.0, 1.0}};
    case 8: return {{0.0, 0.0}, {1.0, 0.0}, {0.0, 0.333}, {1.0, 0.333}, {0.0, 0.667}, {1.0, 0.667},
                    {0.0, 1.0}, {1.0, 1.0}};
    // Any count outside 1 to 8 gets the nine-pip grid, zero included.
    default: return {{0.0, 0.0}, {0.5, 0.0}, {1.0, 0.0}, {0.0, 0.5}, {0.5, 0.5}, {1.0, 0.5},
                     {0.0, 1.0}, {0.5, 1.0}, {1.0, 1.0}};
  }
}
