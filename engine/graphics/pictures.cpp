/*
 * Manages the pixel memory behind the numbered slots and does the filling, copying, trimming and
 * cutting of 16-bit pictures. CreatePictureUncleared empties a slot, checks the size, allocates,
 * and only then fills the record, so a failure past the slot check leaves an empty slot.
 * Operations on a slot check its number, or that it holds pixels, before touching the record. They
 * share pictureTable, which also holds the pixel format and the colour key; the table has to exist
 * before a picture can be created.
 */
#include "engine/graphics/pictures.h"

#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"

PictureTable pictureTable;

namespace {

// Accepts empty slots too, unlike PictureValid, so it suits the calls that fill or empty a slot.
bool SlotNumberValid(uint32_t slot) { return pictureTable.slots && slot < pictureTable.slotCount; }

// Frees a slot's pixels (slot 0 included). The buffer is freed only while the
// record is consistent; the slot is empty afterwards either way.
void EmptySlot(Picture& picture) {
  if (picture.pixels &&
      picture.byteSize == uint32_t(picture.width) * picture.height * picture.bytesPerPixel) {
    FreeBlock(picture.pixels);
  }
  // The pointer goes with the sizes, so emptying the same slot twice frees nothing the second
  // time.
  picture = Picture();
}

void ClearPixels(uint32_t slot) {
  const Picture& p = pictureTable.slots[slot];
  FillBytes(p.pixels, 0, p.byteSize);
}

bool RowHasInk(const Picture& p, int32_t y, int32_t left, int32_t width, uint16_t key) {
  // Steps are in pixels, not bytes: in a picture 10 wide, y 2 and left 3 lead to pixel 23.
  const uint16_t* row = p.pixels + size_t(y) * p.width + left;
  for (int32_t i = 0; i < width; ++i) {
    if (row[i] != key) return true;
  }
  return false;
}

bool ColumnHasInk(const Picture& p, int32_t x, int32_t top, int32_t height, uint16_t key) {
  const uint16_t* pixel = p.pixels + size_t(top) * p.width + x;
  for (int32_t i = 0; i < height; ++i, pixel += p.width) {
    if (*pixel != key) return true;
  }
  return false;
}

}  // namespace

void SetPictureCapacity(uint32_t count) {
  // Ignored once a table exists, because the slot checks and the release loop rely on slotCount
  // matching the allocated records.
  if (!pictureTable.slots) pictureTable.slotCount = count;
}

bool CreatePictureTable(uint32_t count) {
  // Has to run before slotCount changes: the release loop goes up to the old count.
  ReleaseAllPictures();
  pictureTable.slotCount = count;
  // Multiplied in 64 bits so that a huge count is refused below instead of wrapping to a small
  // allocation.
  uint64_t bytes = uint64_t(count) * sizeof(Picture);
  if (count == 0 || bytes > UINT32_MAX) return false;
  void* memory = AllocBlock(static_cast<uint32_t>(bytes), BlockKept);
  if (!memory) return false;
  Picture* slots = static_cast<Picture*>(memory);
  // Defaults go in before slots is set, so EmptySlot and PictureValid find null pixel pointers in
  // unused slots.
  for (uint32_t i = 0; i < count; ++i) slots[i] = Picture();
  pictureTable.slots = slots;
  pictureTable.drawTarget = 0;
  return true;
}

void ReleaseAllPictures() {
  if (!pictureTable.slots) return;
  // Pixels go before the table, since the records hold the pointers to them.
  for (uint32_t i = 0; i < pictureTable.slotCount; ++i) EmptySlot(pictureTable.slots[i]);
  FreeBlock(pictureTable.slots);
  pictureTable.slots = nullptr;
  pictureTable.drawTarget = 0;
}

void SetPixelFormat(PixelFormat format) {
  // Stored first, because the MakeColour calls below pack with it.
  pictureTable.pixelFormat = format;
  // The mask has the top bit of each channel clear, so a pixel shifted right by one and masked is
  // halved channel by channel without bits leaking into the neighbour: 0xFFFF becomes 0x7BEF in
  // 565.
  pictureTable.halfMask = format == Rgb555 ? 0x3DEF : 0x7BEF;
  pictureTable.colourWhite = MakeColour(255, 255, 255);
  pictureTable.colourBlack = MakeColour(0, 0, 0);
  pictureTable.colourRed = MakeColour(255, 0, 0);
  pictureTable.colourGreen = MakeColour(0, 255, 0);
  pictureTable.colourBlue = MakeColour(0, 0, 255);
}

