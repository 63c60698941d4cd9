// The browser page's geometry and keys: how large the frame is drawn, which
// frame pixel a touch lands on, and the device's codes for the browser's keys.
#include <gtest/gtest.h>

#include "platform/web/web_input_map.h"

namespace {

TEST(FitCanvas, FillsTheLimitingSideInWholeDevicePixelsWhereLittleIsLeftUnused) {
  struct Case {
    double pageWidth, pageHeight, ratio;
    double width, height;
  } cases[] = {
      {390, 844, 3, 390, 520},           // a phone at 3x: 4 whole device pixels would leave 18 %: the whole width
      {844, 390, 3, 292.5, 390},         // the same phone on its side: the whole height
      {360, 740, 1, 360, 480},           // a phone at 1x: 1.5, filling the width
      {1920, 1080, 1, 810, 1080},        // a desktop: 3 whole pixels would leave 11 %: the whole height
      {1000, 1300, 1, 960, 1280},        // 4.06 fit: 4 whole pixels leave 1.5 %
      {1039.2, 2000, 1, 960, 1280},      // 4.33 fit: 4 whole pixels leave 7.6 %
      {1046.4, 2000, 1, 1046.4, 1395.2}, // 4.36 fit: 4 whole pixels would leave 8.3 %
      {1000, 1000, 1.25, 750, 1000},     // 3.9 device pixels fit: 3 whole ones would leave 23 %
      {200, 200, 1, 150, 200},           // smaller than the frame: fits the page
      {10, 10, 1, 60, 80},               // never below a quarter
  };
  for (const Case& c : cases) {
    CanvasSize size = FitCanvas(240, 320, c.pageWidth, c.pageHeight, c.ratio);
    EXPECT_NEAR(size.width, c.width, 1e-9) << c.pageWidth << "x" << c.pageHeight << " at " << c.ratio;
    EXPECT_NEAR(size.height, c.height, 1e-9) << c.pageWidth << "x" << c.pageHeight << " at " << c.ratio;
    EXPECT_LE(size.width, std::max(c.pageWidth, 60.0) + 1e-9);
    EXPECT_LE(size.height, std::max(c.pageHeight, 80.0) + 1e-9);
  }
}

TEST(PagePointToFrame, MapsThroughTheCanvasBoxAndRunsPastItsEdges) {
  // The 3x phone's canvas: the whole width, 390 x 520 CSS pixels, centred.
  const CanvasBox box{0, 162, 390, 520};
  struct Case {
    double pageX, pageY;
    int32_t x, y;
  } cases[] = {
      {0, 162, 0, 0},
      {120.5 * 390 / 240, 162 + 160.5 * 520 / 320, 120, 160},
      {389.9, 681.9, 239, 319},
      {-1, 161, -1, -1},               // left of and above the canvas
      {390, 682, 240, 320},            // just past its far edges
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
