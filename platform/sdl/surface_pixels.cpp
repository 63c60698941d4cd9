/*
 * Converts rows of 5-6-5 pixels to 32-bit surface pixels, either one for one or doubled sideways
 * and optionally onto a second row. ChannelsOf reads a surface's layout into the shifts and mask
 * that both row functions pass to one shared template. With SSE2 the template takes eight pixels a
 * step and leaves the remainder to SurfacePixel, which does the whole row elsewhere. Both paths
 * must give identical bits, or the end of a row would differ in colour from the rest.
 */
#include "platform/sdl/surface_pixels.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool ChannelsOf(const SDL_PixelFormat& f, SurfaceChannels& c) {
  // A loss of 0 means the channel keeps all 8 bits. On false, c is left untouched.
  if (f.BytesPerPixel != 4 || f.Rloss != 0 || f.Gloss != 0 || f.Bloss != 0) return false;
  c.redShift = f.Rshift;
  c.greenShift = f.Gshift;
  c.blueShift = f.Bshift;
  // Amask is 0 for a format without alpha, so nothing extra is set there.
  c.alwaysSet = f.Amask;
  return true;
}

namespace {

#if defined(__SSE2__)
// The shift counts and masks of a surface, in vector registers.
struct VectorChannels {
  __m128i red, green, blue, alwaysSet;
  explicit VectorChannels(const SurfaceChannels& c)
      : red(_mm_cvtsi32_si128(int(c.redShift))),
        green(_mm_cvtsi32_si128(int(c.greenShift))),
        blue(_mm_cvtsi32_si128(int(c.blueShift))),
        alwaysSet(_mm_set1_epi32(int(c.alwaysSet))) {}
};

// Eight 5-6-5 pixels as surface pixels: the first four in low, the last four
// in high.
inline void ConvertEight(const uint16_t* in, const VectorChannels& c, __m128i& low, __m128i& high) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  // Each channel widened to 8 bits in the low byte of its 16-bit lane.
  const __m128i red = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 8), _mm_set1_epi16(0xF8)), _mm_srli_epi16(v, 13));
  // Green's six bits land in bits 7 to 2 and its top two again in bits 1 and 0: 33 becomes 132 | 2
  // = 134, as in SurfacePixel.
  const __m128i green = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 3), _mm_set1_epi16(0xFC)),
                                     _mm_and_si128(_mm_srli_epi16(v, 9), _mm_set1_epi16(0x03)));
  const __m128i blue = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(v, 3), _mm_set1_epi16(0xF8)),
                                    _mm_and_si128(_mm_srli_epi16(v, 2), _mm_set1_epi16(0x07)));
  const __m128i zero = _mm_setzero_si128();
  auto place = [&](__m128i r, __m128i g, __m128i b) {
    return _mm_or_si128(_mm_or_si128(_mm_sll_epi32(r, c.red), _mm_sll_epi32(g, c.green)),
                        _mm_or_si128(_mm_sll_epi32(b, c.blue), c.alwaysSet));
  };
  // Interleaving with zero widens each 16-bit lane to 32 bits, leaving room to shift a channel as
  // far as the top byte.
  low = place(_mm_unpacklo_epi16(red, zero), _mm_unpacklo_epi16(green, zero), _mm_unpacklo_epi16(blue, zero));
  high = place(_mm_unpackhi_epi16(red, zero), _mm_unpackhi_epi16(green, zero), _mm_unpackhi_epi16(blue, zero));
}

inline void Store(uint32_t* out, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v); }
#endif

}  // namespace

namespace {

// The rows of ConvertSurfaceRow (each pixel once) and ConvertSurfaceRowDoubled (twice, on
// out and on below when there is one).
template <bool Doubled>
void ConvertPixels(const uint16_t* in, int32_t count, uint32_t* out, uint32_t* below, const SurfaceChannels& channels) {
  int32_t x = 0;
#if defined(__SSE2__)
  const VectorChannels c(channels);
  // Only whole groups of eight, so nothing is read or written past the row: a count of 13 takes
  // one step and leaves five pixels.
  for (; x + 8 <= count; x += 8) {
    __m128i low, high;
    ConvertEight(in + x, c, low, high);
    if constexpr (!Doubled) {
      Store(out + x, low);
      Store(out + x + 4, high);
    } else {
      // Each pixel beside itself.
      const __m128i pairs[4] = {_mm_unpacklo_epi32(low, low), _mm_unpackhi_epi32(low, low),
                                _mm_unpacklo_epi32(high, high), _mm_unpackhi_epi32(high, high)};
      // Eight pixels become sixteen, four to a store: at x = 8 the stores begin at out[16],
      // out[20], out[24] and out[28].
      for (int32_t k = 0; k < 4; ++k) Store(out + 2 * x + 4 * k, pairs[k]);
      if (below)
        for (int32_t k = 0; k < 4; ++k) Store(below + 2 * x + 4 * k, pairs[k]);
    }
  }
#endif
  // Carries on from the x the vector loop reached, or from 0 without SSE2.
  for (; x < count; ++x) {
    const uint32_t pixel = SurfacePixel(in[x], channels);
    if constexpr (!Doubled) {
      out[x] = pixel;
    } else {
      out[2 * x] = out[2 * x + 1] = pixel;
      if (below) below[2 * x] = below[2 * x + 1] = pixel;
    }
  }
}

}  // namespace

void ConvertSurfaceRow(const uint16_t* in, int32_t count, uint32_t* out, const SurfaceChannels& channels) {
  ConvertPixels<false>(in, count, out, nullptr, channels);
}

void ConvertSurfaceRowDoubled(const uint16_t* in, int32_t count, uint32_t* out, uint32_t* below,
                       const SurfaceChannels& channels) {
  ConvertPixels<true>(in, count, out, below, channels);
}
