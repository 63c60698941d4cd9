// vemra-tool scale IN.png OUT.png N: a picture with every pixel made an N x N
// square, as the desktop window shows the game's frame at scale N.
#include <cstdint>
#include <string>

#include "support/png/png_io.h"
#include "support/text/whole_number.h"
#include "tools/common/output_file.h"
#include "tools/vemra_tool/tool_command.h"

namespace {

constexpr const char* Name = "scale";
constexpr const char* Usage = "usage: scale IN.png OUT.png N (N from 1 to 8)";

int RunScale(int argc, char** argv) {
  uint32_t n = 0;
  // argv[0] is the subcommand's name, so three operands make argc 4. The count is tested first, so
  // argv[3] is read only when it was given.
  if (argc != 4 || !ParseWholeNumber(argv[3], 1, 8, n)) {
    ToolError(Name, Usage);
    return ToolUsage;
  }
  const std::string in = argv[1], out = argv[2];
  if (!OutputSparesInputs(Name, out, {in})) return ToolUsage;
  RgbaImage image;
  std::string error;
  if (!ReadPng(in, image, error)) {
    ToolError(Name, error);
    return ToolUsage;
  }
  // Each side is widened to 64 bits before the multiplication, so a 32-bit side times 8 cannot
  // wrap round and pass the limits. The sides are tested before the area, so a huge side is
  // refused before its product with the other counts.
  const uint64_t width = uint64_t{image.width} * n, height = uint64_t{image.height} * n;
  if (width > MaxPngSide || height > MaxPngSide || width * height > MaxPngPixels) {
    ToolError(Name, in + " would be too large at " + std::to_string(n) + "x");
    return ToolFailed;
  }
  RgbaImage scaled(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  bool opaque = true;
  for (uint32_t y = 0; y < scaled.height; ++y)
    for (uint32_t x = 0; x < scaled.width; ++x) {
      // Integer division repeats each source pixel: at n = 3, output columns 0 to 2 read column 0
      // and 3 to 5 read column 1. The last column, image.width * n - 1, gives image.width - 1, so
      // the read stays inside the source.
      const uint8_t* from = image.At(x / n, y / n);
      uint8_t* to = scaled.At(x, y);
      for (int c = 0; c < 4; ++c) to[c] = from[c];
      // One pixel with alpha below 255 clears this for good, and the picture is then encoded as
      // RGBA to keep its transparency.
      opaque = opaque && from[3] == 255;
    }
  std::vector<uint8_t> png;
  const bool encoded = opaque ? EncodePngRgb(scaled, png, error) : EncodePngRgba(scaled, png, error);
  if (!encoded || !WriteOutputFile(out, png, error)) {
    ToolError(Name, error);
    return ToolUsage;
  }
  return ToolOk;
}

const ToolCommand scaleCommand(
    "scale", "scale IN.png OUT.png N  a PNG with every pixel an N x N square",
    "usage: vemra-tool scale IN.png OUT.png N\n"
    "\n"
    "Writes IN.png enlarged N times (1 to 8) across and down, every pixel an\n"
    "N x N square: the game's frame as the desktop window shows it at --scale N.\n"
    "An opaque picture is written as RGB, one with transparency as RGBA.\n"
    "\n"
    "exit: 0 written; 1 the result would be larger than a PNG the tools read;\n"
    "      2 wrong arguments, IN not a PNG, OUT not writable or OUT is IN\n",
    RunScale);

}  // namespace
