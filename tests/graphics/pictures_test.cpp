/*
 * Checks 16-bit colour packing and the table of pictures addressed by slot number: trimming grabs,
 * plain grabs, refusals, fills and row copies. These functions work on one global pictureTable, so
 * the fixture replaces it and sets its size, pixel format and colour key before each picture test.
 * A test usually paints ink over a key-coloured picture, grabs or copies it into another slot,
 * then reads back size, origin and pixels. The colour test has no fixture and resets the table
 * itself.
 */
#include "engine/graphics/pictures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint16_t Key = 0x8015;  // MakeColour(132, 0, 173) in 5-6-5

class PicturesTest : public ::testing::Test {
 protected:
  // The assignment drops whatever table an earlier test left, so it must come before the new 16
  // slots are made. The format and key are set last, or the reset would wipe them.
  void SetUp() override {
    pictureTable = PictureTable();
    ASSERT_TRUE(CreatePictureTable(16));
    SetPixelFormat(Rgb565);
    SetColourKey(Key);
  }
  void TearDown() override { ReleaseAllPictures(); }

  // A picture filled with the key, with ink at the given pixels.
  void MakeCell(uint32_t slot, uint16_t w, uint16_t h, const std::vector<std::pair<int, int>>& ink) {
    // A failed ASSERT here returns from this helper only; the calling test carries on.
    ASSERT_TRUE(CreatePicture(slot, w, h, 16));
    FillPicture(slot, Key, 0);
    for (auto [x, y] : ink) PicturePixels(slot)[y * w + x] = 0x1234;
  }
};

TEST(ColourTest, PackingAndChannelsInBothLayouts) {
  struct Case {
    PixelFormat format;
    uint8_t r, g, b;
    uint16_t packed;
    uint8_t red, green, blue;  // read back from the packed value
  };
  // Low bits are lost in packing: in 5-6-5, 62, 63, 62 keeps 7, 15, 7, which reads back as 56, 60,
  // 56.
  const Case cases[] = {
      {Rgb565, 132, 0, 173, 0x8015, 128, 0, 168},
      {Rgb555, 132, 0, 173, 0x4015, 128, 0, 168},
      {Rgb565, 255, 255, 255, 0xFFFF, 248, 252, 248},
      {Rgb555, 255, 255, 255, 0x7FFF, 248, 248, 248},
      {Rgb565, 62, 63, 62, 0x39E7, 56, 60, 56},
      {Rgb555, 7, 255, 8, 0x03E1, 0, 248, 8},
  };
  for (const Case& c : cases) {
    pictureTable = PictureTable();
    SetPixelFormat(c.format);
    uint16_t p = MakeColour(c.r, c.g, c.b);
    EXPECT_EQ(p, c.packed) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_EQ(RedOf(p), c.red);
    EXPECT_EQ(GreenOf(p), c.green);
    EXPECT_EQ(BlueOf(p), c.blue);
  }
  SetPixelFormat(Rgb555);
  EXPECT_EQ(ColourWhite, 0x7FFF);
  EXPECT_EQ(ColourRed, 0x7C00);
  // The mask has the top bit of each channel clear, so it changes with the layout: 0x3DEF is 01111
  // three times, while 0x7BEF has a six-bit 011111 for green.
  EXPECT_EQ(pictureTable.halfMask, 0x3DEF);
  SetPixelFormat(Rgb565);
  EXPECT_EQ(ColourGreen, 0x07E0);
  EXPECT_EQ(pictureTable.halfMask, 0x7BEF);
}

TEST_F(PicturesTest, AllKeyCellShrinksToItsBottomRightPixel) {
  MakeCell(1, 12, 15, {});
  ASSERT_TRUE(GrabPicture(2, 1, 0, 0, 12, 15, false));
  EXPECT_EQ(PictureWidth(2), 1);
  EXPECT_EQ(PictureHeight(2), 1);
  // The origin is minus the columns and rows trimmed from the left and top: 11 of 12 and 14 of 15
  // here, as one pixel always stays.
  EXPECT_EQ(PictureRecord(2)->originX, -11);
  EXPECT_EQ(PictureRecord(2)->originY, -14);
}

TEST_F(PicturesTest, OneColumnOfInkKeepsTwoPixelsAndItsPlace) {
  std::vector<std::pair<int, int>> ink;
  for (int y = 3; y <= 9; ++y) ink.push_back({5, y});
  MakeCell(1, 12, 15, ink);
  ASSERT_TRUE(GrabPicture(2, 1, 0, 0, 12, 15, false));
  EXPECT_EQ(PictureWidth(2), 2);  // the right scan stops at column 1
  EXPECT_EQ(PictureHeight(2), 7);
  EXPECT_EQ(PictureRecord(2)->originX, -5);
  EXPECT_EQ(PictureRecord(2)->originY, -3);
  EXPECT_EQ(PicturePixels(2)[0], 0x1234);
  EXPECT_EQ(PicturePixels(2)[1], Key);
}

