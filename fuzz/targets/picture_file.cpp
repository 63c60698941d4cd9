// Picture files through the engine's loader. A picture that loads is the
// file's pixels exactly where they belong; a refused file leaves its slot as
// it was, or (when decoding found the damage) blank at the file's size; and
// no file makes the loader ask for more than the largest picture needs.
#include <algorithm>

#include "engine/core/memory.h"
#include "engine/graphics/picture_file.h"
#include "engine/graphics/pictures.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr uint16_t Before = 0x4321;

bool SlotAsBefore() {
  const Picture& p = *PictureRecord(1);
  if (p.width != 3 || p.height != 3) return false;
  return std::all_of(p.pixels, p.pixels + 9, [](uint16_t v) { return v == Before; });
}

bool SlotBlank(uint16_t width, uint16_t height) {
  const Picture& p = *PictureRecord(1);
  if (p.width != width || p.height != height) return false;
  return std::all_of(p.pixels, p.pixels + size_t(width) * height, [](uint16_t v) { return v == 0; });
}

// The picture's pixels as the file gives them: 16-bit values taken over,
// 24-bit rows converted.
void CheckPixels(const uint8_t* decoded, uint16_t width, uint16_t height, uint8_t bits) {
  const Picture& p = *PictureRecord(1);
  std::vector<uint16_t> row(width);
  for (uint32_t y = 0; y < height; ++y) {
    const uint16_t* got = p.pixels + size_t(y) * width;
    if (bits == 16) {
      const uint8_t* in = decoded + size_t(y) * width * 2;
      for (uint32_t x = 0; x < width; ++x) FUZZ_CHECK(got[x] == (in[2 * x] | (in[2 * x + 1] << 8)));
    } else {
      ConvertRow(row.data(), decoded + size_t(y) * width * 3, width);
      FUZZ_CHECK(std::equal(row.begin(), row.end(), got));
    }
  }
}

}  // namespace

// The input is the file; its byte 4, which the loader ignores, picks the
// display layout.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPlatform platform;
  platform.files.files["data/fuzz.qpf"] = Bytes(data, size);
  FUZZ_CHECK(CreatePictureTable(4));
  SetPixelFormat(size > 4 && (data[4] & 1) ? Rgb555 : Rgb565);
  SetColourKey(MakeColour(132, 0, 173));
  FUZZ_CHECK(CreatePicture(1, 3, 3, 16));
  FillPicture(1, Before, 0);
  const uint32_t blocksBefore = blockTable.count;
  platform.files.largestAllocation = 0;

  const bool loaded = LoadPicture(1, "data/fuzz.qpf");

  // The header as the format gives it.
  uint16_t width = 0, height = 0;
  uint8_t bits = 0, compression = 0, palette = 0;
  uint32_t dataSize = 0;
  if (size >= QpfHeaderSize) {
    palette = data[5];
    width = uint16_t(data[6] << 8 | data[7]);
    height = uint16_t(data[8] << 8 | data[9]);
    bits = data[10];
    compression = data[11];
    dataSize = ReadBE32(data + 12);
  }
  const size_t start = QpfHeaderSize + (palette ? QpfPaletteSize : 0);
  const size_t decodedSize = size_t(width) * height * (bits / 8);
  if (loaded) {
    FUZZ_CHECK(bits == 16 || bits == 24);
    FUZZ_CHECK(uint32_t(width) * height <= MaxPicturePixels);
    const Picture& p = *PictureRecord(1);
    FUZZ_CHECK(p.width == width && p.height == height && width > 0 && height > 0);
    FUZZ_CHECK(p.byteSize == uint32_t(width) * height * 2 && BlockSize(p.pixels) == p.byteSize + PictureSlackPixels * 2);
    if (compression == 1) {
      FUZZ_CHECK(start + dataSize <= size);
      std::vector<uint8_t> decoded;
      FUZZ_CHECK(ReferenceDecodeRuns(data + start, dataSize, decodedSize, decoded));
      FUZZ_CHECK(decoded.size() == decodedSize);
      CheckPixels(decoded.data(), width, height, bits);
    } else {
      FUZZ_CHECK(start + decodedSize <= size);
      CheckPixels(data + start, width, height, bits);
    }
  } else {
    FUZZ_CHECK(SlotAsBefore() || SlotBlank(width, height));
  }
  // The loader's own blocks are gone once the scratch is; the largest it
  // took is a whole decoded 24-bit picture or the decoding scratch.
  ReleaseDecodeScratch();
  FUZZ_CHECK(blockTable.count == blocksBefore);
  const uint32_t largest = std::max<uint32_t>(MaxPicturePixels * 3, std::max<uint32_t>(ScratchMinimum, uint32_t(size)));
  FUZZ_CHECK(platform.files.largestAllocation <= largest + 8);
  ReleaseAllPictures();
  return 0;
}
