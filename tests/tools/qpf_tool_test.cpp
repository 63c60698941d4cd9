// Runs the built vemra-tool's png2qpf and qpf2png and checks what comes back,
// and the run coder's choice of markers on pictures made for it.
#include <gtest/gtest.h>


#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/png/png_io.h"
#include "tests/support/installation.h"
#include "tools/common/qpf_writer.h"

namespace {

class QpfToolTest : public ToolFolderTest {
 protected:
  QpfToolTest() : ToolFolderTest("vemra_qpf_tool") {}
  std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void PutPng(const std::string& path, const RgbaImage& image) {
    std::string error;
    ASSERT_TRUE(WritePngRgba(path, image, error)) << error;
  }
  RgbaImage GetPng(const std::string& path) {
    RgbaImage image;
    std::string error;
    EXPECT_TRUE(ReadPng(path, image, error)) << error;
    return image;
  }
};

// Random pixels in 5-6-5 precision, some transparent, none equal to the key.
RgbaImage RandomPicture(uint32_t w, uint32_t h, uint32_t seed) {
  std::mt19937 random(seed);
  RgbaImage image(w, h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = image.At(x, y);
      // Flat stretches give the coder runs to find.
      bool flat = (y / 4) % 2 == 0 && x > w / 2;
      p[0] = flat ? 64 : uint8_t(random() & 0xF8);
      p[1] = flat ? 64 : uint8_t(random() & 0xFC);
      p[2] = flat ? 64 : uint8_t(random() & 0xF8);
      if (p[0] == 128 && p[1] == 0 && p[2] == 168) p[1] = 4;
      p[3] = random() % 5 == 0 ? uint8_t(random() % 128) : uint8_t(128 + random() % 128);
    }
  return image;
}

TEST_F(QpfToolTest, RoundTripKeepsEveryPixel) {
  RgbaImage original = RandomPicture(37, 23, 7);
  PutPng(dir + "in.png", original);
  for (const char* option : {"", " --plain"}) {
    ASSERT_EQ(Tool("png2qpf '" + dir + "in.png' '" + dir + "Pic.QPF'" + option), 0) << Output();
    ASSERT_EQ(Tool("qpf2png '" + dir + "Pic.QPF' '" + dir + "back.png'"), 0) << Output();
    RgbaImage back = GetPng(dir + "back.png");
    ASSERT_EQ(back.width, 37u);
    ASSERT_EQ(back.height, 23u);
    int wrong = 0;
    for (uint32_t y = 0; y < 23; ++y)
      for (uint32_t x = 0; x < 37; ++x) {
        const uint8_t* a = original.At(x, y);
        const uint8_t* b = back.At(x, y);
        if (a[3] < 128) {
          // The key colour as the display holds it, transparent.
          wrong += b[0] != 128 || b[1] != 0 || b[2] != 168 || b[3] != 0;
        } else {
          wrong += a[0] != b[0] || a[1] != b[1] || a[2] != b[2] || b[3] != 255;
        }
      }
    EXPECT_EQ(wrong, 0) << "option '" << option << "'";
  }
}

TEST_F(QpfToolTest, CodedFilesAreSmallerAndSayTheyAreCoded) {
  RgbaImage flat(198, 196);
  for (uint32_t y = 0; y < 196; ++y)
    for (uint32_t x = 0; x < 198; ++x) {
      uint8_t* p = flat.At(x, y);
      p[0] = p[1] = p[2] = uint8_t((x / 22) * 24);
      p[3] = 255;
    }
  PutPng(dir + "flat.png", flat);
  ASSERT_EQ(Tool("png2qpf '" + dir + "flat.png' '" + dir + "coded.qpf'"), 0) << Output();
  ASSERT_EQ(Tool("png2qpf '" + dir + "flat.png' '" + dir + "plain.qpf' --plain"), 0) << Output();
  std::vector<uint8_t> coded = Bytes(dir + "coded.qpf"), plain = Bytes(dir + "plain.qpf");
  ASSERT_GE(coded.size(), 16u);
  EXPECT_EQ(std::string(coded.begin(), coded.begin() + 4), "QPF1");
  EXPECT_EQ(coded[10], 24);
  EXPECT_EQ(coded[11], 1);
  EXPECT_EQ(plain[11], 0);
  EXPECT_EQ(plain.size(), 16u + 198u * 196u * 3u);
  EXPECT_LT(coded.size() * 20, plain.size());
  ASSERT_EQ(Tool("qpf2png '" + dir + "coded.qpf' '" + dir + "back.png'"), 0) << Output();
  EXPECT_EQ(GetPng(dir + "back.png").pixels, flat.pixels);
}

TEST(QpfCoderTest, ShortRunMarkersArePaidForByTheRunsTheyShorten) {
  // Every pixel a grey of its own: runs of exactly three equal bytes, which
  // a marker for runs of three codes in two.
  RgbaImage image(64, 16);
  std::mt19937 random(3);
  uint8_t previous = 0;
  bool used[256] = {};
  for (uint32_t i = 0; i < 64 * 16; ++i) {
    uint8_t grey;
    do grey = uint8_t(random() % 200); while (grey == previous);
    previous = grey;
    used[grey] = true;
    uint8_t* p = &image.pixels[i * 4];
    p[0] = p[1] = p[2] = grey;
    p[3] = 255;
  }
  std::vector<uint8_t> file = EncodeQpf(image, false);
  ASSERT_GT(file.size(), 16u);
  EXPECT_EQ(file[11], 1);
  const uint32_t markers = file[16];
  EXPECT_GE(markers, 4u);  // long-run marker, escape, and runs of 2 and 3
  EXPECT_LE(markers, 32u);
  // The rarest byte values: none of the markers occurs among the greys.
  for (uint32_t i = 0; i < markers; ++i) EXPECT_FALSE(used[file[17 + i]]) << int(file[17 + i]);
  EXPECT_LE(file.size() - 16, 64u * 16u * 2u + 1 + markers);
}

TEST(QpfCoderTest, DataThatDoesNotShrinkIsStoredPlain) {
  RgbaImage image = RandomPicture(16, 16, 11);
  for (uint32_t i = 0; i < 256; ++i) image.pixels[i * 4 + 3] = 255;
  for (uint32_t i = 0; i < 256 * 4; ++i) image.pixels[i] = uint8_t(i * 37 + i / 256);
  std::vector<uint8_t> file = EncodeQpf(image, false);
  EXPECT_LE(file.size(), 16u + 256u * 3u);
}

TEST_F(QpfToolTest, FiveFiveFiveAndRefusals) {
  RgbaImage one(1, 1);
  one.pixels = {255, 255, 255, 255};
  PutPng(dir + "one.png", one);
  ASSERT_EQ(Tool("png2qpf '" + dir + "one.png' '" + dir + "one.qpf'"), 0) << Output();
  ASSERT_EQ(Tool("qpf2png '" + dir + "one.qpf' '" + dir + "one555.png' --555"), 0) << Output();
  EXPECT_EQ(GetPng(dir + "one555.png").pixels, (std::vector<uint8_t>{248, 248, 248, 255}));
  ASSERT_EQ(Tool("qpf2png '" + dir + "one.qpf' '" + dir + "one565.png'"), 0) << Output();
  EXPECT_EQ(GetPng(dir + "one565.png").pixels, (std::vector<uint8_t>{248, 252, 248, 255}));

  // A file cut short, as the loader sees it.
  EXPECT_EQ(Tool(std::string("qpf2png '") + VEMRA_SOURCE_DIR "/tests/graphics/fixtures/sheet_cut.qpf' '" + dir +
                 "cut.png'"),
            1);
  EXPECT_NE(Output().find("vemra-tool qpf2png:"), std::string::npos);
  // A file without the .qpf name is refused by the loader too.
  ASSERT_EQ(Tool("png2qpf '" + dir + "one.png' '" + dir + "one.bin'"), 0) << Output();
  EXPECT_EQ(Tool("qpf2png '" + dir + "one.bin' '" + dir + "x.png'"), 1);
  EXPECT_EQ(Tool("qpf2png '" + dir + "missing.qpf' '" + dir + "x.png'"), 2);
  EXPECT_EQ(Tool("png2qpf '" + dir + "missing.png' '" + dir + "x.qpf'"), 2);
  EXPECT_EQ(Tool("png2qpf '" + dir + "one.png'"), 2);
  EXPECT_EQ(Tool("qpf2png"), 2);
}

}  // namespace
