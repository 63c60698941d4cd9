/*
 * Makes and checks the scrambled digest trailer that seals a data file. Sealing turns the body
 * into digest text and scrambles it through the two tables; checking takes the last 32 bytes,
 * undoes the scramble with the inverse tables and compares the text with a digest computed afresh.
 * The same steps serve files on disk and images in memory, so both produce the same trailer for
 * the same body. The inverse tables are derived from the forward ones at compile time and can't
 * drift from them.
 */
#include "engine/storage/seal.h"

#include <cstring>

#include "engine/core/memory.h"
#include "engine/storage/streams.h"
#include "support/md5/md5.h"

namespace {

// The scramble of the trailer. Both tables are part of the sealed file
// format: every sealed file ever written depends on them, so they never
// change.
//
// Trailer position p carries the digest-text character at SealOrder[p].
constexpr uint8_t SealOrder[SealTrailerSize] = {
    18, 23, 25, 9, 29, 24, 26, 2, 5, 20, 30, 4, 28, 7, 1, 27,
    31, 13, 6, 3, 17, 12, 14, 0, 19, 11, 8, 10, 16, 22, 15, 21,
};

// A character c is stored as the byte SealBytes[c]; a one-to-one mapping of
// all 256 byte values.
constexpr uint8_t SealBytes[256] = {
    0xB9, 0x47, 0x3F, 0x7A, 0x8D, 0xFE, 0xEC, 0xF1, 0xE4, 0x1B, 0x59, 0x87, 0x12, 0x1E, 0x51, 0x24,
    0xF9, 0xAD, 0x86, 0x85, 0x62, 0xAA, 0x91, 0xA8, 0xF8, 0x9A, 0x6E, 0xE8, 0x78, 0x15, 0x8F, 0xEA,
    0x7D, 0xEF, 0x98, 0x95, 0x63, 0x3E, 0x08, 0x4C, 0x0E, 0x73, 0x35, 0xF4, 0x58, 0x3A, 0xE1, 0x53,
    0x5E, 0xB8, 0x97, 0xD0, 0x92, 0xD9, 0x72, 0x7F, 0x19, 0xAC, 0x07, 0x48, 0x20, 0x8E, 0xCC, 0xD5,
    0x3B, 0xF6, 0x13, 0xB2, 0xE3, 0x6C, 0x4A, 0xD3, 0x42, 0xDE, 0xF2, 0x68, 0x8C, 0x16, 0x04, 0x94,
    0xBD, 0xCD, 0xDF, 0xDB, 0x30, 0x6A, 0xC3, 0x75, 0xB7, 0xA4, 0xFC, 0x14, 0x22, 0xC4, 0x1F, 0x03,
    0x1C, 0x52, 0x2E, 0x34, 0xBB, 0xDC, 0xD7, 0xDA, 0x0C, 0x5D, 0x6B, 0xBE, 0x43, 0x9D, 0x88, 0x9B,
    0xEB, 0xC9, 0xFA, 0x38, 0x2B, 0xC0, 0x39, 0x74, 0x17, 0xAE, 0x9E, 0x2D, 0x01, 0xC8, 0x80, 0x40,
    0x00, 0xD2, 0xA1, 0x11, 0xD6, 0xB4, 0x56, 0x26, 0x06, 0x4D, 0x44, 0x55, 0x7E, 0x02, 0x79, 0xBF,
    0x5F, 0xC5, 0x09, 0xBC, 0x28, 0x36, 0x54, 0xD1, 0x50, 0xDD, 0xCA, 0x60, 0x32, 0x64, 0x45, 0x77,
    0xD8, 0x0B, 0xBA, 0xE7, 0xCF, 0xF0, 0xC7, 0xB6, 0x99, 0x31, 0x4E, 0xA6, 0x27, 0x10, 0xFB, 0x2A,
    0x65, 0x25, 0x05, 0x2C, 0x3D, 0x7C, 0xA3, 0xA2, 0x84, 0x7B, 0x0A, 0xCB, 0x46, 0x9F, 0x5B, 0x76,
    0x89, 0x49, 0xD4, 0x5A, 0xFD, 0xE6, 0x6F, 0x83, 0xE5, 0x21, 0x5C, 0x61, 0x1A, 0xAB, 0x29, 0x1D,
    0xA7, 0xE9, 0x9C, 0xE2, 0x70, 0xF7, 0xA9, 0x90, 0xE0, 0x57, 0x69, 0x41, 0x66, 0x4F, 0x4B, 0x67,
    0xC6, 0x82, 0xA5, 0xF3, 0x96, 0xC2, 0xCE, 0x81, 0x18, 0x3C, 0x0F, 0x0D, 0xB1, 0x71, 0xB3, 0x37,
    0xC1, 0xB5, 0x93, 0x6D, 0xB0, 0x23, 0x33, 0xAF, 0xA0, 0x8A, 0xED, 0x2F, 0xFF, 0xF5, 0xEE, 0x8B,
};

// The way back through both tables: bytes turns a stored byte into its character, order gives the
// trailer position that holds a given text character.
struct InverseTables {
  uint8_t bytes[256] = {};
  uint8_t order[SealTrailerSize] = {};
};

// Swaps index and value of each entry. SealOrder[0] is 18, so order[18] becomes 0. A repeated
// value would overwrite an earlier entry and leave another at 0, which is why the tables are
// checked below.
constexpr InverseTables MakeInverse() {
  InverseTables inverse;
  for (int c = 0; c < 256; ++c) inverse.bytes[SealBytes[c]] = static_cast<uint8_t>(c);
  for (uint32_t p = 0; p < SealTrailerSize; ++p) inverse.order[SealOrder[p]] = static_cast<uint8_t>(p);
  return inverse;
}

// With 256 entries and no repeat, each byte value occurs exactly once, so any stored byte can be
// turned back. The same counting holds for the 32 positions.
constexpr bool ScrambleIsOneToOne() {
  bool seenByte[256] = {};
  for (uint8_t b : SealBytes) {
    if (seenByte[b]) return false;
    seenByte[b] = true;
  }
  bool seenPlace[SealTrailerSize] = {};
  for (uint8_t p : SealOrder) {
    // The range test comes first so that seenPlace is never indexed past its end.
    if (p >= SealTrailerSize || seenPlace[p]) return false;
    seenPlace[p] = true;
  }
  return true;
}
static_assert(ScrambleIsOneToOne(), "the seal scramble must be invertible");

constexpr InverseTables sealInverse = MakeInverse();

}  // namespace

