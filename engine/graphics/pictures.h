// The numbered table of 16-bit pictures, slot 0 being the back buffer that
// every screen draws into; the display's pixel layout, colour packing, the
// named colours and the one transparent colour.
#pragma once

#include <cstdint>

#include "engine/core/pixel_layout.h"

// One slot's picture. Drawing it at (x, y) puts its top-left pixel at
// (x - originX, y - originY).
struct Picture {
  int16_t originX = 0;
  int16_t originY = 0;
  uint16_t width = 0;   // 0 when the slot is empty
  uint16_t height = 0;  // 0 when the slot is empty
  uint8_t bytesPerPixel = 0;
  uint32_t byteSize = 0;  // width * height * bytesPerPixel
  uint16_t* pixels = nullptr;  // row after row, no gaps; owned by the slot
};

constexpr uint32_t BackBuffer = 0;  // the slot of the frame shown on the display
constexpr uint32_t DefaultPictureCapacity = 500;
// Every picture's pixels are followed by this many more, zero, that belong
// to no row: the blitter reads and writes rows eight pixels at a time and may
// run up to seven past the end of the last one.
constexpr uint32_t PictureSlackPixels = 8;

struct PictureTable {
  Picture* slots = nullptr;  // null while there is no table
  uint32_t slotCount = DefaultPictureCapacity;
  uint32_t drawTarget = 0;
  PixelFormat pixelFormat = Rgb565;
  uint16_t halfMask = 0x7BEF;
  uint16_t colourKey = 0;
  uint16_t colourWhite = 0xFFFF;
  uint16_t colourBlack = 0;
  uint16_t colourRed = 0xF800;
  uint16_t colourGreen = 0x07E0;
  uint16_t colourBlue = 0x001F;
};

extern PictureTable pictureTable;

// The named colours in the display's format, set with the pixel format.
inline const uint16_t& ColourWhite = pictureTable.colourWhite;
inline const uint16_t& ColourBlack = pictureTable.colourBlack;
inline const uint16_t& ColourRed = pictureTable.colourRed;
inline const uint16_t& ColourGreen = pictureTable.colourGreen;
inline const uint16_t& ColourBlue = pictureTable.colourBlue;

// The table. The display start-up creates it; tools create it themselves.
void SetPictureCapacity(uint32_t count);  // only before the table exists
bool CreatePictureTable(uint32_t count);  // every slot empty; false when it cannot be had
void ReleaseAllPictures();  // every slot, 0 included, and the table itself
// Chooses the layout, the half mask and the named colours; the display
// start-up calls it, and tools that need pictures without a display.
void SetPixelFormat(PixelFormat format);

bool CreatePicture(uint32_t slot, uint16_t width, uint16_t height, uint8_t bits);
// The same without clearing the pixels, for a loader that writes every one.
bool CreatePictureUncleared(uint32_t slot, uint16_t width, uint16_t height, uint8_t bits);
void ReleasePicture(uint32_t slot);
inline bool PictureValid(uint32_t slot) {
  return pictureTable.slots && slot < pictureTable.slotCount && pictureTable.slots[slot].pixels;
}
uint16_t PictureWidth(uint32_t slot);
uint16_t PictureHeight(uint32_t slot);
uint16_t* PicturePixels(uint32_t slot);
// The slot's record when the slot number is valid (empty or not), else null.
Picture* PictureRecord(uint32_t slot);

void SetDrawTarget(uint32_t slot);
// A target outside the table falls back to slot 0.
inline uint32_t GetDrawTarget() {
  if (!pictureTable.slots || pictureTable.drawTarget >= pictureTable.slotCount) pictureTable.drawTarget = 0;
  return pictureTable.drawTarget;
}
// The target's record, or null without a table.
inline Picture* DrawTargetPicture() {
  return pictureTable.slots ? &pictureTable.slots[GetDrawTarget()] : nullptr;
}

void FillPicture(uint32_t slot, uint16_t colour, uint16_t rows);
void CopyPicture(uint32_t source, uint32_t destination, uint16_t rows);
bool GrabPicture(uint32_t destination, uint32_t source, uint16_t x, uint16_t y, uint16_t width,
                 uint16_t height, bool noTrim);

// A rectangle of a picture: left, top and size in pixels.
struct PictureRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
};
// Shrinks rect to the pixels that are not the key; false when rect does not
// lie inside the picture.
bool TrimToContent(const Picture& picture, PictureRect& rect);

uint16_t MakeColour(uint8_t red, uint8_t green, uint8_t blue);
uint8_t RedOf(uint16_t pixel);
uint8_t GreenOf(uint16_t pixel);
uint8_t BlueOf(uint16_t pixel);
void SetColourKey(uint16_t colour);
uint16_t GetColourKey();
