// The face distance: what it counts under each of the four visions.
#include <gtest/gtest.h>

#include <vector>

#include "tools/common/face_distance.h"

namespace {

constexpr int W = 22, H = 28;

// A face of one colour with a w x h block of another at its centre.
std::vector<uint8_t> Face(const uint8_t ground[3], const uint8_t mark[3], int w, int h) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      bool in = x >= (W - w) / 2 && x < (W - w) / 2 + w && y >= (H - h) / 2 && y < (H - h) / 2 + h;
      const uint8_t* c = in ? mark : ground;
      rgb.insert(rgb.end(), c, c + 3);
    }
  return rgb;
}

int Distance(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, Vision v) {
  return DistinguishingPixels(SeeFace(a.data(), W, H, v), SeeFace(b.data(), W, H, v));
}

TEST(FaceDistance, CountsThePixelsOfAPlainlyDifferentMark) {
  const uint8_t ivory[3] = {246, 238, 220}, black[3] = {20, 20, 20};
  std::vector<uint8_t> blank = Face(ivory, ivory, 0, 0), marked = Face(ivory, black, 10, 10);
  for (Vision v : AllVisions) {
    EXPECT_EQ(Distance(blank, blank, v), 0) << VisionName(v);
    // The blur spreads a dark mark's edge: a little more than its 100 pixels.
    int d = Distance(blank, marked, v);
    EXPECT_GE(d, 100) << VisionName(v);
    EXPECT_LE(d, 144) << VisionName(v);
  }
  // A single dark pixel is blurred: its neighbours stay below the ink difference.
  EXPECT_LE(Distance(blank, Face(ivory, black, 1, 1), VisionNormal), 1);
}

TEST(FaceDistance, RedAndGreenOfOneLightnessMergeForRedGreenVisions) {
  const uint8_t ivory[3] = {246, 238, 220}, red[3] = {200, 60, 40}, green[3] = {90, 120, 40};
  std::vector<uint8_t> a = Face(ivory, red, 12, 12), b = Face(ivory, green, 12, 12);
  EXPECT_GE(Distance(a, b, VisionNormal), 100);
  EXPECT_LT(Distance(a, b, VisionDeuteranopia), 30);
  EXPECT_LT(Distance(a, b, VisionProtanopia), 60);
  EXPECT_GE(Distance(a, b, VisionTritanopia), 100);
  // Blue against yellow stays apart for every vision.
  const uint8_t blue[3] = {30, 60, 200}, yellow[3] = {230, 200, 40};
  for (Vision v : AllVisions) EXPECT_GE(Distance(Face(ivory, blue, 12, 12), Face(ivory, yellow, 12, 12), v), 120);
}

TEST(FaceDistance, ALimeAndAMintMergeOnlyForTheBlueBlindVision) {
  // Two greens of one lightness, one yellowish and one bluish: the
  // yellow-blue difference is the one tritanopia loses.
  const uint8_t ivory[3] = {246, 238, 220}, lime[3] = {64, 224, 0}, mint[3] = {0, 224, 160};
  std::vector<uint8_t> a = Face(ivory, lime, 12, 12), b = Face(ivory, mint, 12, 12);
  for (Vision v : {VisionNormal, VisionDeuteranopia, VisionProtanopia}) EXPECT_GE(Distance(a, b, v), 100) << VisionName(v);
  EXPECT_LT(Distance(a, b, VisionTritanopia), 20);
}

}  // namespace
