// sheet: a contact sheet of picture files for looking at tile sets. Each file
// is read through the engine's own loader (so the colours are the game's
// 16-bit ones), scaled up three times, and with --faces the 22 x 28 grid of
// tile faces is drawn over it. Several files are stacked top to bottom.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/png/png_io.h"
#include "tools/common/input_file.h"
#include "tools/common/output_file.h"
#include "tools/common/qpf_reader.h"
#include "tools/vemra_tool/tool_command.h"

namespace {

constexpr const char* Name = "sheet";
constexpr const char* Usage = "usage: sheet IN.qpf [IN.qpf...] OUT.png [--faces]";
constexpr uint32_t Scale = 3;
constexpr uint32_t FaceWidth = 22, FaceHeight = 28;
constexpr uint32_t Gap = 12;  // between stacked sheets, in output pixels

bool LoadThroughEngine(const std::string& path, RgbaImage& image) {
  std::string error;
  if (!CheckInputFile(path, UINT32_MAX, "a picture file", error)) return false;
  return LoadQpfThroughEngine(path, false, image);
}

void Put(RgbaImage& image, uint32_t x, uint32_t y, const uint8_t rgb[3]) {
  if (x >= image.width || y >= image.height) return;
  uint8_t* p = image.At(x, y);
  p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
}

// Draws picture at 3x into out at row top; transparency shows as a grey
// checker so that trimmed shapes are visible.
void Paste(RgbaImage& out, const RgbaImage& picture, uint32_t top, bool faces) {
  for (uint32_t y = 0; y < picture.height * Scale; ++y) {
    for (uint32_t x = 0; x < picture.width * Scale; ++x) {
      const uint8_t* s = picture.At(x / Scale, y / Scale);
      uint8_t checker = ((x / 6 + y / 6) % 2) ? 96 : 128;
      const uint8_t rgb[3] = {s[3] ? s[0] : checker, s[3] ? s[1] : checker, s[3] ? s[2] : checker};
      Put(out, x, top + y, rgb);
    }
  }
  if (!faces) return;
  // The face grid: a line on every face's left and top edge, and on the right
  // and bottom of the last whole face, in a colour no face uses.
  const uint8_t line[3] = {0, 255, 255};
  uint32_t columns = picture.width / FaceWidth, rows = picture.height / FaceHeight;
  for (uint32_t c = 0; c <= columns; ++c) {
    uint32_t x = std::min(c * FaceWidth * Scale, picture.width * Scale - 1);
    for (uint32_t y = 0; y < rows * FaceHeight * Scale; ++y) Put(out, x, top + y, line);
  }
  for (uint32_t r = 0; r <= rows; ++r) {
    uint32_t y = std::min(r * FaceHeight * Scale, picture.height * Scale - 1);
    for (uint32_t x = 0; x < columns * FaceWidth * Scale; ++x) Put(out, x, top + y, line);
  }
}

int RunSheet(int argc, char** argv) {
  std::vector<std::string> paths;
  bool faces = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--faces") == 0) {
      faces = true;
    } else if (argv[i][0] == '-' && argv[i][1] != 0) {
      ToolError(Name, Usage);
      return ToolUsage;
    } else {
      paths.push_back(argv[i]);
    }
  }
  if (paths.size() < 2) {
    ToolError(Name, Usage);
    return ToolUsage;
  }
  std::string out = paths.back();
  paths.pop_back();
  if (HasExtension(out, ".qpf")) {
    ToolError(Name, "the last argument, " + out + ", is the PNG to write, but it names a picture file; is OUT.png missing?");
    return ToolUsage;
  }
  if (!OutputSparesInputs(Name, out, paths)) return ToolUsage;

  std::vector<RgbaImage> pictures;
  for (const std::string& path : paths) {
    RgbaImage picture;
    if (!LoadThroughEngine(path, picture)) {
      ToolError(Name, (path + " is missing or not a picture file the engine loads").c_str());
      return ToolFailed;
    }
    pictures.push_back(std::move(picture));
  }
  uint32_t width = 0, height = 0;
  for (const RgbaImage& p : pictures) {
    width = std::max(width, p.width * Scale);
    height += p.height * Scale;
  }
  height += Gap * uint32_t(pictures.size() - 1);
  RgbaImage sheet(width, height);
  const uint8_t background[3] = {48, 40, 34};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) Put(sheet, x, y, background);
  }
  uint32_t top = 0;
  for (const RgbaImage& p : pictures) {
    Paste(sheet, p, top, faces);
    top += p.height * Scale + Gap;
  }
  std::vector<uint8_t> png;
  std::string error;
  if (!EncodePngRgb(sheet, png, error) || !WriteOutputFile(out, png, error)) {
    ToolError(Name, error);
    return ToolUsage;
  }
  return ToolOk;
}

const ToolCommand sheetCommand(
    "sheet", "sheet IN.qpf [IN.qpf...] OUT.png [--faces]  a 3x contact sheet of picture files",
    "usage: vemra-tool sheet IN.qpf [IN.qpf...] OUT.png [--faces]\n"
    "\n"
    "Writes a contact sheet of the picture files: each as the engine loads it,\n"
    "three times its size, stacked top to bottom; transparent pixels show as a\n"
    "grey checker. The last file named is the PNG written.\n"
    "\n"
    "  --faces   draw the grid of 22 x 28 tile faces over each picture\n"
    "\n"
    "exit: 0 written; 1 an input is not a picture file the engine loads;\n"
    "      2 wrong arguments, OUT not writable, OUT is an input or names a .qpf\n",
    RunSheet);

}  // namespace
