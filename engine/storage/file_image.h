// Whole files written in one step. The file is first assembled in memory (a
// FileImage, integers in the engine's byte order), then written to a
// temporary file beside the old one, pushed to the storage and moved over the
// old file. A program killed at any moment leaves the old file or the new
// one, never a file cut short. The temporary file is always a new one
// (PlatformServices::FileCreateTemporary): a file or link someone left under
// its name is never written through.
#pragma once

#include <cstdint>

// The caller provides the memory; a put that does not fit sets overflowed and
// writes nothing, and an overflowed image is never written.
struct FileImage {
  uint8_t* bytes = nullptr;
  uint32_t capacity = 0;
  uint32_t size = 0;
  bool overflowed = false;
};

void ImagePutU8(FileImage& image, uint32_t value);  // the low 8 bits
void ImagePutU16(FileImage& image, uint32_t value);
void ImagePutU32(FileImage& image, uint32_t value);
void ImagePutBytes(FileImage& image, const void* bytes, uint32_t count);
// The first length characters of a text, then a 0 byte.
void ImagePutText(FileImage& image, const char* text, uint32_t length);

// Puts the image in place of the file at dataPath, resolved as StreamOpen
// resolves a data path. True once the new file is in place; on any failure
// the temporary file is removed, the old file (or its absence) is left as it
// was and the platform is told (ReportFailedSave).
bool ReplaceFile(const char* dataPath, const FileImage& image);