bool CreatePicture(uint32_t slot, uint16_t width, uint16_t height, uint8_t bits) {
  if (!CreatePictureUncleared(slot, width, height, bits)) return false;
  ClearPixels(slot);
  return true;
}

bool CreatePictureUncleared(uint32_t slot, uint16_t width, uint16_t height, uint8_t bits) {
  if (!SlotNumberValid(slot)) return false;
  Picture& picture = pictureTable.slots[slot];
  // Emptied before the depth and size are checked, so a refused creation still loses the old
  // picture.
  EmptySlot(picture);
  // All drawing works on 16-bit pixels; a picture of another depth could only
  // be misread by it.
  uint8_t bytesPerPixel = static_cast<uint8_t>((bits + 1) / 8);
  // 15 and 16 bits both pass, as (15 + 1) / 8 and (16 + 1) / 8 give 2; 8 bits give 1 and 24 give
  // 3.
  if (bytesPerPixel != 2) return false;
  uint64_t size = uint64_t(width) * height * bytesPerPixel;
  if (size > UINT32_MAX) return false;
  uint32_t byteSize = static_cast<uint32_t>(size);
  constexpr uint32_t SlackBytes = PictureSlackPixels * 2;
  if (byteSize > UINT32_MAX - SlackBytes) return false;
  // A width or height of 0 still gets the slack, so such a picture has pixels and counts as valid.
  void* memory = AllocBlock(byteSize + SlackBytes, BlockKept);
  if (!memory) return false;
  // Zeroed here for both ways of creating, since ClearPixels covers byteSize only and stops short
  // of the slack.
  FillBytes(static_cast<uint8_t*>(memory) + byteSize, 0, SlackBytes);
  picture.pixels = static_cast<uint16_t*>(memory);
  picture.width = width;
  picture.height = height;
  picture.bytesPerPixel = bytesPerPixel;
  picture.byteSize = byteSize;
  return true;
}

void ReleasePicture(uint32_t slot) {
  // The back buffer is refused here; it goes with ReleaseAllPictures or when slot 0 is created
  // anew.
  if (slot == BackBuffer || !SlotNumberValid(slot)) return;
  EmptySlot(pictureTable.slots[slot]);
}

uint16_t PictureWidth(uint32_t slot) { return PictureValid(slot) ? pictureTable.slots[slot].width : 0; }

uint16_t PictureHeight(uint32_t slot) { return PictureValid(slot) ? pictureTable.slots[slot].height : 0; }

uint16_t* PicturePixels(uint32_t slot) { return PictureValid(slot) ? pictureTable.slots[slot].pixels : nullptr; }

Picture* PictureRecord(uint32_t slot) { return SlotNumberValid(slot) ? &pictureTable.slots[slot] : nullptr; }

void SetDrawTarget(uint32_t slot) {
  // An empty or unknown slot leaves the current target in place.
  if (PictureValid(slot)) pictureTable.drawTarget = slot;
}

void FillPicture(uint32_t slot, uint16_t colour, uint16_t rows) {
  if (!PictureValid(slot)) return;
  Picture& p = pictureTable.slots[slot];
  // 0 rows, or more than the picture has, means the whole height.
  uint32_t n = (rows == 0 || rows > p.height) ? p.height : rows;
  if (n == 0 || p.width == 0) return;
  // Only the first row is filled pixel by pixel; the others are copies of it.
  std::fill(p.pixels, p.pixels + p.width, colour);
  uint32_t rowBytes = uint32_t(p.width) * 2;
  for (uint32_t y = 1; y < n; ++y) CopyBytes(p.pixels + size_t(y) * p.width, p.pixels, rowBytes);
}

void CopyPicture(uint32_t source, uint32_t destination, uint16_t rows) {
  if (source == destination || !PictureValid(source)) return;
  const Picture& src = pictureTable.slots[source];
  uint16_t n = (rows >= 1 && rows <= src.height) ? rows : src.height;
  // A destination of equal width with enough rows is reused, and its rows below n keep their
  // contents. Equal widths without gaps allow one block copy.
  if (PictureValid(destination) && pictureTable.slots[destination].width == src.width &&
      pictureTable.slots[destination].height >= n) {
    CopyBytes(pictureTable.slots[destination].pixels, src.pixels, uint32_t(n) * src.width * 2);
  } else if (!GrabPicture(destination, source, 0, 0, src.width, n, false)) {
    return;
  }
  pictureTable.slots[destination].originX = src.originX;
  pictureTable.slots[destination].originY = src.originY;
}

