// vemra-tool dar: build, list and extract sound archives; vemra-tool wav2raw:
// the playable samples of a WAVE file as the engine's loader reads them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/sound/archive.h"
#include "engine/sound/wave.h"
#include "engine/storage/streams.h"
#include "tools/common/dar_writer.h"
#include "tools/common/input_file.h"
#include "tools/common/loudness.h"
#include "tools/common/output_file.h"
#include "tools/vemra_tool/tool_command.h"

namespace {
namespace fs = std::filesystem;

// The whole file, a regular one within the bound of a sound's files.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  return ReadInputFile(path, SoundInputLargest, "a sound file", bytes, error);
}

int Fail(const char* name, const std::string& message, int code = ToolFailed) {
  ToolError(name, message.c_str());
  return code;
}

// The image as the engine would load it; the slot's buffer must be freed.
bool DecodeImage(const std::vector<uint8_t>& image, WaveSound& slot) {
  if (image.size() > 0xFFFFFFFFu) return false;
  return DecodeWaveImage(image.data(), static_cast<uint32_t>(image.size()), slot);
}

// Loads an archive through the engine's own loader: 0, or the exit code.
int LoadArchive(const char* name, const std::string& path, SoundArchive& archive) {
  // The file is looked at, not read: the engine's loader reads it.
  if (std::string error; !CheckInputFile(path, SoundInputLargest, "a sound file", error))
    return Fail(name, error, ToolUsage);
  ClearDataRoot();
  if (!LoadSoundArchive(archive, path.c_str())) return Fail(name, path + ": not a valid sound archive");
  return ToolOk;
}

// An entry name that is safe to use as a file name inside the target folder.
bool PlainFileName(const char* entry) {
  if (entry[0] == '\0' || std::strcmp(entry, ".") == 0 || std::strcmp(entry, "..") == 0) return false;
  return std::strpbrk(entry, "/\\") == nullptr;
}

int Build(int argc, char** argv) {
  const char* name = "dar build";
  std::string out = argv[2];
  if (HasExtension(out, ".wav")) {
    return Fail(name, "the archive to write, " + out + ", names a WAVE file; is OUT.dar missing?", ToolUsage);
  }
  if (!OutputSparesInputs(name, out, std::vector<std::string>(argv + 3, argv + argc))) return ToolUsage;
  std::vector<DarEntry> entries;
  std::set<std::string> names;
  for (int i = 3; i < argc; ++i) {
    DarEntry entry;
    entry.name = fs::path(argv[i]).filename().string();
    if (std::string error; !ReadWhole(argv[i], entry.data, error)) return Fail(name, error, ToolUsage);
    WaveSound slot;
    if (!DecodeImage(entry.data, slot)) return Fail(name, std::string(argv[i]) + ": not a WAVE image the engine can load");
    FreeBlock(slot.buffer);
    if (!names.insert(entry.name).second) return Fail(name, "two files are named " + entry.name);
    entries.push_back(std::move(entry));
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!EncodeDar(entries, bytes, error)) return Fail(name, error);
  if (!WriteDar(out, entries, error)) return Fail(name, error, ToolUsage);
  return ToolOk;
}

int List(const char* path) {
  SoundArchive archive;
  if (int code = LoadArchive("dar list", path, archive)) return code;
  for (uint32_t i = 0; i < archive.count; ++i) {
    const SoundArchiveEntry& e = archive.entries[i];
    std::printf("%s %u %u\n", e.name, e.size, e.offset);
  }
  if (archive.data) FreeBlock(archive.data);
  return ToolOk;
}

int Extract(const char* path, const char* dir) {
  const char* name = "dar extract";
  SoundArchive archive;
  if (int code = LoadArchive(name, path, archive)) return code;
  int result = ToolOk;
  std::set<std::string> names;
  // Every name is checked before anything is written: a name with a folder in
  // it would write outside the target folder.
  for (uint32_t i = 0; i < archive.count && result == ToolOk; ++i) {
    const char* entry = archive.entries[i].name;
    if (!PlainFileName(entry)) {
      result = Fail(name, std::string("entry name '") + entry + "' is not a plain file name");
    } else if (!names.insert(entry).second) {
      result = Fail(name, std::string("two entries are named ") + entry);
    }
  }
  std::error_code ec;
  if (result == ToolOk && !fs::is_directory(dir) && !fs::create_directories(dir, ec)) {
    result = Fail(name, std::string("cannot create ") + dir, ToolUsage);
  }
  for (uint32_t i = 0; i < archive.count && result == ToolOk; ++i) {
    std::string out = (fs::path(dir) / archive.entries[i].name).string();
    if (!OutputSparesInputs(name, out, {path})) result = ToolUsage;
  }
  for (uint32_t i = 0; i < archive.count && result == ToolOk; ++i) {
    const SoundArchiveEntry& e = archive.entries[i];
    std::string out = (fs::path(dir) / e.name).string();
    std::string error;
    if (!WriteOutputFile(out, archive.data + e.offset, e.size, error)) result = Fail(name, error, ToolUsage);
  }
  if (archive.data) FreeBlock(archive.data);
  return result;
}

