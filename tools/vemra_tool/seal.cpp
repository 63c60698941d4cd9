// vemra-tool seal FILE: appends the seal trailer to a file.
// vemra-tool verify FILE: exits 0 when the file's seal holds, 1 when not.
// Both work on plain paths: with no data root the engine opens them as given.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/storage/seal.h"
#include "engine/storage/streams.h"
#include "tools/vemra_tool/tool_command.h"

namespace {

// Checks the argument names a readable regular file the engine can open;
// prints the error and gives false otherwise. size receives its length.
bool ReadableFile(const char* command, const char* path, uint32_t& size) {
  std::error_code error;
  if (std::strlen(path) > MaxPathLength) {
    ToolError(command, ("path longer than " + std::to_string(MaxPathLength) + " characters: " + path).c_str());
    return false;
  }
  if (!std::filesystem::exists(path, error)) {
    ToolError(command, (std::string("no such file: ") + path).c_str());
    return false;
  }
  if (!std::filesystem::is_regular_file(path, error)) {
    ToolError(command, (std::string("not a regular file: ") + path).c_str());
    return false;
  }
  Stream stream = StreamOpen(path, 0);
  if (!stream) {
    ToolError(command, (std::string("cannot read ") + path).c_str());
    return false;
  }
  size = StreamSize(stream);
  StreamClose(stream);
  return true;
}

int RunSeal(int argc, char** argv) {
  if (argc != 2) {
    ToolError("seal", "usage: vemra-tool seal FILE");
    return ToolUsage;
  }
  ClearDataRoot();
  const char* path = argv[1];
  uint32_t size = 0;
  if (!ReadableFile("seal", path, size)) return ToolUsage;
  if (size == 0) {
    ToolError("seal", (std::string("empty file, nothing to seal: ") + path).c_str());
    return ToolFailed;
  }
  SealFile(path);
  // SealFile reports nothing; the file must now be exactly one trailer longer
  // and its seal must hold.
  uint32_t sealedSize = 0;
  if (!ReadableFile("seal", path, sealedSize) || sealedSize != size + SealTrailerSize ||
      !VerifyFileSeal(path)) {
    ToolError("seal", (std::string("could not append the seal to ") + path).c_str());
    return ToolUsage;
  }
  std::printf("%s: sealed\n", path);
  return ToolOk;
}

int RunVerify(int argc, char** argv) {
  if (argc != 2) {
    ToolError("verify", "usage: vemra-tool verify FILE");
    return ToolUsage;
  }
  ClearDataRoot();
  const char* path = argv[1];
  uint32_t size = 0;
  if (!ReadableFile("verify", path, size)) return ToolUsage;
  if (!VerifyFileSeal(path)) {
    ToolError("verify", (std::string("the seal does not hold: ") + path).c_str());
    return ToolFailed;
  }
  std::printf("%s: seal holds\n", path);
  return ToolOk;
}

const ToolCommand sealCommand("seal", "seal FILE    append the seal trailer to FILE", RunSeal);
const ToolCommand verifyCommand("verify", "verify FILE  exit 0 when FILE's seal holds, 1 when not", RunVerify);

}  // namespace