bool TrimToContent(const Picture& picture, PictureRect& rect) {
  if (rect.left < 0 || rect.top < 0 || rect.left + rect.width > picture.width ||
      rect.top + rect.height > picture.height) {
    return false;
  }
  if (rect.width < 1 || rect.height < 1) return true;
  const uint16_t key = pictureTable.colourKey;
  int32_t l = rect.left, t = rect.top, w = rect.width, h = rect.height;

  // Stops at the last row even without ink, so a rectangle of nothing but key pixels shrinks to
  // its bottom right pixel, not to nothing: 10 by 10 leaves 1 by 1 at offset (9, 9).
  int32_t top = 0;
  while (top < h - 1 && !RowHasInk(picture, t + top, l, w, key)) ++top;
  t += top;
  h -= top;

  int32_t left = 0;
  while (left < w - 1 && !ColumnHasInk(picture, l + left, t, h, key)) ++left;
  l += left;
  w -= left;

  // The bottom and right scans never look at row or column 0: content one
  // pixel high or wide keeps a size of 2.
  int32_t bottom = h - 1;
  while (bottom > 1 && !RowHasInk(picture, t + bottom, l, w, key)) --bottom;
  // When h is already 1, bottom starts at 0; raised to 1 it fails the next test and h stays 1.
  // With 5 rows and ink in the first alone, the scan ends at 1 and h becomes 2.
  if (bottom < 1) bottom = 1;
  if (bottom < h - 1) h = bottom + 1;

  int32_t right = w - 1;
  while (right > 1 && !ColumnHasInk(picture, l + right, t, h, key)) --right;
  if (right < 1) right = 1;
  if (right < w - 1) w = right + 1;

  // Written only here, so a refused rectangle stays as the caller gave it.
  rect = PictureRect{l, t, w, h};
  return true;
}

bool GrabPicture(uint32_t destination, uint32_t source, uint16_t x, uint16_t y, uint16_t width,
                 uint16_t height, bool noTrim) {
  // Cutting a picture out of itself would free the pixels being cut.
  if (!PictureValid(source) || !SlotNumberValid(destination) || destination == source) return false;
  uint32_t target = GetDrawTarget();
  PictureRect r{x, y, width, height};
  if (!noTrim && !TrimToContent(pictureTable.slots[source], r)) {
    pictureTable.drawTarget = target;
    return false;
  }
  // A rectangle wholly inside the source is copied over every pixel; of one
  // that is not, what lies outside stays 0.
  const Picture& src = pictureTable.slots[source];
  const bool inside = r.left + r.width <= src.width && r.top + r.height <= src.height;
  if (!CreatePictureUncleared(destination, static_cast<uint16_t>(r.width), static_cast<uint16_t>(r.height), 16)) {
    pictureTable.drawTarget = target;
    return false;
  }
  if (!inside) ClearPixels(destination);
  Picture& dst = pictureTable.slots[destination];
  // Clips to the source: x 8 and width 4 in a source 10 wide copy two pixels a row, and the other
  // two stay 0.
  int32_t x0 = std::max<int32_t>(r.left, 0), x1 = std::min<int32_t>(r.left + r.width, src.width);
  int32_t y0 = std::max<int32_t>(r.top, 0), y1 = std::min<int32_t>(r.top + r.height, src.height);
  // A rectangle starting beyond the right edge gives a negative width, which would become a huge
  // size in the copy.
  if (x1 > x0) {
    for (int32_t sy = y0; sy < y1; ++sy) {
      std::memcpy(dst.pixels + size_t(sy - r.top) * dst.width + (x0 - r.left),
                  src.pixels + size_t(sy) * src.width + x0, size_t(x1 - x0) * 2);
    }
  }
  // Keeps the trimmed margin as a negative origin: x 10 trimmed to 13 gives -3, so drawing at 50
  // puts the left edge at 53, where those pixels would have been untrimmed.
  dst.originX = static_cast<int16_t>(x - r.left);
  dst.originY = static_cast<int16_t>(y - r.top);
  pictureTable.drawTarget = target;
  return true;
}

uint16_t MakeColour(uint8_t red, uint8_t green, uint8_t blue) {
  return PackPixel(pictureTable.pixelFormat, red, green, blue);
}

uint8_t RedOf(uint16_t p) { return PixelRed(pictureTable.pixelFormat, p); }

uint8_t GreenOf(uint16_t p) { return PixelGreen(pictureTable.pixelFormat, p); }

// Needs no format, as blue takes the low five bits in 555 and 565 alike.
uint8_t BlueOf(uint16_t p) { return PixelBlue(p); }

// Affects later trims only; pictures already cut keep their size.
void SetColourKey(uint16_t colour) { pictureTable.colourKey = colour; }

uint16_t GetColourKey() { return pictureTable.colourKey; }
