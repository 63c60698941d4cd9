/*
 * Builds big-endian file contents in a caller's buffer and swaps them in for an old file. Each put
 * reserves its room through Claim, whose overflow mark is sticky, so callers can chain puts
 * unchecked. ReplaceFile tests that mark once, before it touches the disk.
 */
#include "engine/storage/file_image.h"

#include <cstring>

#include "engine/core/platform_services.h"
#include "engine/storage/byte_order.h"
#include "engine/storage/streams.h"

namespace {

uint8_t* Claim(FileImage& image, uint32_t count) {
  // Subtracting avoids the wrap that size + count could have; it relies on size never exceeding
  // capacity. With capacity 10 and size 8, a count of 3 fails as 3 > 2.
  if (image.overflowed || !image.bytes || count > image.capacity - image.size) {
    image.overflowed = true;
    return nullptr;
  }
  uint8_t* at = image.bytes + image.size;
  image.size += count;
  return at;
}

// The platform takes a 32-bit count; a short write is a failure.
bool WriteAll(FileHandle file, const uint8_t* bytes, uint32_t size) {
  constexpr uint32_t Piece = 1u << 30;
  uint32_t done = 0;
  while (done < size) {
    uint32_t want = size - done < Piece ? size - done : Piece;
    if (Platform().FileWrite(file, bytes + done, want) != want) return false;
    done += want;
  }
  return true;
}

}  // namespace

void ImagePutU8(FileImage& image, uint32_t value) {
  if (uint8_t* at = Claim(image, 1)) *at = static_cast<uint8_t>(value);
}

void ImagePutU16(FileImage& image, uint32_t value) {
  if (uint8_t* at = Claim(image, 2)) PutU16BE(at, value);
}

void ImagePutU32(FileImage& image, uint32_t value) {
  if (uint8_t* at = Claim(image, 4)) PutU32BE(at, value);
}

void ImagePutBytes(FileImage& image, const void* bytes, uint32_t count) {
  // An empty put succeeds even without a buffer, where Claim would mark overflow.
  if (count == 0) return;
  if (uint8_t* at = Claim(image, count)) std::memcpy(at, bytes, count);
}

void ImagePutText(FileImage& image, const char* text, uint32_t length) {
  ImagePutBytes(image, text, length);
  ImagePutU8(image, 0);
}

bool ReplaceFile(const char* dataPath, const FileImage& image) {
  if (!dataPath || image.overflowed || (!image.bytes && image.size)) return false;
  char target[MaxPathLength + 1];
  if (!PlatformPathOf(dataPath, target)) return false;
  char temp[MaxPathLength + 1] = {};
  FileHandle file = Platform().FileCreateTemporary(target, temp);
  // Synced before the rename, so the new name never refers to contents still unwritten.
  bool ok = file && WriteAll(file, image.bytes, image.size) && Platform().FileSync(file);
  if (file) Platform().FileClose(file);
  ok = ok && Platform().FileRename(temp, target);
  // Without a handle no temporary file was created, so there is none to delete.
  if (file && !ok) Platform().FileDelete(temp);
  if (!ok) Platform().ReportFailedSave(target);
  return ok;
}