// One line an entry: its name, the loudest 400 ms (K-weighted, dB to full
// scale), the playing time and the peak (dB to full scale).
int Loudness(const char* path) {
  const char* name = "dar loudness";
  if (!LoudnessMeterBuilt())
    return Fail(name, "this vemra-tool was built without libebur128, which measures loudness", ToolUsage);
  SoundArchive archive;
  if (int code = LoadArchive(name, path, archive)) return code;
  int result = ToolOk;
  for (uint32_t i = 0; i < archive.count && result == ToolOk; ++i) {
    const SoundArchiveEntry& e = archive.entries[i];
    std::vector<double> samples;
    double rate = 0;
    std::string error;
    if (!WaveSamples(archive.data + e.offset, e.size, samples, rate, error)) {
      result = Fail(name, std::string(e.name) + ": " + error);
      break;
    }
    double peak = 0;
    for (double s : samples) peak = std::max(peak, std::fabs(s));
    std::printf("%s %.1f %.0f %.1f\n", e.name, MaxMomentaryLoudness(samples, rate), 1000.0 * double(samples.size()) / rate,
                20.0 * std::log10(std::max(peak, 1e-9)));
  }
  if (archive.data) FreeBlock(archive.data);
  return result;
}

int RunDar(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "build") == 0) return Build(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "list") == 0) return List(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "extract") == 0) return Extract(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "loudness") == 0) return Loudness(argv[2]);
  ToolError("dar", "usage: dar build OUT.dar FILE.wav... | dar list IN.dar | dar extract IN.dar DIR | dar loudness IN.dar");
  return ToolUsage;
}

int RunWav2Raw(int argc, char** argv) {
  const char* name = "wav2raw";
  if (argc != 3) return Fail(name, "usage: wav2raw IN.wav OUT.raw", ToolUsage);
  if (!OutputSparesInputs(name, argv[2], {argv[1]})) return ToolUsage;
  std::vector<uint8_t> image;
  if (std::string error; !ReadWhole(argv[1], image, error)) return Fail(name, error, ToolUsage);
  WaveSound slot;
  if (!DecodeImage(image, slot)) return Fail(name, std::string(argv[1]) + ": not a WAVE image the engine can load");
  std::string error;
  bool written = WriteOutputFile(argv[2], slot.buffer, slot.dataSize, error);
  FreeBlock(slot.buffer);
  if (!written) return Fail(name, error, ToolUsage);
  return ToolOk;
}

const ToolCommand darCommand(
    "dar", "dar build OUT.dar FILE.wav... | list IN.dar | extract IN.dar DIR | loudness IN.dar  sound archives",
    "usage: vemra-tool dar build OUT.dar FILE.wav...\n"
    "       vemra-tool dar list IN.dar\n"
    "       vemra-tool dar extract IN.dar DIR\n"
    "       vemra-tool dar loudness IN.dar\n"
    "\n"
    "build    writes the WAVE files into one sound archive, each under its file\n"
    "         name (at most 40 files, names under 64 characters); every file\n"
    "         must be a WAVE image the engine plays (PCM or Microsoft ADPCM)\n"
    "list     prints one line an entry: its name, its size and its offset in\n"
    "         the archive, in bytes\n"
    "extract  writes every entry into DIR (made when missing) under its name\n"
    "loudness prints one line an entry: its name, its loudest 400 ms (K-weighted\n"
    "         mean square, silence around a short sound, in dB to full scale:\n"
    "         LUFS, measured by libebur128), its playing time in ms and its\n"
    "         peak in dB to full scale\n"
    "\n"
    "exit: 0 done; 1 an input is refused (not a WAVE image, not an archive);\n"
    "      2 wrong arguments, a file not readable or writable, OUT is an input,\n"
    "      or loudness asked of a vemra-tool built without libebur128\n",
    RunDar);
const ToolCommand wav2rawCommand(
    "wav2raw", "wav2raw IN.wav OUT.raw  the playable samples (ADPCM decoded to 16-bit)",
    "usage: vemra-tool wav2raw IN.wav OUT.raw\n"
    "\n"
    "Writes the samples of IN.wav as the engine's loader gives them to the sound\n"
    "output, with no header: PCM as stored, Microsoft ADPCM decoded to 16-bit\n"
    "little-endian samples, channels interleaved.\n"
    "\n"
    "exit: 0 written; 1 not a WAVE image the engine loads;\n"
    "      2 wrong arguments, IN unreadable, OUT not writable or OUT is IN\n",
    RunWav2Raw);
}  // namespace
