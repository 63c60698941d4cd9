// The engine settings file: a file that is refused changes nothing; one that
// loads gives the values it holds, and saves back to a 40-byte file that
// loads to the same values.
#include <cstring>

#include "engine/storage/settings.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr const char* Path = "data/vemra.prefs";

bool SamePlacement(const WindowPlacement& a, const WindowPlacement& b) {
  return a.windowWidth == b.windowWidth && a.windowHeight == b.windowHeight && a.offsetX == b.offsetX &&
         a.offsetY == b.offsetY;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPlatform platform;
  platform.files.files[Path] = Bytes(data, size);
  ResetEngineSettings();
  SetSettingsFileName(Path);
  const EngineSettings before = engineSettings;
  WindowPlacement placement;
  placement.windowWidth = 11;
  if (!LoadEngineSettings(placement)) {
    FUZZ_CHECK(std::memcmp(&before, &engineSettings, sizeof before) == 0);
    FUZZ_CHECK(placement.windowWidth == 11);
    return 0;
  }
  // The header, then eight big-endian values; a short file reads zeros.
  FUZZ_CHECK(size >= 8 && std::memcmp(data, "QUOR\0\x20\0\x02", 8) == 0);
  uint8_t file[SettingsFileSize] = {};
  std::memcpy(file, data, size < SettingsFileSize ? size : SettingsFileSize);
  const EngineSettings loaded = engineSettings;
  FUZZ_CHECK(loaded.windowWidth == int32_t(ReadBE32(file + 8)));
  FUZZ_CHECK(loaded.windowHeight == int32_t(ReadBE32(file + 12)));
  FUZZ_CHECK(loaded.reserved == int32_t(ReadBE32(file + 16)));
  FUZZ_CHECK(loaded.offsetX == int32_t(ReadBE32(file + 20)));
  FUZZ_CHECK(loaded.offsetY == int32_t(ReadBE32(file + 24)));
  FUZZ_CHECK(loaded.carried1 == int32_t(ReadBE32(file + 28)));
  FUZZ_CHECK(loaded.carried2 == int32_t(ReadBE32(file + 32)));
  FUZZ_CHECK(loaded.carried3 == int32_t(ReadBE32(file + 36)));
  FUZZ_CHECK(placement.windowWidth == uint16_t(loaded.windowWidth));
  FUZZ_CHECK(placement.offsetY == int16_t(loaded.offsetY));

  SaveEngineSettings(placement);
  const std::vector<uint8_t>& saved = platform.files.files[Path];
  FUZZ_CHECK(saved.size() == SettingsFileSize);
  FUZZ_CHECK(ReadBE32(saved.data() + 16) == 0);  // reserved is written as 0
  WindowPlacement again;
  FUZZ_CHECK(LoadEngineSettings(again));
  FUZZ_CHECK(SamePlacement(placement, again));
  FUZZ_CHECK(engineSettings.carried1 == loaded.carried1 && engineSettings.carried2 == loaded.carried2 &&
             engineSettings.carried3 == loaded.carried3 && engineSettings.reserved == 0);
  return 0;
}
