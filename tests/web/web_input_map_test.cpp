// The browser page's geometry and keys: how large the frame is drawn, which
// frame pixel a touch lands on, and the device's codes for the browser's keys.
#include <gtest/gtest.h>

#include "platform/web/web_input_map.h"

namespace {

TEST(FitCanvas, WholeDevicePixelsWhereTwoFitOtherwiseTheWholePage) {
  struct Case {
    double pageWidth, pageHeight, ratio;
    double width, height;
  } cases[] = {
      {360, 740, 1, 360, 480},           // a phone at 1x: 1.5, filling the width
      {360, 740, 3, 320, 1280.0 / 3},    // the same at 3x: 4 device pixels a frame pixel
      {1920, 1080, 1, 720, 960},         // a desktop: 3 whole pixels, the height limits
      {1000, 1000, 1.25, 576, 768},      // 3.9 device pixels fit: 3 whole ones
      {200, 200, 1, 150, 200},           // smaller than the frame: fits the page
      {10, 10, 1, 60, 80},               // never below a quarter
  };
  for (const Case& c : cases) {
    CanvasSize size = FitCanvas(240, 320, c.pageWidth, c.pageHeight, c.ratio);
    EXPECT_DOUBLE_EQ(size.width, c.width) << c.pageWidth << "x" << c.pageHeight << " at " << c.ratio;
    EXPECT_DOUBLE_EQ(size.height, c.height) << c.pageWidth << "x" << c.pageHeight << " at " << c.ratio;
    EXPECT_LE(size.width, std::max(c.pageWidth, 60.0));
  }
}

TEST(PagePointToFrame, MapsThroughTheCanvasBoxAndRunsPastItsEdges) {
  // The 3x phone's canvas: 320 x 426.67 CSS pixels, centred.
  const CanvasBox box{20, 156.67, 320, 426.67};
  struct Case {
    double pageX, pageY;
    int32_t x, y;
  } cases[] = {
      {20, 156.67, 0, 0},
      {20 + 120.5 * 320 / 240, 156.67 + 160.5 * 426.67 / 320, 120, 160},
      {339.9, 583.3, 239, 319},
      {19, 153, -1, -3},               // left of and above the canvas
      {340, 583.34, 240, 320},         // just past its far edges
      {1e9, -1e9, 32767, -32768},      // far off: held to 16 bits
  };
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    PagePointToFrame(c.pageX, c.pageY, box, 240, 320, x, y);
    EXPECT_EQ(x, c.x) << c.pageX << "," << c.pageY;
    EXPECT_EQ(y, c.y) << c.pageX << "," << c.pageY;
  }
}

TEST(BrowserKeys, DeviceCodesAndCharacters) {
  struct Case {
    uint32_t keyCode, virtualKey, character;
  } cases[] = {
      {13, 193, 13},  // Enter: the device's button, and a 13 that tells it from Space
      {32, 193, 0},  // Space: the same; its character comes as typed text
      {65, 65, 0},   {90, 90, 0}, {48, 48, 0}, {112, 112, 0}, {123, 123, 0}, {37, 37, 0},
      {8, 8, 8},     // Backspace, Tab and Escape type no text: the key sends it
      {9, 9, 9},     {27, 27, 27},
      {186, 186, 0}, {222, 222, 0},
      {229, 0, 0},   // a key the input method holds
      {0, 0, 0},     {124, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyForBrowserKey(c.keyCode), c.virtualKey) << c.keyCode;
    EXPECT_EQ(CharacterForBrowserKey(c.keyCode), c.character) << c.keyCode;
  }
  struct Typed {
    uint32_t charCode, character;
  } typed[] = {{97, 97}, {32, 32}, {233, 233}, {255, 255}, {13, 0}, {31, 0}, {256, 0}, {0x263A, 0}};
  for (const Typed& t : typed) EXPECT_EQ(CharacterForTypedCode(t.charCode), t.character) << t.charCode;
}

TEST(BrowserKeys, InFullscreenEscapeIsTheBrowsers) {
  EXPECT_TRUE(BrowserKeepsKey(27, true));
  EXPECT_FALSE(BrowserKeepsKey(27, false));
  for (uint32_t keyCode : {13u, 32u, 80u, 122u}) EXPECT_FALSE(BrowserKeepsKey(keyCode, true)) << keyCode;
}

}  // namespace
