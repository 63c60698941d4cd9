// qpf2png and png2qpf: QPF picture files to PNG and back. qpf2png reads the
// file through the engine's own loader, so it shows a picture exactly as the
// game would have it in memory.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/platform_services.h"
#include "engine/graphics/picture_file.h"
#include "engine/graphics/pictures.h"
#include "engine/storage/streams.h"
#include "support/png/png_io.h"
#include "tools/common/qpf_reader.h"
#include "tools/common/qpf_writer.h"
#include "tools/vemra_tool/tool_command.h"

namespace {

bool Readable(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

int RunQpfToPng(int argc, char** argv) {
  const char* name = "qpf2png";
  std::string in, out;
  bool rgb555 = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--555") == 0) {
      rgb555 = true;
    } else if (in.empty()) {
      in = argv[i];
    } else if (out.empty()) {
      out = argv[i];
    } else {
      ToolError(name, "usage: qpf2png IN.qpf OUT.png [--555]");
      return ToolUsage;
    }
  }
  if (in.empty() || out.empty()) {
    ToolError(name, "usage: qpf2png IN.qpf OUT.png [--555]");
    return ToolUsage;
  }
  if (!Readable(in)) {
    ToolError(name, ("cannot read " + in).c_str());
    return ToolUsage;
  }

  RgbaImage image;
  bool loaded = LoadQpfThroughEngine(in, rgb555, image);
  if (!loaded) {
    ToolError(name, (in + " is not a picture file the engine loads (damaged, wrong depth or not .qpf)").c_str());
    return ToolFailed;
  }
  std::string error;
  if (!WritePngRgba(out, image, error)) {
    ToolError(name, error.c_str());
    return ToolUsage;
  }
  return ToolOk;
}

int RunPngToQpf(int argc, char** argv) {
  const char* name = "png2qpf";
  std::string in, out;
  bool plain = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plain") == 0) {
      plain = true;
    } else if (in.empty()) {
      in = argv[i];
    } else if (out.empty()) {
      out = argv[i];
    } else {
      ToolError(name, "usage: png2qpf IN.png OUT.qpf [--plain]");
      return ToolUsage;
    }
  }
  if (in.empty() || out.empty()) {
    ToolError(name, "usage: png2qpf IN.png OUT.qpf [--plain]");
    return ToolUsage;
  }
  RgbaImage image;
  std::string error;
  if (!ReadPng(in, image, error)) {
    ToolError(name, error.c_str());
    return ToolUsage;
  }
  if (!WriteQpf(out, image, plain, error)) {
    ToolError(name, error.c_str());
    return ToolUsage;
  }
  return ToolOk;
}

const ToolCommand qpfToPng("qpf2png", "qpf2png IN.qpf OUT.png [--555]  a picture file as an RGBA PNG (key colour transparent)",
                           RunQpfToPng);
const ToolCommand pngToQpf("png2qpf", "png2qpf IN.png OUT.qpf [--plain]  a PNG as a 24-bit picture file (alpha below 128 becomes the key colour)",
                           RunPngToQpf);

}  // namespace
