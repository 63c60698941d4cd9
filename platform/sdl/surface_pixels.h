// How rows of the engine's 5-6-5 frame become a window surface's pixels of
// 8-bit channels in 32 bits. A 5-bit or 6-bit channel widens by repeating
// its top bits below it, so a full channel gives 255. On x86-64 eight pixels
// go a step, with the channels' places as shift counts read at run time.
#pragma once

#include <cstdint>

struct SDL_PixelFormat;

// Where a surface keeps its channels: each an 8-bit field at its shift, and
// the bits set in every pixel (an opaque alpha, where it has one).
struct SurfaceChannels {
  uint32_t redShift = 16, greenShift = 8, blueShift = 0;
  uint32_t alwaysSet = 0;
};

// False for a surface whose pixels are not 32 bits of 8-bit channels.
bool ChannelsOf(const SDL_PixelFormat& format, SurfaceChannels& channels);

inline uint32_t SurfacePixel(uint16_t v, const SurfaceChannels& c) {
  const uint32_t red = v >> 11, green = (v >> 5) & 63, blue = v & 31;
  return ((red << 3 | red >> 2) << c.redShift) | ((green << 2 | green >> 4) << c.greenShift) |
         ((blue << 3 | blue >> 2) << c.blueShift) | c.alwaysSet;
}

// count pixels of in to out, each once.
void ConvertSurfaceRow(const uint16_t* in, int32_t count, uint32_t* out, const SurfaceChannels& channels);

// count pixels of in to out, each twice side by side (2 * count pixels), and
// when below is not null the same pixels to below as well: a row at scale 2.
void ConvertSurfaceRowDoubled(const uint16_t* in, int32_t count, uint32_t* out, uint32_t* below,
                       const SurfaceChannels& channels);
