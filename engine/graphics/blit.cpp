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

void DrawKeyed(const Span& s, uint16_t key) {
  const uint16_t* src = s.src;
  uint16_t* dst = s.dst;
  if ((s.count & 7) == 0) {
    for (int32_t y = 0; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) {
      for (int32_t x = 0; x < s.count; x += 8) {
        // Eight pixels at once, without branches: a mask keeps what lies
        // beneath where the source is the key.
        uint16_t out[8];
        for (int32_t i = 0; i < 8; ++i) {
          uint16_t p = src[x + i];
          uint16_t keep = static_cast<uint16_t>(-(p == key));
          out[i] = static_cast<uint16_t>((p & ~keep) | (dst[x + i] & keep));
        }
        std::memcpy(dst + x, out, sizeof out);
      }
    }
    return;
  }
  for (int32_t y = 0; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) {
    for (int32_t x = 0; x < s.count; ++x) {
      uint16_t p = src[x];
      uint16_t keep = static_cast<uint16_t>(-(p == key));
      dst[x] = static_cast<uint16_t>((p & ~keep) | (dst[x] & keep));
    }
  }
}

void DrawOpaque(const Span& s) {
  const uint16_t* src = s.src;
  uint16_t* dst = s.dst;
  size_t bytes = size_t(s.count) * 2;
  for (int32_t y = 0; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) std::memmove(dst, src, bytes);
}

void DrawSilhouette(const Span& s, uint16_t key, uint16_t k) {
  const uint16_t* src = s.src;
  uint16_t* dst = s.dst;
  if ((s.count & 3) == 0) {
    for (int32_t y = 0; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) {
      for (int32_t x = 0; x < s.count; x += 4) {
        uint16_t out[4];
        for (int32_t i = 0; i < 4; ++i) {
          uint16_t keep = static_cast<uint16_t>(-(src[x + i] == key));
          out[i] = static_cast<uint16_t>((k & ~keep) | (dst[x + i] & keep));
        }
        std::memcpy(dst + x, out, sizeof out);
      }
    }
    return;
  }
  for (int32_t y = 0; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) {
    for (int32_t x = 0; x < s.count; ++x) {
      uint16_t keep = static_cast<uint16_t>(-(src[x] == key));
      dst[x] = static_cast<uint16_t>((k & ~keep) | (dst[x] & keep));
    }
  }
}

// The half-and-half forms of the three mixing modes.
void DrawHalf(const Span& s, uint32_t mode, uint16_t key, uint16_t k, uint16_t mask) {
  const uint16_t* src = s.src;
  uint16_t* dst = s.dst;
  const uint16_t halfK = static_cast<uint16_t>((k >> 1) & mask);
  for (int32_t y = 0; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) {
    for (int32_t x = 0; x < s.count; ++x) {
      uint16_t p = src[x];
      if (p == key) continue;
      uint16_t d = dst[x];
      if (mode == BlitShade) {
        dst[x] = static_cast<uint16_t>(((d >> 1) & mask) + halfK);
      } else if (mode == BlitBlend) {
        if (d != p) dst[x] = static_cast<uint16_t>(((d >> 1) & mask) + ((p >> 1) & mask));
      } else {
        dst[x] = static_cast<uint16_t>(((p >> 1) & mask) + halfK);
      }
    }
  }
}

// The weighted forms: every channel is (first * w1 + second * w2) >> 6. The
// layout is a template argument, so it is decided once per call, not once
// per pixel.
template <PixelFormat F>
void DrawWeighted(const Span& s, uint32_t mode, uint16_t key, uint16_t k, uint32_t a) {
  using L = PixelLayout<F>;
  const uint16_t* src = s.src;
  uint16_t* dst = s.dst;
  const uint32_t b = 64 - a;
  if (mode == BlitShade) {
    // d has weight a, k weight 64 - a.
    const uint32_t kr = L::Red(k) * b, kg = L::Green(k) * b, kb = L::Blue(k) * b;
    for (int32_t y = 0; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) {
      for (int32_t x = 0; x < s.count; ++x) {
        if (src[x] == key) continue;
        uint32_t d = dst[x];
        dst[x] = L::Pack((L::Red(d) * a + kr) >> 6, (L::Green(d) * a + kg) >> 6, (L::Blue(d) * a + kb) >> 6);
      }
    }
  } else if (mode == BlitBlend) {
    // d has weight a, s weight 64 - a; a pixel already equal to s stays.
    for (int32_t y = 0; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) {
      for (int32_t x = 0; x < s.count; ++x) {
        uint32_t p = src[x];
        uint32_t d = dst[x];
        if (p == key || d == p) continue;
        dst[x] = L::Pack((L::Red(d) * a + L::Red(p) * b) >> 6, (L::Green(d) * a + L::Green(p) * b) >> 6,
                         (L::Blue(d) * a + L::Blue(p) * b) >> 6);
      }
    }
  } else {
    // s has weight 64 - a, k weight a.
    const uint32_t kr = L::Red(k) * a, kg = L::Green(k) * a, kb = L::Blue(k) * a;
    for (int32_t y = 0; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) {
      for (int32_t x = 0; x < s.count; ++x) {
        uint32_t p = src[x];
        if (p == key) continue;
        dst[x] = L::Pack((L::Red(p) * b + kr) >> 6, (L::Green(p) * b + kg) >> 6, (L::Blue(p) * b + kb) >> 6);
      }
    }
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
