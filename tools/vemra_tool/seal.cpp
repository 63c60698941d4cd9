// vemra-tool seal FILE: appends the seal trailer to a file.
// vemra-tool verify FILE: exits 0 when the file's seal holds, 1 when not.
// Both work on plain paths: with no data root the engine opens them as given.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/memory.h"
#include "engine/storage/seal.h"
#include "engine/storage/streams.h"
#include "game/rules/game_data.h"
#include "game/rules/score_file.h"
#include "tools/common/input_file.h"
#include "tools/common/output_file.h"
#include "tools/vemra_tool/tool_command.h"

namespace {

constexpr uint64_t SealedFileLargest = std::max<uint64_t>(GameDataBodyBytes + SealTrailerSize, ScoreFileLargest);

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
  // The game seals two files; neither is larger than this.
  if (std::string tooLarge; !CheckInputFile(path, SealedFileLargest, "a sealed file of the game", tooLarge)) {
    ToolError(command, tooLarge);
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
  const char* path = nullptr;
  bool again = false, wrong = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--again") == 0) {
      again = true;
    } else if (path == nullptr && (argv[i][0] != '-' || argv[i][1] == '\0')) {
      path = argv[i];
    } else {
      wrong = true;
    }
  }
  if (path == nullptr || wrong) {
    ToolError("seal", "usage: vemra-tool seal FILE [--again]");
    return ToolUsage;
  }
  ClearDataRoot();
  uint32_t size = 0;
  if (!ReadableFile("seal", path, size)) return ToolUsage;
  if (size == 0) {
    ToolError("seal", (std::string("empty file, nothing to seal: ") + path).c_str());
    return ToolFailed;
  }
  // A second seal would seal the first one in: the game checks only the last.
  if (!again && VerifyFileSeal(path)) {
    ToolError("seal", std::string(path) + " is already sealed; --again seals it once more");
    return ToolFailed;
  }
  // The sealed file replaces the old one whole, so a failed write leaves it
  // as it was.
  std::vector<uint8_t> bytes;
  void* body = LoadFile(path);
  if (body) {
    const uint8_t* start = static_cast<const uint8_t*>(body);
    bytes.assign(start, start + BlockSize(body));
    FreeBlock(body);
  }
  const bool whole = bytes.size() == size;
  bytes.resize(size + SealTrailerSize);
  if (!whole || !MakeSealTrailer(bytes.data(), size, bytes.data() + size)) {
    ToolError("seal", (std::string("cannot read ") + path).c_str());
    return ToolUsage;
  }
  std::string error;
  if (!WriteOutputFile(path, bytes, error) || !VerifyFileSeal(path)) {
    ToolError("seal", error.empty() ? std::string("could not append the seal to ") + path : error);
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

const ToolCommand sealCommand(
    "seal", "seal FILE [--again]  append the seal trailer to FILE",
    "usage: vemra-tool seal FILE [--again]\n"
    "\n"
    "Appends the seal the game checks on its data and score files: 32 bytes that\n"
    "carry the MD5 digest of everything before them. A file whose seal already\n"
    "holds is refused, since a second seal would only seal the first one in.\n"
    "\n"
    "  --again   seal a file that is sealed already all the same\n"
    "\n"
    "exit: 0 sealed; 1 empty, or sealed already; 2 wrong arguments, FILE not\n"
    "      readable or writable\n",
    RunSeal);
const ToolCommand verifyCommand(
    "verify", "verify FILE  exit 0 when FILE's seal holds, 1 when not",
    "usage: vemra-tool verify FILE\n"
    "\n"
    "Checks the seal at the end of FILE as the game does; never changes FILE.\n"
    "\n"
    "exit: 0 the seal holds; 1 it does not; 2 wrong arguments, FILE not readable\n",
    RunVerify);

}  // namespace
