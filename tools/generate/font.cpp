// The font sheet "font24.qpf": characters 33 to 126 in cells of 12 × 15 from
// (1, 1), 16 to a row, white ink on the key colour. The engine trims every
// cell to its ink and advances by the ink's width + 1, so each glyph stands
// at the left edge of its cell, and all stand on one baseline so a line of
// text keeps its shape. Ink is either fully on or the key: an edge blended
// with the key would show as purple fringes on screen. The face is drawn a
// pixel narrower than high, hinted at that width so its stems stay whole:
// at its natural width the longest fixed lines of the screens came out wider
// than the 240-pixel screen.
#include <string>

#include "tools/common/qpf_writer.h"
#include "tools/generate/art_common.h"
#include "tools/generate/canvas.h"
#include "tools/generate/generator.h"

namespace {

constexpr int CellWidth = 12, CellHeight = 15, CellsPerRow = 16;
constexpr int FirstChar = 33, LastChar = 126;
constexpr int Baseline = 11;     // rows of the cell above the baseline
constexpr uint32_t PixelSize = 12;   // the em's height
constexpr uint32_t PixelWidth = 11;  // and its width
constexpr const char* FontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The sheet: 16 cells across, six rows, a one-pixel margin at the top left.
bool FontSheet(RgbaImage& sheet, std::string& error) {
  TypeFace font;
  if (!OpenFont(font, FontFile, error)) return false;
  const int rows = (LastChar - FirstChar + CellsPerRow) / CellsPerRow;
  sheet = RgbaImage(1 + CellsPerRow * CellWidth, 1 + rows * CellHeight);
  Clear(sheet, Colour{KeyRed, KeyGreen, KeyBlue, 255});
  bool ok = true;
  for (int c = FirstChar; ok && c <= LastChar; ++c) {
    TextRun run;
    if (!RenderText(font, PixelSize, std::string(1, char(c)), TextMono, run, PixelWidth)) {
      error = std::string("cannot render '") + char(c) + "'";
      ok = false;
      break;
    }
    int x0, y0, x1, y1;
    if (!InkBounds(run.mask, x0, y0, x1, y1)) {
      error = std::string("'") + char(c) + "' has no ink";
      ok = false;
      break;
    }
    const int index = c - FirstChar;
    const int cellX = 1 + (index % CellsPerRow) * CellWidth, cellY = 1 + (index / CellsPerRow) * CellHeight;
    const int top = Baseline - (run.baselineY - y0);  // the ink's first row inside the cell
    if (x1 - x0 > CellWidth || top < 0 || top + (y1 - y0) > CellHeight) {
      error = std::string("'") + char(c) + "' does not fit its cell";
      ok = false;
      break;
    }
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (run.mask.At(uint32_t(x), uint32_t(y)) >= 0.5f)
          SetPixel(sheet, cellX + (x - x0), cellY + top + (y - y0), Colour{255, 255, 255, 255});
  }
  CloseFont(font);
  return ok;
}

bool MakeFont(const std::string& outDir, std::string& error) {
  RgbaImage sheet;
  if (!FontSheet(sheet, error)) return false;
  return WriteQpf(OutPath(outDir, "font24.qpf"), sheet, false, error);
}

Generator fontGenerator{"font24", "font24.qpf  the bitmap font", MakeFont};

}  // namespace
