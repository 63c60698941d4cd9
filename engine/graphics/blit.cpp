#include "engine/graphics/blit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/pictures.h"

namespace {

// The visible part of a draw: rows of count pixels, from src (stride
// srcStride) to dst (stride dstStride).
struct Span {
  const uint16_t* src;
  uint16_t* dst;
  int32_t srcStride;
  int32_t dstStride;
  int32_t count;
  int32_t rows;
};

// Draws the span pixel by pixel: where keep(p, d) holds for a source pixel p
// over the pixel d beneath, d stays; elsewhere it becomes fresh(p, d). Each
// row goes eight pixels at a time while eight are left, choosing by masks so
// that the body compiles to vector code, then one at a time for the rest,
// where a kept pixel is skipped. Both parts apply the same two rules, so a
// pixel comes out the same in either, whatever the width.
template <typename Keep, typename Fresh>
inline void ForEachPixel(const Span& s, Keep keep, Fresh fresh) {
  const uint16_t* src = s.src;
  uint16_t* dst = s.dst;
  const int32_t wide = s.count & ~7;
  for (int32_t y = 0; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) {
    int32_t x = 0;
    for (; x < wide; x += 8) {
      // Read all eight before writing any: a fade draws a picture onto itself.
      uint16_t out[8];
      for (int32_t i = 0; i < 8; ++i) {
        const uint16_t p = src[x + i], d = dst[x + i];
        const uint16_t mask = static_cast<uint16_t>(-static_cast<int32_t>(keep(p, d)));
        out[i] = static_cast<uint16_t>((fresh(p, d) & ~mask) | (d & mask));
      }
      std::memcpy(dst + x, out, sizeof out);
    }
    for (; x < s.count; ++x) {
      const uint16_t p = src[x], d = dst[x];
      if (!keep(p, d)) dst[x] = fresh(p, d);
    }
  }
}

void DrawKeyed(const Span& s, uint16_t key) {
  ForEachPixel(
      s, [key](uint16_t p, uint16_t) { return p == key; }, [](uint16_t p, uint16_t) { return p; });
}

void DrawOpaque(const Span& s) {
  const uint16_t* src = s.src;
  uint16_t* dst = s.dst;
  size_t bytes = size_t(s.count) * 2;
  for (int32_t y = 0; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) std::memmove(dst, src, bytes);
}

void DrawSilhouette(const Span& s, uint16_t key, uint16_t k) {
  ForEachPixel(
      s, [key](uint16_t p, uint16_t) { return p == key; }, [k](uint16_t, uint16_t) { return k; });
}

// The half-and-half forms of the three mixing modes.
void DrawHalf(const Span& s, uint32_t mode, uint16_t key, uint16_t k, uint16_t mask) {
  const uint16_t halfK = static_cast<uint16_t>((k >> 1) & mask);
  auto half = [mask](uint32_t p) { return static_cast<uint16_t>((p >> 1) & mask); };
  auto keyed = [key](uint16_t p, uint16_t) { return p == key; };
  if (mode == BlitShade) {
    ForEachPixel(s, keyed, [=](uint16_t, uint16_t d) { return static_cast<uint16_t>(half(d) + halfK); });
  } else if (mode == BlitBlend) {
    // A pixel already equal to the source stays.
    ForEachPixel(
        s, [key](uint16_t p, uint16_t d) { return p == key || d == p; },
        [=](uint16_t p, uint16_t d) { return static_cast<uint16_t>(half(d) + half(p)); });
  } else {
    ForEachPixel(s, keyed, [=](uint16_t p, uint16_t) { return static_cast<uint16_t>(half(p) + halfK); });
  }
}

// The weighted forms: every channel is (first * w1 + second * w2) >> 6 with
// w1 + w2 = 64, so a channel of at most 252 never needs more than 16 bits:
// the sums are kept in 16 bits, which lets the vector code multiply eight
// channels at once. The layout is a template argument, so it is decided once
// per call, not once per pixel.
template <PixelFormat F>
void DrawWeighted(const Span& s, uint32_t mode, uint16_t key, uint16_t k, uint32_t a) {
  using L = PixelLayout<F>;
  const uint16_t wa = static_cast<uint16_t>(a), wb = static_cast<uint16_t>(64 - a);
  auto mix = [](uint32_t first, uint16_t w1, uint32_t second) {
    return static_cast<uint32_t>(static_cast<uint16_t>(first * w1 + second) >> 6);
  };
  auto keyed = [key](uint16_t p, uint16_t) { return p == key; };
  if (mode == BlitShade) {
    // d has weight a, k weight 64 - a.
    const uint32_t kr = L::Red(k) * wb, kg = L::Green(k) * wb, kb = L::Blue(k) * wb;
    ForEachPixel(s, keyed, [=](uint16_t, uint16_t d) {
      return L::Pack(mix(L::Red(d), wa, kr), mix(L::Green(d), wa, kg), mix(L::Blue(d), wa, kb));
    });
  } else if (mode == BlitBlend) {
    // d has weight a, s weight 64 - a; a pixel already equal to s stays.
    ForEachPixel(
        s, [key](uint16_t p, uint16_t d) { return p == key || d == p; },
        [=](uint16_t p, uint16_t d) {
          return L::Pack(mix(L::Red(d), wa, L::Red(p) * wb), mix(L::Green(d), wa, L::Green(p) * wb),
                         mix(L::Blue(d), wa, L::Blue(p) * wb));
        });
  } else {
    // s has weight 64 - a, k weight a.
    const uint32_t kr = L::Red(k) * wa, kg = L::Green(k) * wa, kb = L::Blue(k) * wa;
    ForEachPixel(s, keyed, [=](uint16_t p, uint16_t) {
      return L::Pack(mix(L::Red(p), wb, kr), mix(L::Green(p), wb, kg), mix(L::Blue(p), wb, kb));
    });
  }
}

// The mode after the alpha extremes; false when nothing is to be drawn.
bool SettleMode(uint32_t& mode, int16_t alpha) {
  switch (mode) {
    case BlitKeyed:
    case BlitOpaque:
    case BlitSilhouette:
      return true;
    case BlitShade:
      if (alpha > 97) return false;
      if (alpha < 3) mode = BlitSilhouette;
      return true;
    case BlitBlend:
      if (alpha > 97) return false;
      if (alpha < 3) mode = BlitKeyed;
      return true;
    case BlitTint:
      if (alpha < 3) mode = BlitKeyed;
      if (alpha > 97) mode = BlitSilhouette;
      return true;
    default:
      return false;
  }
}

void Plot(Picture& t, int32_t x, int32_t y, uint16_t k, bool half) {
  if (x < 0 || y < 0 || x >= t.width || y >= t.height) return;
  uint16_t& p = t.pixels[size_t(y) * t.width + x];
  p = half ? HalfMix(p, k) : k;
}

}  // namespace

