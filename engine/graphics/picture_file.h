// QPF picture files ("QPF1"): 24-bit RGB pixels converted to the display's
// layout with a small dither that leaves the key colour exact, or 16-bit
// pixels already in it; pixel data plain or run-length coded.
//
// A file must hold every pixel its header promises: plain data of the full
// picture, or coded data that could decode to it. A picture is at most
// MaxPicturePixels pixels, whatever its shape: the game's largest sheet is
// 198 x 196 and a tile set of the full 150 faces of 22 x 28 is 92,400 pixels,
// so a quarter of a million leaves room for any layout of either, while a
// header of a few bytes can no longer ask for gigabytes.
#pragma once

#include <cstdint>

#include "engine/core/platform_services.h"

constexpr uint32_t QpfHeaderSize = 16;
constexpr uint32_t QpfPaletteSize = 768;
constexpr uint32_t MaxRunMarkers = 32;
constexpr uint32_t MaxPicturePixels = 512 * 512;
// The most bytes one coded byte can stand for: a long run, three bytes for
// 255 copies of its value.
constexpr uint32_t MaxRunExpansion = 85;
// The largest file a picture can come from: a header, a palette and the
// pixels of the largest picture stored plain (coded data is never larger).
constexpr uint32_t QpfLargestFile = QpfHeaderSize + QpfPaletteSize + MaxPicturePixels * 3;
constexpr uint32_t ScratchMinimum = 204800;    // the decode scratch is at least this large
constexpr uint32_t ScratchKeepLimit = 409600;  // and is freed after a decode above this

// The decoder's scratch buffer, kept between loads.
struct PictureLoader {
  uint8_t* scratch = nullptr;
  uint32_t scratchSize = 0;
};

extern PictureLoader pictureLoader;

// Loads a QPF file into slot; the path is a data path, lower-cased before it
// is opened, and must contain ".qpf". False for a file that is missing,
// damaged, larger than QpfLargestFile, or of a depth other than 24 or 16;
// *problem, where it is given, then says which.
bool LoadPicture(uint32_t slot, const char* path, FileProblem* problem = nullptr);

// Decodes the run-length coded stream in the first codedLength bytes of
// buffer into buffer itself, writing at most capacity bytes. False when the
// stream is damaged (a marker count above 32, a token cut off, output beyond
// capacity) or the scratch cannot be had; decodedLength gets the bytes written.
bool DecodeRuns(uint8_t* buffer, uint32_t codedLength, uint32_t capacity, uint32_t& decodedLength);

// One row of 24-bit red, green, blue pixels to display pixels, dithered.
void ConvertRow(uint16_t* destination, const uint8_t* source, uint32_t count);

void ReleaseDecodeScratch();
