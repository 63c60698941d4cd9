// qpf2png and png2qpf: QPF picture files to PNG and back. qpf2png reads the
// file through the engine's own loader, so it shows a picture exactly as the
// game would have it in memory.
#include <cstdio>
#include <cstring>
#include <string>

#include "support/png/png_io.h"
#include "tools/common/input_file.h"
#include "tools/common/output_file.h"
#include "tools/common/qpf_reader.h"
#include "tools/common/qpf_writer.h"
#include "tools/common/tile_sheet_check.h"
#include "tools/vemra_tool/tool_command.h"

namespace {

constexpr const char* QpfToPngUsage = "usage: qpf2png IN.qpf OUT.png [--555]";
constexpr const char* PngToQpfUsage = "usage: png2qpf IN.png OUT.qpf [--plain] [--tileset]";


// IN and OUT and the command's flags, in any order. Empty when they are
// all there; otherwise what is wrong, ending in the usage.
std::string TwoPaths(int argc, char** argv, std::initializer_list<std::pair<const char*, bool*>> flags,
                     const char* usage, std::string& in, std::string& out) {
  for (int i = 1; i < argc; ++i) {
    bool matched = false;
    for (const auto& [flag, value] : flags) {
      if (std::strcmp(argv[i], flag) == 0) *value = matched = true;
    }
    if (matched) continue;
    if (argv[i][0] == '-' && argv[i][1] != '\0') return "unknown option '" + std::string(argv[i]) + "' (" + usage + ")";
    if (in.empty()) {
      in = argv[i];
    } else if (out.empty()) {
      out = argv[i];
    } else {
      return std::string("one file too many, ") + argv[i] + " (" + usage + ")";
    }
  }
  return !in.empty() && !out.empty() ? "" : usage;
}

int RunQpfToPng(int argc, char** argv) {
  const char* name = "qpf2png";
  std::string in, out;
  bool rgb555 = false;
  if (std::string wrong = TwoPaths(argc, argv, {{"--555", &rgb555}}, QpfToPngUsage, in, out); !wrong.empty()) {
    ToolError(name, wrong);
    return ToolUsage;
  }
  // The engine reads a picture file by its header; the stream holds 32 bits.
  if (std::string error; !CheckInputFile(in, UINT32_MAX, "a picture file", error)) {
    ToolError(name, error);
    return ToolUsage;
  }
  if (!OutputSparesInputs(name, out, {in})) return ToolUsage;
  RgbaImage image;
  if (!LoadQpfThroughEngine(in, rgb555, image)) {
    ToolError(name, in + " is not a picture file the engine loads (damaged, wrong depth or not .qpf)");
    return ToolFailed;
  }
  std::vector<uint8_t> png;
  std::string error;
  if (!EncodePngRgba(image, png, error) || !WriteOutputFile(out, png, error)) {
    ToolError(name, error);
    return ToolUsage;
  }
  return ToolOk;
}

int RunPngToQpf(int argc, char** argv) {
  const char* name = "png2qpf";
  std::string in, out;
  bool plain = false, tileset = false;
  if (std::string wrong = TwoPaths(argc, argv, {{"--plain", &plain}, {"--tileset", &tileset}}, PngToQpfUsage, in, out);
      !wrong.empty()) {
    ToolError(name, wrong);
    return ToolUsage;
  }
  if (!OutputSparesInputs(name, out, {in})) return ToolUsage;
  RgbaImage image;
  std::string error;
  // A sheet's size is known from the header: a PNG that cannot be one is
  // refused before its pixels are decoded.
  uint32_t width = 0, height = 0;
  if (!ReadPngSize(in, width, height, error)) {
    ToolError(name, error);
    return ToolUsage;
  }
  if (tileset) {
    if (std::string problem = TileSheetSizeProblem(width, height); !problem.empty()) {
      ToolError(name, in + ": " + problem);
      return ToolFailed;
    }
  }
  if (!ReadPng(in, image, error)) {
    ToolError(name, error);
    return ToolUsage;
  }
  if (tileset) {
    if (std::string problem = TileSheetProblem(image); !problem.empty()) {
      ToolError(name, in + ": " + problem);
      return ToolFailed;
    }
  }
  if (!WriteQpf(out, image, plain, error)) {
    ToolError(name, error);
    return ToolUsage;
  }
  if (tileset) std::printf("png2qpf: wrote %s, %s\n", out.c_str(), TileSheetSummary(image).c_str());
  return ToolOk;
}

const ToolCommand qpfToPng(
    "qpf2png", "qpf2png IN.qpf OUT.png [--555]  a picture file as an RGBA PNG (key colour transparent)",
    "usage: vemra-tool qpf2png IN.qpf OUT.png [--555]\n"
    "\n"
    "Writes the picture file IN.qpf as an RGBA PNG, exactly as the engine loads it:\n"
    "every channel as a 16-bit display holds it (the low bits zero), and the\n"
    "transparent key colour with alpha 0.\n"
    "\n"
    "  --555   load for a 5-5-5 display (5 bits of green) instead of the usual\n"
    "          5-6-5 one; shows the picture as a device with that layout has it\n"
    "\n"
    "exit: 0 written; 1 IN is not a picture file the engine loads;\n"
    "      2 wrong arguments, IN unreadable, OUT not writable or OUT is IN\n",
    RunQpfToPng);

const ToolCommand pngToQpf(
    "png2qpf",
    "png2qpf IN.png OUT.qpf [--plain] [--tileset]  a PNG as a 24-bit picture file (alpha below 128 becomes the key "
    "colour)",
    "usage: vemra-tool png2qpf IN.png OUT.qpf [--plain] [--tileset]\n"
    "\n"
    "Writes the PNG IN.png as a 24-bit picture file. Pixels with alpha below 128\n"
    "become the key colour, which the game draws as transparent.\n"
    "\n"
    "  --plain     store the pixels as they are, without the run-length coding\n"
    "              (a larger file; the game reads both)\n"
    "  --tileset   first check that IN.png is a tile-set sheet: whole faces of\n"
    "              22 x 28 pixels, side by side without gaps, row by row, every\n"
    "              pixel opaque (not transparent, not half-transparent, not the\n"
    "              key colour RGB 132, 0, 173), 54 to 150 faces; refuses it and\n"
    "              says why if not, and says what it wrote if so\n"
    "\n"
    "exit: 0 written; 1 not a tile-set sheet (--tileset);\n"
    "      2 wrong arguments, IN not a PNG or too large, OUT not writable or OUT is IN\n",
    RunPngToQpf);

}  // namespace