uint16_t HalfMix(uint16_t p, uint16_t q) {
  const uint16_t mask = pictureTable.halfMask;
  return static_cast<uint16_t>(((p >> 1) & mask) + ((q >> 1) & mask));
}

void DrawPicture(uint32_t slot, int32_t x, int32_t y, uint32_t mode, uint16_t k, int16_t alpha) {
  if (!PictureValid(slot)) return;
  Picture* target = DrawTargetPicture();
  if (!target || !target->pixels) return;
  const Picture& pic = pictureTable.slots[slot];
  const int32_t dx = x - pic.originX, dy = y - pic.originY;
  const int32_t w = pic.width, h = pic.height, W = target->width, H = target->height;
  const int32_t cl = std::max(0, -dx), cr = w - std::max(0, dx + w - W);
  const int32_t ct = std::max(0, -dy), cb = h - std::max(0, dy + h - H);
  if (cr < 1 || cb < 1 || cl >= cr || ct >= cb) return;
  if (!SettleMode(mode, alpha)) return;

  Span s{pic.pixels + size_t(ct) * w + cl, target->pixels + size_t(dy + ct) * W + (dx + cl), w, W, cr - cl,
         cb - ct};
  const uint16_t key = pictureTable.colourKey;
  switch (mode) {
    case BlitKeyed:
      DrawKeyed(s, key);
      return;
    case BlitOpaque:
      DrawOpaque(s);
      return;
    case BlitSilhouette:
      DrawSilhouette(s, key, k);
      return;
    default:
      break;
  }
  if (alpha >= 48 && alpha <= 52) {
    DrawHalf(s, mode, key, k, pictureTable.halfMask);
    return;
  }
  const uint32_t a = static_cast<uint32_t>(alpha * 64 / 100);
  if (pictureTable.pixelFormat == Rgb555) {
    DrawWeighted<Rgb555>(s, mode, key, k, a);
  } else {
    DrawWeighted<Rgb565>(s, mode, key, k, a);
  }
}

void FadePicture(uint32_t slot, uint16_t k, int16_t percent) {
  if (!PictureValid(slot)) return;
  uint32_t previous = GetDrawTarget();
  pictureTable.drawTarget = slot;
  const Picture& pic = pictureTable.slots[slot];
  DrawPicture(slot, pic.originX, pic.originY, BlitShade, k, static_cast<int16_t>(100 - percent));
  pictureTable.drawTarget = previous;
}

void DrawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t k, uint32_t mode) {
  Picture* target = DrawTargetPicture();
  if (!target || !target->pixels) return;
  const bool half = mode == FillHalf;
  const int32_t ax = 2 * std::abs(int32_t(x1) - x0), ay = 2 * std::abs(int32_t(y1) - y0);
  const int32_t sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
  int32_t x = x0, y = y0;
  if (ax > ay) {
    int32_t e = ay - ax / 2;
    for (;;) {
      Plot(*target, x, y, k, half);
      if (x == x1) return;
      if (e >= 0) y += sy, e -= ax;
      x += sx;
      e += ay;
    }
  }
  int32_t e = ax - ay / 2;
  for (;;) {
    Plot(*target, x, y, k, half);
    if (y == y1) return;
    if (e >= 0) x += sx, e -= ay;
    y += sy;
    e += ax;
  }
}

void FillRect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t k, uint32_t mode) {
  if (mode != FillSolid && mode != FillHalf) return;
  Picture* target = DrawTargetPicture();
  if (!target || !target->pixels) return;
  int32_t left = std::max<int32_t>(0, std::min(x0, x1));
  int32_t right = std::min<int32_t>(target->width - 1, std::max(x0, x1));
  int32_t top = std::max<int32_t>(0, std::min(y0, y1));
  int32_t bottom = std::min<int32_t>(target->height - 1, std::max(y0, y1));
  if (right < left || bottom < top) return;
  for (int32_t y = top; y <= bottom; ++y) {
    uint16_t* row = target->pixels + size_t(y) * target->width;
    if (mode == FillSolid) {
      std::fill(row + left, row + right + 1, k);
    } else {
      for (int32_t x = left; x <= right; ++x) row[x] = HalfMix(row[x], k);
    }
  }
}
