// Sealed data files: the body followed by a trailer of SealTrailerSize bytes,
// the MD5 digest text of the body in lower-case hexadecimal, stored
// scrambled. The score file and the game data file carry one.
#pragma once

#include <cstdint>

#include "engine/storage/file_image.h"

constexpr uint32_t SealTrailerSize = 32;

// Appends the trailer for everything the file holds now. A missing or empty
// file, or one that cannot be read whole, gets nothing appended.
void SealFile(const char* dataPath);
// True exactly when the file is longer than SealTrailerSize bytes and its
// last SealTrailerSize bytes, unscrambled, are the digest text of the bytes
// before them. Never changes the file. A file longer than largest bytes (the
// most its format can hold) fails without being read.
bool VerifyFileSeal(const char* dataPath, uint32_t largest = UINT32_MAX);
// The same check on a file already in memory: its size bytes at file, the
// trailer last. A reader that needs the bytes anyway checks them here
// instead of reading the file a second time.
bool VerifySealedBytes(const uint8_t* file, uint32_t size);
// Appends the trailer for the image's content to the image itself, so that a
// sealed file can be written whole (ReplaceFile). False, and the image left
// as it was, when the image is empty or has no room for the trailer.
bool SealImage(FileImage& image);

// The digest text of a body: 32 lower-case hexadecimal characters and a 0.
// The digest is our own (support/md5) and always computed, so this gives
// true; the result stays for the callers that test it.
bool SealDigestText(const void* body, uint32_t size, char text[SealTrailerSize + 1]);
// The trailer, in file order, that seals a body of size bytes.
bool MakeSealTrailer(const void* body, uint32_t size, uint8_t trailer[SealTrailerSize]);
// The trailer bytes, in file order, that carry a 32-character text.
void ScrambleSealText(const char text[SealTrailerSize], uint8_t trailer[SealTrailerSize]);
// The text carried by trailer bytes given in file order, terminated after
// its 32nd character.
void UnscrambleSealTrailer(const uint8_t trailer[SealTrailerSize], char text[SealTrailerSize + 1]);