TEST_F(PicturesTest, TrimmingInsideALargerSheetUsesTheCellOnly) {
  // Ink in the neighbouring cell must not widen this one.
  MakeCell(1, 30, 20, {{2, 2}, {8, 12}, {20, 5}});
  ASSERT_TRUE(GrabPicture(2, 1, 1, 1, 12, 15, false));
  EXPECT_EQ(PictureWidth(2), 7);
  EXPECT_EQ(PictureHeight(2), 11);
  EXPECT_EQ(PictureRecord(2)->originX, -1);
  EXPECT_EQ(PictureRecord(2)->originY, -1);
}

TEST_F(PicturesTest, NoTrimCopiesTheRectangleAndZeroesWhatLiesOutside) {
  MakeCell(1, 4, 4, {{3, 3}});
  ASSERT_TRUE(GrabPicture(2, 1, 2, 2, 4, 4, true));
  EXPECT_EQ(PictureWidth(2), 4);
  EXPECT_EQ(PictureRecord(2)->originX, 0);
  const uint16_t* p = PicturePixels(2);
  EXPECT_EQ(p[0], Key);      // source (2, 2), key pixels included
  EXPECT_EQ(p[5], 0x1234);   // source (3, 3)
  EXPECT_EQ(p[2], 0);        // outside the source
  EXPECT_EQ(p[15], 0);
}

TEST_F(PicturesTest, GrabRefusals) {
  MakeCell(1, 4, 4, {{1, 1}});
  MakeCell(3, 2, 2, {{0, 0}});
  EXPECT_FALSE(GrabPicture(3, 1, 2, 2, 4, 4, false));  // trimming needs the rectangle inside
  EXPECT_EQ(PictureWidth(3), 2);                        // dst untouched
  EXPECT_FALSE(GrabPicture(1, 1, 0, 0, 2, 2, true));   // into itself
  EXPECT_EQ(PicturePixels(1)[5], 0x1234);
  EXPECT_FALSE(GrabPicture(16, 1, 0, 0, 2, 2, true));  // past the table
  EXPECT_FALSE(GrabPicture(2, 5, 0, 0, 2, 2, true));   // empty source
}

TEST_F(PicturesTest, SlotZeroAndTheDrawTarget) {
  ASSERT_TRUE(CreatePicture(BackBuffer, 8, 8, 16));
  ASSERT_TRUE(CreatePicture(4, 2, 2, 16));
  ReleasePicture(BackBuffer);
  EXPECT_TRUE(PictureValid(BackBuffer));
  SetDrawTarget(4);
  SetDrawTarget(7);  // empty: the target stays
  EXPECT_EQ(GetDrawTarget(), 4u);
  ReleasePicture(4);
  EXPECT_FALSE(PictureValid(4));
  EXPECT_EQ(PictureWidth(4), 0);
  EXPECT_FALSE(CreatePicture(5, 2, 2, 8));  // only 16-bit pictures are drawn
  EXPECT_FALSE(PictureValid(5));
}

TEST_F(PicturesTest, FillAndCopyRows) {
  ASSERT_TRUE(CreatePicture(1, 3, 4, 16));
  FillPicture(1, 0x1111, 0);
  // The last argument counts rows from the top, and 0 fills them all. Two rows of three pixels end
  // at index 5.
  FillPicture(1, 0x2222, 2);
  EXPECT_EQ(PicturePixels(1)[5], 0x2222);
  EXPECT_EQ(PicturePixels(1)[6], 0x1111);
  ASSERT_TRUE(CreatePicture(2, 3, 4, 16));
  FillPicture(2, 0x3333, 0);
  PictureRecord(1)->originX = 7;
  CopyPicture(1, 2, 2);
  EXPECT_EQ(PicturePixels(2)[0], 0x2222);
  EXPECT_EQ(PicturePixels(2)[11], 0x3333);  // rows beyond n untouched
  EXPECT_EQ(PictureRecord(2)->originX, 7);
  // A destination of another width is rebuilt by a trimming grab.
  PicturePixels(1)[0] = Key, PicturePixels(1)[1] = Key, PicturePixels(1)[2] = Key;
  // Slot 3 is still empty, so its width differs from the source's. The all-key top row is trimmed,
  // leaving 3 of 4 rows.
  CopyPicture(1, 3, 0);
  EXPECT_EQ(PictureWidth(3), 3);
  EXPECT_EQ(PictureHeight(3), 3);
  EXPECT_EQ(PictureRecord(3)->originX, 7);  // the source's origin wins
}

}  // namespace
