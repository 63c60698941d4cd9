#include "tools/common/qpf_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "tools/common/output_file.h"

namespace {

constexpr uint32_t HeaderSize = 16;
constexpr uint32_t MaxMarkers = 32;
constexpr uint32_t LongRun = 255;
// Runs longer than this are cut into long runs of 255 before the table is
// consulted; the table covers the remainder.
constexpr uint32_t TableLength = 2 * LongRun + 1;

// One maximal run of equal bytes in the pixel data.
struct ByteRun {
  uint8_t value;
  uint32_t length;
};

// How the run coder spells a stretch of equal bytes for one marker count:
// cost[c][L] is the cheapest number of coded bytes for L equal bytes whose
// single-byte form costs c + 1, and piece[c][L] the first piece taken.
// A piece is 0 for a single byte, 2..markers-1 for a short run of that length,
// and LongPiece + n for a long run of n.
constexpr uint32_t LongPiece = 1000;

struct RunPlan {
  uint32_t markers = 0;
  std::array<std::vector<uint32_t>, 2> cost;
  std::array<std::vector<uint32_t>, 2> piece;
};

// Literal classes: 0 for an ordinary byte (1 coded byte), 1 for a byte that
// is itself a marker (an escape of 2 coded bytes: the first marker followed
// by 0 for the first marker itself, the length-1 marker before any other).
RunPlan MakePlan(uint32_t markers) {
  RunPlan plan;
  plan.markers = markers;
  for (uint32_t c = 0; c < 2; ++c) {
    std::vector<uint32_t>& cost = plan.cost[c];
    std::vector<uint32_t>& piece = plan.piece[c];
    cost.assign(TableLength + 1, 0);
    piece.assign(TableLength + 1, 0);
    for (uint32_t length = 1; length <= TableLength; ++length) {
      // A single byte: itself, or an escape of two bytes when it is a marker.
      uint32_t best = cost[length - 1] + 1 + c, bestPiece = 0;
      for (uint32_t i = 2; i < markers && i <= length; ++i) {
        if (cost[length - i] + 2 < best) best = cost[length - i] + 2, bestPiece = i;
      }
      if (markers > 0) {
        for (uint32_t n = 1; n <= LongRun && n <= length; ++n) {
          if (cost[length - n] + 3 < best) best = cost[length - n] + 3, bestPiece = LongPiece + n;
        }
      }
      cost[length] = best;
      piece[length] = bestPiece;
    }
  }
  return plan;
}

uint64_t RunCost(const RunPlan& plan, uint32_t c, uint32_t length) {
  uint64_t total = 0;
  while (length > TableLength) {
    total += 3;
    length -= LongRun;
  }
  return total + plan.cost[c][length];
}

std::vector<ByteRun> SplitRuns(const std::vector<uint8_t>& data) {
  std::vector<ByteRun> runs;
  size_t i = 0;
  while (i < data.size()) {
    size_t j = i + 1;
    while (j < data.size() && data[j] == data[i]) ++j;
    runs.push_back(ByteRun{data[i], static_cast<uint32_t>(j - i)});
    i = j;
  }
  return runs;
}

// Run-length codes data: a marker count, the markers, then the tokens. The
// markers are the rarest byte values (the first one escapes and announces
// long runs, the one at position i announces a short run of i); the count is
// whichever gives the shortest result.
std::vector<uint8_t> EncodeRuns(const std::vector<uint8_t>& data) {
  std::array<uint64_t, 256> frequency{};
  for (uint8_t b : data) ++frequency[b];
  std::array<uint8_t, 256> byRarity;
  for (uint32_t v = 0; v < 256; ++v) byRarity[v] = static_cast<uint8_t>(v);
  std::stable_sort(byRarity.begin(), byRarity.end(),
                   [&](uint8_t a, uint8_t b) { return frequency[a] < frequency[b]; });

  std::vector<ByteRun> runs = SplitRuns(data);
  // Runs of equal (value, length) cost the same: count them once.
  std::vector<std::pair<uint64_t, uint64_t>> groups;  // (value << 32 | length, count)
  {
    std::vector<uint64_t> keys;
    keys.reserve(runs.size());
    for (const ByteRun& r : runs) keys.push_back((uint64_t(r.value) << 32) | r.length);
    std::sort(keys.begin(), keys.end());
    for (uint64_t k : keys) {
      if (!groups.empty() && groups.back().first == k) {
        ++groups.back().second;
      } else {
        groups.emplace_back(k, 1);
      }
    }
  }

  uint32_t bestMarkers = 0;
  uint64_t bestSize = UINT64_MAX;
  RunPlan bestPlan;
  for (uint32_t markers = 0; markers <= MaxMarkers; ++markers) {
    RunPlan plan = MakePlan(markers);
    std::array<bool, 256> isMarker{};
    for (uint32_t i = 0; i < markers; ++i) isMarker[byRarity[i]] = true;
    uint64_t size = 1 + markers;
    for (const auto& [key, count] : groups) {
      uint8_t value = static_cast<uint8_t>(key >> 32);
      uint32_t length = static_cast<uint32_t>(key & 0xFFFFFFFFu);
      size += count * RunCost(plan, isMarker[value] ? 1 : 0, length);
    }
    if (size < bestSize) {
      bestSize = size;
      bestMarkers = markers;
      bestPlan = std::move(plan);
    }
  }

  std::vector<uint8_t> out;
  out.reserve(bestSize);
  out.push_back(static_cast<uint8_t>(bestMarkers));
  std::array<bool, 256> isMarker{};
  std::array<uint8_t, MaxMarkers> marker{};
  for (uint32_t i = 0; i < bestMarkers; ++i) {
    marker[i] = byRarity[i];
    isMarker[marker[i]] = true;
    out.push_back(marker[i]);
  }
  for (const ByteRun& r : runs) {
    uint32_t c = isMarker[r.value] ? 1 : 0;
    uint32_t length = r.length;
    while (length > 0) {
      uint32_t piece = length > TableLength ? LongPiece + LongRun : bestPlan.piece[c][length];
      if (piece >= LongPiece) {
        uint32_t n = piece - LongPiece;
        out.push_back(marker[0]);
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(r.value);
        length -= n;
      } else if (piece > 0) {
        out.push_back(marker[piece]);
        out.push_back(r.value);
        length -= piece;
      } else {
        if (c == 1) out.push_back(r.value == marker[0] ? marker[0] : marker[1]);
        out.push_back(c == 1 && r.value == marker[0] ? 0 : r.value);
        length -= 1;
      }
    }
  }
  return out;
}

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v >> 16);
  PutU16(out, v & 0xFFFF);
}

}  // namespace

