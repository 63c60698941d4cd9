/*
 * Compares the conversion of 5-6-5 pixels into 32-bit surface pixels with SDL's own mapping, over
 * all 65536 values. ChannelsOf turns an SDL format into a channel description or refuses it, and
 * the single-pixel, row and doubled-row conversions all work from that description. Sentinels
 * behind the rows show any write past their end.
 */
#include "platform/sdl/surface_pixels.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The surface pixel of a 5-6-5 pixel as SDL maps it: each channel widened
// by repeating its top bits (full gives 255), alpha opaque.
uint32_t Mapped(const SDL_PixelFormat* format, uint32_t v) {
  // A five-bit 16 becomes 128 | 4 = 132 and 31 becomes 248 | 7 = 255; a six-bit 63 becomes 252 | 3
  // = 255.
  const uint32_t red = v >> 11, green = (v >> 5) & 63, blue = v & 31;
  return SDL_MapRGB(format, uint8_t(red << 3 | red >> 2), uint8_t(green << 2 | green >> 4),
                    uint8_t(blue << 3 | blue >> 2));
}

constexpr uint32_t Sentinel = 0xA5A5A5A5u;

TEST(SurfacePixelsTest, EveryValueOnEverySurfaceOfEightBitChannels) {
  std::vector<uint16_t> all(65536);
  for (uint32_t v = 0; v < 65536; ++v) all[v] = uint16_t(v);
  for (uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ABGR8888,
                          SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_RGBX8888,
                          SDL_PIXELFORMAT_BGRA8888, SDL_PIXELFORMAT_BGRX8888}) {
    SDL_PixelFormat* f = SDL_AllocFormat(format);
    ASSERT_NE(f, nullptr) << SDL_GetPixelFormatName(format);
    SurfaceChannels channels;
    ASSERT_TRUE(ChannelsOf(*f, channels)) << SDL_GetPixelFormatName(format);
    // Rows of every length from 1 to 29, so that the eight-pixel steps meet
    // every tail; a sentinel past each row's end must stay.
    std::vector<uint32_t> once(65536 + 1), out(2 * 65536 + 1), below(2 * 65536 + 1);
    int32_t length = 1;
    // The length runs 1, 2, up to 29 and then starts at 1 again, while at moves on by the row just
    // converted.
    for (int32_t at = 0; at < 65536; at += length, length = length % 29 + 1) {
      const int32_t count = std::min(length, 65536 - at);
      // Each sentinel sits where the next row begins and is overwritten by it; the spare last
      // element of each buffer serves the final row.
      once[at + count] = out[2 * (at + count)] = below[2 * (at + count)] = Sentinel;
      ConvertSurfaceRow(all.data() + at, count, once.data() + at, channels);
      ConvertSurfaceRowDoubled(all.data() + at, count, out.data() + 2 * at, below.data() + 2 * at, channels);
      ASSERT_EQ(once[at + count], Sentinel) << "wrote past the row";
      ASSERT_EQ(out[2 * (at + count)], Sentinel) << "wrote past the row";
      ASSERT_EQ(below[2 * (at + count)], Sentinel) << "wrote past the row";
    }
    for (uint32_t v = 0; v < 65536; ++v) {
      // all[v] equals v, so the index into the output is also the source value.
      const uint32_t expected = Mapped(f, v);
      ASSERT_EQ(once[v], expected) << SDL_GetPixelFormatName(format) << " value " << v;
      ASSERT_EQ(SurfacePixel(uint16_t(v), channels), expected) << SDL_GetPixelFormatName(format) << " value " << v;
      ASSERT_EQ(out[2 * v], expected) << SDL_GetPixelFormatName(format) << " value " << v;
      ASSERT_EQ(out[2 * v + 1], expected) << SDL_GetPixelFormatName(format) << " value " << v;
      ASSERT_EQ(below[2 * v], expected) << SDL_GetPixelFormatName(format) << " value " << v;
      ASSERT_EQ(below[2 * v + 1], expected) << SDL_GetPixelFormatName(format) << " value " << v;
    }
    SDL_FreeFormat(f);
  }
}

TEST(SurfacePixelsTest, OtherSurfacesAreNotTaken) {
  // ARGB2101010 has 32 bits as well, so the pixel size alone cannot decide; the channels must be
  // eight bits wide.
  for (uint32_t format : {SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_ARGB2101010,
                          SDL_PIXELFORMAT_ARGB4444}) {
    SDL_PixelFormat* f = SDL_AllocFormat(format);
    ASSERT_NE(f, nullptr);
    SurfaceChannels channels;
    EXPECT_FALSE(ChannelsOf(*f, channels)) << SDL_GetPixelFormatName(format);
    SDL_FreeFormat(f);
  }
}

TEST(SurfacePixelsTest, WithoutARowBelowOnlyTheRowIsWritten) {
  // Nine pixels make one eight-pixel step and a tail of one, so both paths meet the missing row.
  const uint16_t in[9] = {0xFFFF, 0, 0xF800, 0x07E0, 0x001F, 0x8410, 1, 2, 0xFFFF};
  std::vector<uint32_t> out(19, Sentinel);
  ConvertSurfaceRowDoubled(in, 9, out.data(), nullptr, SurfaceChannels());
  EXPECT_EQ(out[0], 0xFFFFFFu);
  // Each source pixel fills two places, so out[5] is the second copy of in[2], pure red.
  EXPECT_EQ(out[5], 0xFF0000u);
  EXPECT_EQ(out[17], 0xFFFFFFu);
  EXPECT_EQ(out[18], Sentinel);
}

}  // namespace
