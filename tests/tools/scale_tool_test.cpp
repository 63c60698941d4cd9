// vemra-tool scale: every pixel an N x N square, and what it refuses.
#include <gtest/gtest.h>
#include <png.h>

#include <string>

#include "support/png/png_io.h"
#include "tests/support/installation.h"

namespace {

// Scales small pictures with the built tool and judges the result by exit code, printed text and
// the pixels read back. Put writes an input into the test's folder and returns its path for the
// command line. HasAlpha looks at the file itself, since an RgbaImage has four bytes a pixel
// whether or not the PNG stored alpha.
class ScaleToolTest : public ToolFolderTest {
 protected:
  ScaleToolTest() : ToolFolderTest("vemra_scale_tool") {}
  std::string Put(const std::string& name, const RgbaImage& image) {
    std::string error;
    // EXPECT, because gtest's ASSERT macros return without a value and this method returns a path.
    EXPECT_TRUE(WritePngRgba(dir + name, image, error)) << error;
    return dir + name;
  }
  // Whether the file holds an alpha channel, from its header.
  static bool HasAlpha(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // An unreadable header answers true, which fails the opaque case, where false is expected.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return true;
    const bool alpha = image.format & PNG_FORMAT_FLAG_ALPHA;
    // Only the header was read, so libpng's read state has to be released by hand.
    png_image_free(&image);
    return alpha;
  }
};

}  // namespace

TEST_F(ScaleToolTest, EveryPixelBecomesASquare) {
  for (uint8_t alpha : {255, 0}) {
    RgbaImage image(2, 1);
    const uint8_t left[4] = {10, 20, 30, 255}, right[4] = {200, 100, 50, alpha};
    std::copy(left, left + 4, image.At(0, 0));
    std::copy(right, right + 4, image.At(1, 0));
    const std::string in = Put("in.png", image);
    ASSERT_EQ(Tool("scale '" + in + "' '" + dir + "out.png' 3"), 0) << Output();
    RgbaImage out;
    std::string error;
    ASSERT_TRUE(ReadPng(dir + "out.png", out, error)) << error;
    ASSERT_EQ(out.width, 6u);
    ASSERT_EQ(out.height, 3u);
    // At factor 3, columns 0 to 2 come from the left pixel and 3 to 5 from the right. All four
    // bytes are compared, so a fully transparent pixel must keep its colour too.
    for (uint32_t y = 0; y < 3; ++y)
      for (uint32_t x = 0; x < 6; ++x)
        EXPECT_TRUE(std::equal(out.At(x, y), out.At(x, y) + 4, x < 3 ? left : right)) << x << "," << y;
    EXPECT_EQ(HasAlpha(dir + "out.png"), alpha != 255);  // an opaque picture stays RGB
  }
}

TEST_F(ScaleToolTest, BadArgumentsAndTooLargeAPictureAreRefused) {
  const std::string in = Put("in.png", RgbaImage(2, 2));
  // Eight times 10000 is 80000 pixels across: the factor is accepted and the size refused, hence
  // exit 1 and not 2.
  const std::string wide = Put("wide.png", RgbaImage(10000, 1));
  WriteFileText(dir + "not.png", "not a picture");
  const struct {
    std::string arguments;
    int exit;
  } cases[] = {
      {"scale '" + in + "' '" + dir + "o.png' 0", 2},
      {"scale '" + in + "' '" + dir + "o.png' 9", 2},
      {"scale '" + in + "' '" + dir + "o.png' 2x", 2},
      {"scale '" + in + "' '" + dir + "o.png'", 2},
      {"scale '" + in + "' '" + in + "' 2", 2},
      {"scale '" + dir + "not.png' '" + dir + "o.png' 2", 2},
      {"scale '" + wide + "' '" + dir + "o.png' 8", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tool(c.arguments), c.exit) << c.arguments << "\n" << Output();
    const std::string said = Output();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
  // One look after the loop covers each case that names o.png as its output.
  EXPECT_FALSE(std::filesystem::exists(dir + "o.png"));
}