std::vector<uint8_t> EncodeQpf(const RgbaImage& image, bool plain) {
  if (image.width > 0xFFFF || image.height > 0xFFFF) return {};
  if (image.pixels.size() != size_t(image.width) * image.height * 4) return {};
  std::vector<uint8_t> rgb;
  rgb.reserve(size_t(image.width) * image.height * 3);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    const uint8_t* p = &image.pixels[i];
    if (p[3] < 128) {
      rgb.push_back(KeyRed), rgb.push_back(KeyGreen), rgb.push_back(KeyBlue);
    } else {
      rgb.push_back(p[0]), rgb.push_back(p[1]), rgb.push_back(p[2]);
    }
  }
  std::vector<uint8_t> data;
  if (!plain) {
    data = EncodeRuns(rgb);
    // The loader decodes into a buffer of the picture's size and refuses
    // coded data larger than it: data that does not shrink is stored plain.
    if (data.size() > rgb.size()) plain = true;
  }
  if (plain) data = std::move(rgb);

  std::vector<uint8_t> out;
  out.reserve(HeaderSize + data.size());
  out.insert(out.end(), {'Q', 'P', 'F', '1'});
  out.push_back(0);  // not interpreted by the loader
  out.push_back(0);  // no palette block
  PutU16(out, image.width);
  PutU16(out, image.height);
  out.push_back(24);
  out.push_back(plain ? 0 : 1);
  PutU32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

bool WriteQpf(const std::string& path, const RgbaImage& image, bool plain, std::string& error) {
  if (image.width == 0 || image.height == 0) {
    error = "the image is empty";
    return false;
  }
  std::vector<uint8_t> bytes = EncodeQpf(image, plain);
  if (bytes.empty()) {
    error = "the image is larger than 65535 pixels in width or height";
    return false;
  }
  return WriteOutputFile(path, bytes, error);
}
