#include "engine/graphics/picture_file.h"

#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/graphics/pictures.h"
#include "engine/storage/streams.h"

PictureLoader pictureLoader;

namespace {

constexpr uint32_t MaxDataPath = 255;
constexpr uint32_t MaxReadCount = 0x7FFFFFFF;  // a stream read takes a signed count
constexpr uint8_t NoMarker = 0xFF;

bool EnsureScratch(uint32_t size) {
  if (pictureLoader.scratch && pictureLoader.scratchSize >= size) return true;
  ReleaseDecodeScratch();
  uint32_t wanted = std::max(size, ScratchMinimum);
  pictureLoader.scratch = static_cast<uint8_t*>(AllocBlock(wanted, BlockKept));
  if (!pictureLoader.scratch) return false;
  pictureLoader.scratchSize = wanted;
  return true;
}

struct QpfHeader {
  uint8_t paletteFlag = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t bits = 0;
  uint8_t compression = 0;
  uint32_t dataSize = 0;
};

// Reads count bytes; false when the file ends first.
bool ReadExactly(Stream stream, void* destination, uint32_t count) {
  return count <= MaxReadCount && StreamRead(stream, destination, static_cast<int32_t>(count)) == count;
}

// Everything in the header that can be checked before the slot is touched,
// so a refused file leaves the slot's picture as it was.
bool HeaderAcceptable(const QpfHeader& h, uint32_t fileSize) {
  if (h.bits != 24 && h.bits != 16) return false;
  uint64_t pixels = uint64_t(h.width) * h.height;
  uint64_t decoded = pixels * (h.bits / 8);
  if (pixels == 0 || pixels > MaxPicturePixels) return false;
  uint64_t start = QpfHeaderSize + (h.paletteFlag ? QpfPaletteSize : 0);
  bool coded = h.compression == 1;
  // Plain rows must all be there: 24-bit ones are read one by one whatever
  // the data size says, and 16-bit data must be the whole picture. Coded
  // data is read into a buffer of the decoded size, so it must fit there and
  // be able to fill it.
  uint64_t stored = coded ? h.dataSize : decoded;
  if (!coded && h.bits == 16 && h.dataSize != decoded) return false;
  if (coded && (stored > decoded || decoded > stored * MaxRunExpansion)) return false;
  return start + stored <= fileSize;
}

}  // namespace

void ReleaseDecodeScratch() {
  FreeBlock(pictureLoader.scratch);
  pictureLoader.scratch = nullptr;
  pictureLoader.scratchSize = 0;
}

namespace {

// DecodeRuns from in to a buffer of its own: the two must not overlap.
bool DecodeRunsInto(const uint8_t* in, uint32_t length, uint8_t* buffer, uint32_t capacity,
                    uint32_t& decodedLength) {
  decodedLength = 0;
  if (length == 0) return false;
  uint32_t n = in[0];
  bool ok = n <= MaxRunMarkers && n + 1 <= length;
  uint32_t read = n + 1, write = 0;
  if (ok) {
    // Position of each byte value among the markers; the first one counts.
    uint8_t position[256];
    std::fill(position, position + 256, NoMarker);
    for (uint32_t i = n; i-- > 0;) position[in[1 + i]] = static_cast<uint8_t>(i);
    // Literals, by far the most common tokens, go out a stretch at a time; of
    // a stretch that overflows, what fits is written. A stretch ends at the
    // next marker: for each marker value the place it is next met is kept,
    // found by memchr, and looked for again once the reading has passed it.
    uint8_t values[MaxRunMarkers];
    uint32_t next[MaxRunMarkers];
    uint32_t distinct = 0;
    auto find = [&](uint8_t value, uint32_t from) {
      if (from >= length) return length;
      const void* at = std::memchr(in + from, value, length - from);
      return at ? static_cast<uint32_t>(static_cast<const uint8_t*>(at) - in) : length;
    };
    for (uint32_t i = 0; i < n; ++i) {
      if (position[in[1 + i]] != i) continue;  // a marker listed twice
      values[distinct] = in[1 + i];
      next[distinct++] = find(in[1 + i], read);
    }
    while (read < length) {
      uint32_t end = length;
      for (uint32_t d = 0; d < distinct; ++d) end = std::min(end, next[d]);
      if (end > read) {
        uint32_t literals = std::min(end - read, capacity - write);
        std::memcpy(buffer + write, in + read, literals);
        write += literals;
        if (literals < end - read) { ok = false; break; }
        read = end;
        if (read == length) break;
      }
      uint8_t b = in[read++];
      uint32_t i = position[b];
      uint32_t count = i;
      uint8_t value = b;
      if (i == 0) {
        if (read >= length) { ok = false; break; }
        count = in[read++];
        if (count == 0) {
          count = 1;  // an escaped first marker
        } else {
          if (read >= length) { ok = false; break; }
          value = in[read++];
        }
      } else {
        if (read >= length) { ok = false; break; }
        value = in[read++];
      }
      if (count > capacity - write) { ok = false; break; }
      std::memset(buffer + write, value, count);
      write += count;
      for (uint32_t d = 0; d < distinct; ++d)
        if (next[d] < read) next[d] = find(values[d], read);
    }
  }
  decodedLength = write;
  return ok;
}

// A file's run-length coded data, read into the scratch and decoded from
// there into buffer: no copy of it is made, as DecodeRuns must make.
bool ReadAndDecodeRuns(Stream stream, uint32_t length, uint8_t* buffer, uint32_t capacity, uint32_t& decodedLength) {
  decodedLength = 0;
  if (length == 0 || !EnsureScratch(length)) return false;
  const bool ok = ReadExactly(stream, pictureLoader.scratch, length) &&
                  DecodeRunsInto(pictureLoader.scratch, length, buffer, capacity, decodedLength);
  if (pictureLoader.scratchSize > ScratchKeepLimit) ReleaseDecodeScratch();
  return ok;
}

}  // namespace

