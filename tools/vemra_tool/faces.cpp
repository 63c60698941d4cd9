// faces: how well the faces of a tile-set sheet can be told apart, by the
// normal eye and by the three dichromatic colour visions. Every pair of
// faces is compared as the eye sees them; a pair whose faces differ in fewer
// than FaceMinPixels plainly different pixels is one a player may confuse.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/tile_sets.h"
#include "support/png/png_io.h"
#include "tools/common/face_distance.h"
#include "tools/common/input_file.h"
#include "tools/common/qpf_reader.h"
#include "tools/vemra_tool/tool_command.h"

namespace {

constexpr const char* Name = "faces";
constexpr int FaceMinPixels = 60;

// Face i of the sheet, row by row, as 8-bit RGB.
std::vector<uint8_t> FacePixels(const RgbaImage& sheet, uint32_t i) {
  uint32_t columns = sheet.width / TileFaceWidth;
  uint32_t x0 = (i % columns) * TileFaceWidth, y0 = (i / columns) * TileFaceHeight;
  std::vector<uint8_t> rgb;
  for (uint32_t y = 0; y < TileFaceHeight; ++y)
    for (uint32_t x = 0; x < TileFaceWidth; ++x) {
      const uint8_t* p = sheet.At(x0 + x, y0 + y);
      rgb.insert(rgb.end(), {p[0], p[1], p[2]});
    }
  return rgb;
}

int RunFaces(int argc, char** argv) {
  bool list = false;
  std::vector<const char*> paths;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pairs") == 0) {
      list = true;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      paths.clear();
      break;
    } else {
      paths.push_back(argv[i]);
    }
  }
  if (paths.empty()) {
    ToolError(Name, "usage: faces IN.qpf [IN.qpf...] [--pairs]");
    return ToolUsage;
  }
  int result = ToolOk;
  for (const char* path : paths) {
    RgbaImage sheet;
    if (std::string error; !CheckInputFile(path, UINT32_MAX, "a picture file", error)) {
      ToolError(Name, error);
      return ToolUsage;
    }
    if (!LoadQpfThroughEngine(path, false, sheet) || sheet.width < TileFaceWidth ||
        sheet.height < TileFaceHeight) {
      ToolError(Name, std::string(path) + " is not a picture file of whole tile faces");
      return ToolFailed;
    }
    uint32_t count = (sheet.width / TileFaceWidth) * (sheet.height / TileFaceHeight);
    for (Vision vision : AllVisions) {
      std::vector<SeenFace> seen;
      for (uint32_t i = 0; i < count; ++i)
        seen.push_back(SeeFace(FacePixels(sheet, i).data(), TileFaceWidth, TileFaceHeight, vision));
      int fewest = -1, close = 0;
      uint32_t fa = 0, fb = 0;
      for (uint32_t a = 0; a < count; ++a)
        for (uint32_t b = a + 1; b < count; ++b) {
          int d = DistinguishingPixels(seen[a], seen[b]);
          close += d < FaceMinPixels;
          if (list && d < FaceMinPixels) std::printf("%s %s faces %u and %u: %d\n", path, VisionName(vision), a, b, d);
          if (fewest < 0 || d < fewest) fewest = d, fa = a, fb = b;
        }
      std::printf("%s %s fewest %d (faces %u and %u), pairs under %d: %d\n", path, VisionName(vision), fewest,
                  fa, fb, FaceMinPixels, close);
      if (close > 0) result = ToolFailed;
    }
  }
  return result;
}

const ToolCommand facesCommand(
    "faces", "faces IN.qpf [IN.qpf...] [--pairs]  how well a tile set's faces are told apart, in four visions",
    "usage: vemra-tool faces IN.qpf [IN.qpf...] [--pairs]\n"
    "\n"
    "Compares every two 22 x 28 faces of each tile-set sheet as they are seen\n"
    "with normal vision, deuteranopia, protanopia and tritanopia (simulated on\n"
    "linear RGB, blurred by 0.7 px, compared in CIELAB) and counts the pixels\n"
    "whose colours differ by more than 20 (CIE76). Prints a line per sheet and\n"
    "vision: the fewest such pixels of any pair, that pair, and how many pairs\n"
    "fall under 60.\n"
    "Faces are numbered from 0, row by row.\n"
    "\n"
    "  --pairs   also a line for every pair under 60: its faces and its pixels\n"
    "\n"
    "exit: 0 every pair differs in at least 60 pixels in every vision;\n"
    "      1 some pair does not, or a file is not a picture the engine loads;\n"
    "      2 wrong arguments or a file not readable\n",
    RunFaces);

}  // namespace
