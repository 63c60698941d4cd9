// Drawing into the draw target: pictures in six modes, shading a picture in
// place, lines and rectangles. Everything clips against the draw target.
#pragma once

#include <cstdint>

#include "engine/graphics/pictures.h"

// How DrawPicture writes; the values are passed by the game directly.
enum : uint32_t {
  BlitKeyed = 0,       // source pixels other than the key
  BlitOpaque = 1,      // every source pixel, key included
  BlitSilhouette = 2,  // the colour, in the shape of the source
  BlitShade = 4,       // what lies beneath, mixed with the colour (alpha: its share)
  BlitBlend = 8,       // what lies beneath, mixed with the source (alpha: its share)
  BlitTint = 16,       // the source mixed with the colour (alpha: the colour's share)
};

// On x86-64 the loops of DrawPicture are built twice, for the baseline
// instruction set and for AVX2, and the processor is asked once which it
// has. Tests set avx2 themselves to run either.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__AVX2__)
#define VEMRA_BLIT_AVX2 1
struct BlitState {
  bool probed = false;
  bool avx2 = false;
};
extern BlitState blitState;
bool BlitUsesAvx2();
#endif

// How DrawLine and FillRect write.
enum : uint32_t {
  FillSolid = 2,  // the colour
  FillHalf = 4,   // half the old pixel, half the colour
};

void DrawPicture(uint32_t slot, int32_t x, int32_t y, uint32_t mode, uint16_t colour, int16_t alpha);
// DrawPicture that changes only the pixels of the draw target inside clip.
void DrawPictureClipped(uint32_t slot, int32_t x, int32_t y, uint32_t mode, uint16_t colour, int16_t alpha,
                        const PictureRect& clip);

// A draw's mode, colour and alpha settled once, for several pictures drawn
// alike (the glyphs of a line). The key, half mask and layout are those of
// the moment it is prepared.
struct PreparedBlit {
  uint8_t kind = 0;  // the loop that draws; 0 draws nothing
  uint8_t format = 0;
  uint16_t key = 0;
  uint16_t colour = 0;
  uint16_t halfMask = 0;
  int16_t weight = 0;  // of a weighted mix: the share, of 64, of what the pixel moves towards
};
struct PicturePlacement {
  uint32_t slot;
  int32_t x;
  int32_t y;
};
PreparedBlit PrepareBlit(uint32_t mode, uint16_t colour, int16_t alpha);
// The same as DrawPicture(slot, x, y, mode, colour, alpha) for each placement
// in turn, with the blit prepared from mode, colour and alpha.
void DrawPreparedList(const PreparedBlit& blit, const PicturePlacement* placements, uint32_t count);
void FadePicture(uint32_t slot, uint16_t colour, int16_t percent);
void DrawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t colour, uint32_t mode);
void FillRect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t colour, uint32_t mode);

// The 50% mix of two pixels, without carries between channels.
uint16_t HalfMix(uint16_t p, uint16_t q);