bool DecodeRuns(uint8_t* buffer, uint32_t length, uint32_t capacity, uint32_t& decodedLength) {
  decodedLength = 0;
  if (!buffer || length == 0 || !EnsureScratch(length)) return false;
  CopyBytes(pictureLoader.scratch, buffer, length);
  const bool ok = DecodeRunsInto(pictureLoader.scratch, length, buffer, capacity, decodedLength);
  if (pictureLoader.scratchSize > ScratchKeepLimit) ReleaseDecodeScratch();
  return ok;
}

namespace {

// The dither of ConvertRow in one layout. The three channels of a pixel sit
// side by side in one 64-bit word (red from bit 33, green from 17, blue from
// 0), so one addition carries the dither into all three: a channel of at most
// 255 plus its carry (never more than 13) stays within its lane, and so does
// the carry's halving once the bit that each lane shifts into the one below
// is masked off. One multiply then gathers the bits the layout keeps into the
// pixel: each of its three terms moves one channel to its place, and what the
// others move lands outside the sixteen bits taken (the tests check every
// pixel).
template <PixelFormat F>
void ConvertPixels(uint16_t* destination, const uint8_t* source, uint32_t count, uint16_t key) {
  using L = PixelLayout<F>;
  constexpr auto Lanes = [](uint64_t r, uint64_t g, uint64_t b) { return r << 33 | g << 17 | b; };
  constexpr uint64_t LaneOnes = Lanes(1, 1, 1);
  constexpr uint64_t HalfMask = Lanes(0x1FF, 0x1FF, 0x1FF);
  constexpr uint64_t Kept = Lanes(0xF8, F == Rgb555 ? 0xF8 : 0xFC, 0xF8);  // the bits the layout keeps
  constexpr uint64_t Dropped = Lanes(7, F == Rgb555 ? 7 : 3, 7);           // and the ones it drops
  constexpr uint64_t Gather = F == Rgb555 ? (1 | 1 << 11 | 1 << 23) : (1 | 1 << 11 | 1 << 22);
  constexpr int GatherShift = F == Rgb555 ? 26 : 25;
  // A key that no colour packs to (a 5-5-5 key with its top bit set) is never met.
  const uint64_t keyLanes = L::Pack(L::Red(key), L::Green(key), L::Blue(key)) == key
                                ? Lanes(L::Red(key), L::Green(key), L::Blue(key))
                                : ~uint64_t(0);
  uint64_t carry = 0;
  for (uint32_t i = 0; i < count; ++i, source += 3) {
    carry = (carry >> 1) & HalfMask;
    const uint64_t own = Lanes(source[0], source[1], source[2]);
    if ((own & Kept) == keyLanes) {
      // The key stays exact and no carry crosses a transparent pixel.
      destination[i] = key;
      carry = 0;
      continue;
    }
    uint64_t sum = own + carry;
    // A lane past 255 has its ninth bit set: it becomes 255 in its low eight.
    // Few pixels go past (an eighth of the tile wall's white faces), and the
    // test is cheaper than the sum's fix.
    if (sum & (LaneOnes << 8)) sum |= ((sum >> 8) & LaneOnes) * 0xFF;
    destination[i] = static_cast<uint16_t>(((sum & Kept) * Gather) >> GatherShift);
    carry += sum & Dropped;
  }
}

}  // namespace

