/*
 * Loads and saves the small settings file through the one global record engineSettings. The file
 * name lives in that record, so it must be set before a load or save does anything. Loading fills
 * both the record and the caller's placement; saving takes the window values from the placement
 * and the carried values from the record, so those survive from one run to the next.
 */
#include "engine/storage/settings.h"

#include <cstring>

#include "engine/storage/file_image.h"
#include "engine/storage/streams.h"

EngineSettings engineSettings;

namespace {
// Four characters without a terminator, so sizeof gives the 4 bytes the file holds.
constexpr char SettingsMagic[4] = {'Q', 'U', 'O', 'R'};
// The size of the eight 32-bit values after the header: 8 * 4 = 32.
constexpr uint16_t SettingsValueBytes = 32;
constexpr uint16_t SettingsVersion = 2;
}  // namespace

// Clears the file name too, so a reset must come before SetSettingsFileName, not after.
void ResetEngineSettings() { engineSettings = EngineSettings(); }

void SetSettingsFileName(const char* dataPath) {
  if (!dataPath) return;
  size_t length = std::strlen(dataPath);
  if (length < 1 || length > MaxPathLength) return;
  // The extra byte is the terminator; the longest accepted name exactly fills fileName.
  std::memcpy(engineSettings.fileName, dataPath, length + 1);
}

bool LoadEngineSettings(WindowPlacement& placement) {
  const char* name = engineSettings.fileName;
  if (name[0] == '\0' || !FileExists(name)) return false;
  Stream stream = StreamOpen(name, OpenSettings);
  if (!stream) return false;
  // The header is checked byte for byte; the first mismatch applies nothing.
  for (char expected : SettingsMagic) {
    if (StreamReadU8(stream) != static_cast<uint8_t>(expected)) {
      StreamClose(stream);
      return false;
    }
  }
  // The || fixes the order of the two reads: the value size comes first in the file, then the
  // version.
  if (StreamReadU16(stream) != SettingsValueBytes || StreamReadU16(stream) != SettingsVersion) {
    StreamClose(stream);
    return false;
  }
  // A short file yields zeros for what is missing.
  EngineSettings& s = engineSettings;
  // These reads follow the file's order, not the record's, and each advances the stream, so they
  // can't be rearranged.
  s.windowWidth = static_cast<int32_t>(StreamReadU32(stream));
  s.windowHeight = static_cast<int32_t>(StreamReadU32(stream));
  s.reserved = static_cast<int32_t>(StreamReadU32(stream));
  s.offsetX = static_cast<int32_t>(StreamReadU32(stream));
  s.offsetY = static_cast<int32_t>(StreamReadU32(stream));
  s.carried1 = static_cast<int32_t>(StreamReadU32(stream));
  s.carried2 = static_cast<int32_t>(StreamReadU32(stream));
  s.carried3 = static_cast<int32_t>(StreamReadU32(stream));
  // Only the low 16 bits reach the placement: 65537 would arrive as 1, while the record keeps the
  // full value.
  placement.windowWidth = static_cast<uint16_t>(s.windowWidth);
  placement.windowHeight = static_cast<uint16_t>(s.windowHeight);
  placement.offsetX = static_cast<int16_t>(s.offsetX);
  placement.offsetY = static_cast<int16_t>(s.offsetY);
  StreamClose(stream);
  return true;
}

void SaveEngineSettings(const WindowPlacement& placement) {
  const char* name = engineSettings.fileName;
  if (name[0] == '\0') return;
  EngineSettings& s = engineSettings;
  s.windowWidth = placement.windowWidth;
  s.windowHeight = placement.windowHeight;
  s.offsetX = placement.offsetX;  // sign-extended from 16 bits
  s.offsetY = placement.offsetY;
  uint8_t bytes[SettingsFileSize];
  // The buffer needs no clearing, since the writes below fill it: 4 + 2 + 2 + 32 = 40 bytes.
  FileImage image{bytes, sizeof bytes};
  ImagePutBytes(image, SettingsMagic, sizeof SettingsMagic);
  ImagePutU16(image, SettingsValueBytes);
  ImagePutU16(image, SettingsVersion);
  ImagePutU32(image, static_cast<uint32_t>(s.windowWidth));
  ImagePutU32(image, static_cast<uint32_t>(s.windowHeight));
  ImagePutU32(image, 0);  // reserved
  ImagePutU32(image, static_cast<uint32_t>(s.offsetX));
  ImagePutU32(image, static_cast<uint32_t>(s.offsetY));
  ImagePutU32(image, static_cast<uint32_t>(s.carried1));
  ImagePutU32(image, static_cast<uint32_t>(s.carried2));
  ImagePutU32(image, static_cast<uint32_t>(s.carried3));
  // Written whole beside the old file and moved over it: a program killed
  // while it closes keeps the settings it had.
  ReplaceFile(name, image);
}