// When this gives false, trailer has not been written.
bool MakeSealTrailer(const void* body, uint32_t size, uint8_t trailer[SealTrailerSize]) {
  char text[SealTrailerSize + 1];
  if (!SealDigestText(body, size, text)) return false;
  ScrambleSealText(text, trailer);
  return true;
}

bool SealDigestText(const void* body, uint32_t size, char text[SealTrailerSize + 1]) {
  uint8_t digest[Md5DigestSize];
  Md5Digest(body, size, digest);
  static constexpr char Hex[] = "0123456789abcdef";
  // Each byte gives two characters, high half first: 0x4F becomes "4f". The 16 bytes fill the 32
  // places before the terminator.
  for (uint32_t i = 0; i < Md5DigestSize; ++i) {
    text[2 * i] = Hex[digest[i] >> 4];
    text[2 * i + 1] = Hex[digest[i] & 0xF];
  }
  text[SealTrailerSize] = '\0';
  return true;
}

void ScrambleSealText(const char text[SealTrailerSize], uint8_t trailer[SealTrailerSize]) {
  for (uint32_t p = 0; p < SealTrailerSize; ++p) {
    // The cast matters where char is signed: a character above 127 would otherwise be a negative
    // index.
    trailer[p] = SealBytes[static_cast<uint8_t>(text[SealOrder[p]])];
  }
}

void UnscrambleSealTrailer(const uint8_t trailer[SealTrailerSize], char text[SealTrailerSize + 1]) {
  for (uint32_t i = 0; i < SealTrailerSize; ++i) {
    // Runs in text order: character 18 is fetched from trailer position 0, then mapped back to its
    // character.
    text[i] = static_cast<char>(sealInverse.bytes[trailer[sealInverse.order[i]]]);
  }
  text[SealTrailerSize] = '\0';
}

// Whatever the file holds counts as body, an earlier trailer included, so a second call adds a
// second trailer over the first.
void SealFile(const char* dataPath) {
  void* body = LoadFile(dataPath);
  if (!body) return;
  uint8_t trailer[SealTrailerSize];
  bool made = MakeSealTrailer(body, BlockSize(body), trailer);
  // The block is released before the result is tested, so both outcomes free it. The file is
  // reopened for appending only once the digest is complete.
  FreeBlock(body);
  if (!made) return;
  Stream stream = StreamOpen(dataPath, OpenAppend);
  if (!stream) return;
  for (uint8_t byte : trailer) StreamWriteU8(stream, byte);
  StreamClose(stream);
}

bool SealImage(FileImage& image) {
  // These tests come before anything is written, so a refusal leaves the image untouched. The free
  // room must be at least 32 bytes; exactly 32 is enough.
  if (image.overflowed || image.size == 0 || image.capacity - image.size < SealTrailerSize) return false;
  uint8_t trailer[SealTrailerSize];
  if (!MakeSealTrailer(image.bytes, image.size, trailer)) return false;
  ImagePutBytes(image, trailer, SealTrailerSize);
  return true;
}

bool VerifySealedBytes(const uint8_t* file, uint32_t size) {
  // The smallest file accepted is 33 bytes, a body of one and the trailer. This also keeps the
  // subtraction below from wrapping.
  if (!file || size < SealTrailerSize + 1) return false;
  uint32_t bodySize = size - SealTrailerSize;
  char expected[SealTrailerSize + 1];
  char found[SealTrailerSize + 1];
  if (!SealDigestText(file, bodySize, expected)) return false;
  UnscrambleSealTrailer(file + bodySize, found);
  // Exact: case matters, and a character 0 ends the rebuilt text early.
  return std::strcmp(found, expected) == 0;
}

bool VerifyFileSeal(const char* dataPath, uint32_t largest) {
  // Read whole through the one whole-file reader: a missing, empty,
  // unreadable or oversized file gives nothing.
  uint8_t* file = static_cast<uint8_t*>(LoadFile(dataPath, largest));
  if (!file) return false;
  // LoadFile returns a block of exactly the file's length, so BlockSize places the trailer
  // correctly.
  bool ok = VerifySealedBytes(file, BlockSize(file));
  FreeBlock(file);
  return ok;
}