void ConvertRow(uint16_t* destination, const uint8_t* source, uint32_t count) {
  if (pictureTable.pixelFormat == Rgb555) {
    ConvertPixels<Rgb555>(destination, source, count, pictureTable.colourKey);
  } else {
    ConvertPixels<Rgb565>(destination, source, count, pictureTable.colourKey);
  }
}

bool LoadPicture(uint32_t slot, const char* path, FileProblem* problem) {
  FileProblem why = FileProblemUnreadable;
  if (!problem) problem = &why;
  if (!pictureTable.slots || slot >= pictureTable.slotCount || !path || !*path) return false;
  char lower[MaxDataPath + 1];
  uint32_t length = 0;
  for (; path[length]; ++length) {
    if (length == MaxDataPath) return false;
    char c = path[length];
    lower[length] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  }
  lower[length] = '\0';
  Stream stream = StreamOpen(lower, 0, problem);
  if (!stream) return false;
  bool ok = false, created = false;
  uint8_t* buffer = nullptr;
  // Whatever fails from here on is the file's contents, unless memory is
  // named.
  *problem = FileProblemDamaged;
  do {
    if (!std::strstr(lower, ".qpf")) break;
    uint32_t fileSize = StreamSize(stream);
    if (fileSize > QpfLargestFile) {
      *problem = FileProblemTooLarge;
      break;
    }
    if (fileSize < QpfHeaderSize) break;
    QpfHeader h;
    StreamReadU32(stream);  // the magic, taken on trust
    StreamReadU8(stream);
    h.paletteFlag = StreamReadU8(stream);
    h.width = StreamReadU16(stream);
    h.height = StreamReadU16(stream);
    h.bits = StreamReadU8(stream);
    h.compression = StreamReadU8(stream);
    h.dataSize = StreamReadU32(stream);
    if (!HeaderAcceptable(h, fileSize)) break;
    if (h.paletteFlag) {
      uint8_t palette[QpfPaletteSize];
      if (!ReadExactly(stream, palette, QpfPaletteSize)) break;
    }
    // Every pixel of a 24-bit file is written (or, if it is damaged, cleared
    // below); a 16-bit file may hold fewer than its size, the rest left 0.
    // The decode's scratch is had first, so that a failure to get it is
    // told apart from damaged data.
    if ((h.compression == 1 && !EnsureScratch(h.dataSize)) ||
        !(h.bits == 24 ? CreatePictureUncleared : CreatePicture)(slot, h.width, h.height, 16)) {
      *problem = FileProblemNoMemory;
      break;
    }
    created = true;
    Picture& picture = pictureTable.slots[slot];
    const bool coded = h.compression == 1;
    if (h.bits == 16) {
      uint8_t* bytes = reinterpret_cast<uint8_t*>(picture.pixels);
      if (coded) {
        uint32_t decoded = 0;
        if (!ReadAndDecodeRuns(stream, h.dataSize, bytes, picture.byteSize, decoded) || decoded != picture.byteSize)
          break;
      } else if (!ReadExactly(stream, bytes, h.dataSize)) {
        break;
      }
      // Pixel values are stored low byte first.
      for (uint32_t i = 0; i < uint32_t(h.width) * h.height; ++i) {
        picture.pixels[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
      }
      ok = true;
      break;
    }
    const uint32_t rowBytes = uint32_t(h.width) * 3;
    const uint32_t wholeBytes = rowBytes * h.height;
    buffer = static_cast<uint8_t*>(AllocBlock(coded ? wholeBytes : rowBytes, BlockKept));
    if (!buffer) {
      *problem = FileProblemNoMemory;
      break;
    }
    if (coded) {
      uint32_t decoded = 0;
      if (!ReadAndDecodeRuns(stream, h.dataSize, buffer, wholeBytes, decoded) || decoded != wholeBytes) break;
    }
    uint32_t y = 0;
    for (; y < h.height; ++y) {
      const uint8_t* row = buffer + (coded ? size_t(y) * rowBytes : 0);
      if (!coded && !ReadExactly(stream, buffer, rowBytes)) break;
      ConvertRow(picture.pixels + size_t(y) * h.width, row, h.width);
    }
    ok = y == h.height;
  } while (false);
  FreeBlock(buffer);
  StreamClose(stream);
  // What a damaged file left half-decoded is not shown: the slot keeps a
  // blank picture of the file's size.
  if (created && !ok) FillPicture(slot, 0, 0);
  if (ok) *problem = FileProblemNone;
  return ok;
}
