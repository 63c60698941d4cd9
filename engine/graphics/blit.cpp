#include "engine/graphics/blit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/pictures.h"

namespace {

// The visible part of a draw: rows of count pixels, from src (stride
// srcStride) to dst (stride dstStride). inOrder is set when a picture is
// drawn onto itself at an offset: a pixel may then be the source of another.
struct Span {
  const uint16_t* src;
  uint16_t* dst;
  int32_t srcStride;
  int32_t dstStride;
  int32_t count;
  int32_t rows;
  bool inOrder;
};

// The picture drawn into and the rectangle of it that may change: the whole
// picture, or less for a clipped draw (right and bottom exclusive).
struct Target {
  Picture& picture;
  int32_t left, top, right, bottom;
};

// Where a placement's picture lands on the target; false when nothing of it
// shows (an empty slot, or wholly outside). Most pictures lie wholly inside,
// and the cuts below are then not taken.
[[gnu::always_inline]] inline bool PlaceSpan(const PicturePlacement& at, const Target& target, Span& s) {
  if (!PictureValid(at.slot)) return false;
  const Picture& pic = pictureTable.slots[at.slot];
  // The picture's top-left corner on the target.
  int32_t left = at.x - pic.originX, top = at.y - pic.originY;
  int32_t count = pic.width, rows = pic.height;
  const uint16_t* src = pic.pixels;
  if (left < target.left) {
    src += target.left - left, count -= target.left - left, left = target.left;
  }
  if (top < target.top) {
    src += size_t(target.top - top) * pic.width, rows -= target.top - top, top = target.top;
  }
  if (count > target.right - left) count = target.right - left;
  if (rows > target.bottom - top) rows = target.bottom - top;
  if (count <= 0 || rows <= 0) return false;
  const Picture& into = target.picture;
  s = Span{src, into.pixels + size_t(top) * into.width + left, pic.width, into.width, count, rows,
           &pic == &into && (at.x != pic.originX || at.y != pic.originY)};
  return true;
}

// Sixteen lanes, eight open then eight closed: the eight read from
// LaneClosed + 8 - n close every lane from n on.
constexpr uint16_t LaneClosed[16] = {0,      0,      0,      0,      0,      0,      0,      0,
                                     0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

// Eight pixels at once: where keep(p, d) holds for a source pixel p over the
// pixel d beneath, or the lane is closed, d stays; elsewhere it becomes
// fresh(p, d). The choice goes by masks, so that the body compiles to vector
// code, and all eight are read before any is written: a fade draws a picture
// onto itself.
template <bool Closing, typename Keep, typename Fresh>
[[gnu::always_inline]] inline void DrawEight(const uint16_t* src, uint16_t* dst, const uint16_t* closed, Keep keep,
                                             Fresh fresh) {
  uint16_t out[8];
  for (int32_t i = 0; i < 8; ++i) {
    const uint16_t p = src[i], d = dst[i];
    uint16_t mask = static_cast<uint16_t>(-static_cast<int32_t>(keep(p, d)));
    if (Closing) mask = static_cast<uint16_t>(mask | closed[i]);
    out[i] = static_cast<uint16_t>((fresh(p, d) & ~mask) | (d & mask));
  }
  std::memcpy(dst, out, sizeof out);
}

// DrawEight for the rows of a narrow span two at a time, the eights of both
// side by side: where the processor has 32-byte vectors one step draws both,
// which pays for the weighted mixes' long arithmetic.
template <typename Keep, typename Fresh>
[[gnu::always_inline]] inline void DrawTwoEights(const uint16_t* src, uint16_t* dst, int32_t srcStride,
                                                 int32_t dstStride, const uint16_t* closed, Keep keep, Fresh fresh) {
  uint16_t p[16], d[16], c[16], out[16];
  std::memcpy(p, src, 16);
  std::memcpy(p + 8, src + srcStride, 16);
  std::memcpy(d, dst, 16);
  std::memcpy(d + 8, dst + dstStride, 16);
  std::memcpy(c, closed, 16);
  std::memcpy(c + 8, closed, 16);
  for (int32_t i = 0; i < 16; ++i) {
    uint16_t mask = static_cast<uint16_t>(-static_cast<int32_t>(keep(p[i], d[i])));
    mask = static_cast<uint16_t>(mask | c[i]);
    out[i] = static_cast<uint16_t>((fresh(p[i], d[i]) & ~mask) | (d[i] & mask));
  }
  std::memcpy(dst, out, 16);
  std::memcpy(dst + dstStride, out + 8, 16);
}

// Draws the span with the rule of DrawEight. A row goes eight pixels at a
// time, and the pixels left over as eight more with the lanes past the row
// closed: those read what follows the row (a picture's slack after its last
// one) and write back what they read. Glyphs, two to twelve pixels wide, take
// one or two steps a row; with Pairs, rows narrower than eight go two at a
// time. A picture drawn onto itself at an offset goes pixel by pixel after
// the eight-wide part, each pixel seeing what the ones before it wrote, as it
// always has.
template <bool Pairs = false, typename Keep, typename Fresh>
[[gnu::always_inline]] inline void ForEachPixel(const Span& s, Keep keep, Fresh fresh) {
  const uint16_t* src = s.src;
  uint16_t* dst = s.dst;
  const int32_t whole = s.count & ~7, left = s.count & 7;
  const uint16_t* closed = LaneClosed + 8 - left;
  auto wholeSteps = [&] {
    for (int32_t x = 0; x < whole; x += 8) DrawEight<false>(src + x, dst + x, closed, keep, fresh);
  };
  if (s.inOrder) {
    for (int32_t y = 0; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) {
      wholeSteps();
      for (int32_t x = whole; x < s.count; ++x) {
        const uint16_t p = src[x], d = dst[x];
        if (!keep(p, d)) dst[x] = fresh(p, d);
      }
    }
  } else if (left == 0) {
    for (int32_t y = 0; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) wholeSteps();
  } else if (whole == 0) {
    int32_t y = 0;
    if (Pairs) {
      for (; y + 1 < s.rows; y += 2, src += 2 * s.srcStride, dst += 2 * s.dstStride)
        DrawTwoEights(src, dst, s.srcStride, s.dstStride, closed, keep, fresh);
    }
    for (; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) DrawEight<true>(src, dst, closed, keep, fresh);
  } else {
    for (int32_t y = 0; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) {
      wholeSteps();
      DrawEight<true>(src + whole, dst + whole, closed, keep, fresh);
    }
  }
}

// Draws every placement of the list with the rule of DrawEight. The rule's
// constants are made once for the list; the span is a local copy, since the
// stores through dst could otherwise change it for all the compiler knows.
template <bool Pairs = false, typename Keep, typename Fresh>
[[gnu::always_inline]] inline void DrawEach(const PicturePlacement* list, uint32_t count, const Target& target,
                                            Keep keep, Fresh fresh) {
  for (uint32_t i = 0; i < count; ++i) {
    Span s;
    if (PlaceSpan(list[i], target, s)) ForEachPixel<Pairs>(s, keep, fresh);
  }
}

// Sixteen pixels moved at once: one move where the processor has 32-byte
// ones (a vector type says so to GCC and Clang, which would otherwise copy
// in sixteen-byte pieces), two elsewhere.
#if defined(__GNUC__)
using SixteenPixels = uint16_t __attribute__((vector_size(32), aligned(2)));
#else
struct SixteenPixels {
  uint16_t pixel[16];
};
#endif

[[gnu::always_inline]] inline void CopySixteen(uint16_t* dst, const uint16_t* src) {
  SixteenPixels v;
  std::memcpy(&v, src, sizeof v);
  std::memcpy(dst, &v, sizeof v);
}

// Copies a row of 8 * N - 7 to 8 * N pixels (N up to 4) in steps of sixteen
// and eight, the last step ending at the row's end and overlapping the one
// before, which writes the same pixels again: the tile wall's rows of 22
// pixels are one step of each. With N fixed the steps unroll.
template <int32_t N>
[[gnu::always_inline]] inline void CopyRow(const uint16_t* src, uint16_t* dst, int32_t count) {
  if (N >= 3) {
    CopySixteen(dst, src);
  } else {
    std::memcpy(dst, src, 16);
  }
  if (N == 4) {
    CopySixteen(dst + count - 16, src + count - 16);
  } else if (N >= 2) {
    std::memcpy(dst + count - 8, src + count - 8, 16);
  }
}

// Two rows a turn.
template <int32_t N>
[[gnu::always_inline]] inline void CopyRows(const Span& s) {
  const uint16_t* src = s.src;
  uint16_t* dst = s.dst;
  int32_t y = 0;
  for (; y + 1 < s.rows; y += 2, src += 2 * s.srcStride, dst += 2 * s.dstStride) {
    CopyRow<N>(src, dst, s.count);
    CopyRow<N>(src + s.srcStride, dst + s.dstStride, s.count);
  }
  if (y < s.rows) CopyRow<N>(src, dst, s.count);
}

// A picture drawn onto itself is moved row by row, as memmove moves it.
[[gnu::always_inline]] inline void CopySpan(const Span& s) {
  if (s.inOrder || s.src == s.dst) {
    const uint16_t* src = s.src;
    uint16_t* dst = s.dst;
    const size_t bytes = size_t(s.count) * 2;
    for (int32_t y = 0; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) std::memmove(dst, src, bytes);
    return;
  }
  switch ((s.count + 7) / 8) {
    case 1:
      if (s.count == 8) return CopyRows<1>(s);
      return ForEachPixel(
          s, [](uint16_t, uint16_t) { return false; }, [](uint16_t p, uint16_t) { return p; });
    case 2:
      return CopyRows<2>(s);
    case 3:
      return CopyRows<3>(s);
    case 4:
      return CopyRows<4>(s);
    default: {
      const uint16_t* src = s.src;
      uint16_t* dst = s.dst;
      const int32_t last = s.count - 16;
      for (int32_t y = 0; y < s.rows; ++y, src += s.srcStride, dst += s.dstStride) {
        for (int32_t x = 0; x < last; x += 16) CopySixteen(dst + x, src + x);
        CopySixteen(dst + last, src + last);
      }
    }
  }
}

// The kinds of loop a draw settles to, after its mode and alpha.
enum BlitKind : uint8_t {
  KindNothing,
  KindKeyed,
  KindOpaque,
  KindSilhouette,
  KindHalfShade,
  KindHalfBlend,
  KindHalfTint,
  KindShade,  // the weighted forms
  KindBlend,
  KindTint,
};

[[gnu::always_inline]] inline void DrawKeyed(const PicturePlacement* list, uint32_t count, const Target& target,
                                             const PreparedBlit& b) {
  const uint16_t key = b.key;
  DrawEach(
      list, count, target, [key](uint16_t p, uint16_t) { return p == key; }, [](uint16_t p, uint16_t) { return p; });
}

[[gnu::always_inline]] inline void DrawOpaque(const PicturePlacement* list, uint32_t count, const Target& target) {
  for (uint32_t i = 0; i < count; ++i) {
    Span s;
    if (PlaceSpan(list[i], target, s)) CopySpan(s);
  }
}

[[gnu::always_inline]] inline void DrawSilhouette(const PicturePlacement* list, uint32_t count, const Target& target,
                                                  const PreparedBlit& b) {
  const uint16_t key = b.key, k = b.colour;
  DrawEach(
      list, count, target, [key](uint16_t p, uint16_t) { return p == key; }, [k](uint16_t, uint16_t) { return k; });
}

// The half-and-half forms of the three mixing modes.
[[gnu::always_inline]] inline void DrawHalf(const PicturePlacement* list, uint32_t count, const Target& target,
                                            const PreparedBlit& b) {
  const uint16_t key = b.key, mask = b.halfMask;
  const uint16_t halfK = static_cast<uint16_t>((b.colour >> 1) & mask);
  auto half = [mask](uint32_t p) { return static_cast<uint16_t>((p >> 1) & mask); };
  auto keyed = [key](uint16_t p, uint16_t) { return p == key; };
  if (b.kind == KindHalfShade) {
    DrawEach(list, count, target, keyed,
             [=](uint16_t, uint16_t d) { return static_cast<uint16_t>(half(d) + halfK); });
  } else if (b.kind == KindHalfBlend) {
    // A pixel already equal to the source stays.
    DrawEach(
        list, count, target, [key](uint16_t p, uint16_t d) { return p == key || d == p; },
        [=](uint16_t p, uint16_t d) { return static_cast<uint16_t>(half(d) + half(p)); });
  } else {
    DrawEach(list, count, target, keyed,
             [=](uint16_t p, uint16_t) { return static_cast<uint16_t>(half(p) + halfK); });
  }
}

// The weighted forms mix every channel as (c1 * (64 - w) + c2 * w) >> 6 on
// the channels as stored, five or six bits. Mixing the channels widened to
// eight bits instead (c << z, the low bits zero) and keeping the bits the
// layout stores gives the same, floor((X << z) / 64) >> z = floor(X / 64).
// The mix is c1 + floor((c2 - c1) * w / 64): with the difference moved to
// the top of a signed 16-bit lane, that floor is the high half of its product
// with w, which the vector code takes for eight channels at once; every
// channel of c1 then takes its step in place. The layout is a template
// argument, so it is decided once per call, not once per pixel.
template <PixelFormat F>
struct Mixing {
  // A channel moved to bits 10 to 14 (green of 5-6-5, six bits, to 9 to 14).
  static uint16_t RedHigh(uint16_t p) { return static_cast<uint16_t>(F == Rgb555 ? p & 0x7C00 : (p >> 1) & 0x7C00); }
  static uint16_t GreenHigh(uint16_t p) {
    return static_cast<uint16_t>(F == Rgb555 ? (p << 5) & 0x7C00 : (p << 4) & 0x7E00);
  }
  static uint16_t BlueHigh(uint16_t p) { return static_cast<uint16_t>((p << 10) & 0x7C00); }
  static constexpr int32_t RedShift = F == Rgb555 ? 10 : 11;
  static constexpr int16_t GreenScale = F == Rgb555 ? 1 : 2;  // green's difference sits one bit lower
  static constexpr uint16_t Stored = F == Rgb555 ? 0x7FFF : 0xFFFF;  // the bits the channels hold

  // The weights are below 128, so the products' high halves are 16-bit multiplies.
  static int32_t Step(uint16_t to, uint16_t from, int16_t w) { return (int32_t(int16_t(to - from)) * w) >> 16; }
  // from moved w / 64 of the way towards to, every channel rounded down.
  static uint16_t Mix(uint16_t from, uint16_t to, int16_t w, int16_t wGreen) {
    const int32_t r = Step(RedHigh(to), RedHigh(from), w);
    const int32_t g = Step(GreenHigh(to), GreenHigh(from), wGreen);
    const int32_t b = Step(BlueHigh(to), BlueHigh(from), w);
    return static_cast<uint16_t>((from & Stored) + (r << RedShift) + (g << 5) + b);
  }
};

// Wide: the loops are built for 32-byte vectors, and narrow rows go in pairs.
template <PixelFormat F, bool Wide>
[[gnu::always_inline]] inline void DrawWeighted(const PicturePlacement* list, uint32_t count, const Target& target,
                                                const PreparedBlit& b) {
  using M = Mixing<F>;
  const uint16_t key = b.key, k = b.colour;
  const int16_t w = b.weight, wGreen = static_cast<int16_t>(w * M::GreenScale);
  auto keyed = [key](uint16_t p, uint16_t) { return p == key; };
  if (b.kind == KindShade) {
    // d has weight a, k weight 64 - a: d moves towards k.
    DrawEach<Wide>(list, count, target, keyed, [=](uint16_t, uint16_t d) { return M::Mix(d, k, w, wGreen); });
  } else if (b.kind == KindBlend) {
    // d has weight a, s weight 64 - a; a pixel already equal to s stays.
    DrawEach<Wide>(
        list, count, target, [key](uint16_t p, uint16_t d) { return p == key || d == p; },
        [=](uint16_t p, uint16_t d) { return M::Mix(d, p, w, wGreen); });
  } else {
    // s has weight 64 - a, k weight a: s moves towards k.
    DrawEach<Wide>(list, count, target, keyed, [=](uint16_t p, uint16_t) { return M::Mix(p, k, w, wGreen); });
  }
}

// The kind after the alpha extremes.
BlitKind KindOf(uint32_t mode, int16_t alpha) {
  switch (mode) {
    case BlitKeyed:
      return KindKeyed;
    case BlitOpaque:
      return KindOpaque;
    case BlitSilhouette:
      return KindSilhouette;
    case BlitShade:
      if (alpha > 97) return KindNothing;
      if (alpha < 3) return KindSilhouette;
      break;
    case BlitBlend:
      if (alpha > 97) return KindNothing;
      if (alpha < 3) return KindKeyed;
      break;
    case BlitTint:
      if (alpha > 97) return KindSilhouette;
      if (alpha < 3) return KindKeyed;
      break;
    default:
      return KindNothing;
  }
  const bool half = alpha >= 48 && alpha <= 52;
  switch (mode) {
    case BlitShade:
      return half ? KindHalfShade : KindShade;
    case BlitBlend:
      return half ? KindHalfBlend : KindBlend;
    default:
      return half ? KindHalfTint : KindTint;
  }
}

void Plot(Picture& t, int32_t x, int32_t y, uint16_t k, bool half) {
  if (x < 0 || y < 0 || x >= t.width || y >= t.height) return;
  uint16_t& p = t.pixels[size_t(y) * t.width + x];
  p = half ? HalfMix(p, k) : k;
}

// Every loop of a list, by the kind of its blit.
template <bool Wide>
[[gnu::always_inline]] inline void DrawKinds(const PreparedBlit& b, const PicturePlacement* list, uint32_t count,
                                             const Target& target) {
  switch (b.kind) {
    case KindKeyed:
      return DrawKeyed(list, count, target, b);
    case KindOpaque:
      return DrawOpaque(list, count, target);
    case KindSilhouette:
      return DrawSilhouette(list, count, target, b);
    case KindHalfShade:
    case KindHalfBlend:
    case KindHalfTint:
      return DrawHalf(list, count, target, b);
    default:
      if (b.format == Rgb555) return DrawWeighted<Rgb555, Wide>(list, count, target, b);
      return DrawWeighted<Rgb565, Wide>(list, count, target, b);
  }
}

void DrawList(const PreparedBlit& b, const PicturePlacement* list, uint32_t count, const Target& target) {
  DrawKinds<false>(b, list, count, target);
}

#if VEMRA_BLIT_AVX2
// The same loops for processors with AVX2, whose three-operand forms save
// the register copies the baseline's two-operand forms need, and whose
// 32-byte vectors take narrow rows in pairs. The pixels come out the same:
// the rules are the same (the tests run both builds).
[[gnu::target("avx2")]] void DrawListAvx2(const PreparedBlit& b, const PicturePlacement* list, uint32_t count,
                                          const Target& target) {
  DrawKinds<true>(b, list, count, target);
}
#endif

// Draws the list into the draw target, within clip when there is one.
void DrawClipped(const PreparedBlit& b, const PicturePlacement* list, uint32_t count, const PictureRect* clip) {
  if (b.kind == KindNothing || count == 0 || !pictureTable.slots) return;
  Picture& picture = *DrawTargetPicture();
  if (!picture.pixels) return;
  Target target{picture, 0, 0, picture.width, picture.height};
  if (clip) {
    target.left = std::max(clip->left, 0);
    target.top = std::max(clip->top, 0);
    target.right = std::min(clip->left + clip->width, target.right);
    target.bottom = std::min(clip->top + clip->height, target.bottom);
  }
#if VEMRA_BLIT_AVX2
  if (BlitUsesAvx2()) return DrawListAvx2(b, list, count, target);
#endif
  DrawList(b, list, count, target);
}

}  // namespace

#if VEMRA_BLIT_AVX2
BlitState blitState;

bool BlitUsesAvx2() {
  if (!blitState.probed) {
    blitState.probed = true;
    blitState.avx2 = __builtin_cpu_supports("avx2");
  }
  return blitState.avx2;
}
#endif

uint16_t HalfMix(uint16_t p, uint16_t q) {
  const uint16_t mask = pictureTable.halfMask;
  return static_cast<uint16_t>(((p >> 1) & mask) + ((q >> 1) & mask));
}

PreparedBlit PrepareBlit(uint32_t mode, uint16_t k, int16_t alpha) {
  PreparedBlit b;
  b.kind = KindOf(mode, alpha);
  b.key = pictureTable.colourKey;
  b.colour = k;
  b.halfMask = pictureTable.halfMask;
  b.format = pictureTable.pixelFormat;
  // The weight of the pixel a weighted mix moves towards: 64 - a, or a for a tint.
  const int16_t a = static_cast<int16_t>(alpha * 64 / 100);
  b.weight = static_cast<int16_t>(b.kind == KindTint ? a : 64 - a);
  return b;
}

void DrawPreparedList(const PreparedBlit& b, const PicturePlacement* list, uint32_t count) {
  DrawClipped(b, list, count, nullptr);
}

void DrawPicture(uint32_t slot, int32_t x, int32_t y, uint32_t mode, uint16_t k, int16_t alpha) {
  const PicturePlacement at{slot, x, y};
  DrawClipped(PrepareBlit(mode, k, alpha), &at, 1, nullptr);
}

void DrawPictureClipped(uint32_t slot, int32_t x, int32_t y, uint32_t mode, uint16_t k, int16_t alpha,
                        const PictureRect& clip) {
  const PicturePlacement at{slot, x, y};
  DrawClipped(PrepareBlit(mode, k, alpha), &at, 1, &clip);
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
