#include "platform/web/web_input_map.h"

#include <algorithm>
#include <cmath>

namespace {
// Return and Space act as the device's buttons, as on the desktop.
constexpr uint32_t HardwareButtonCode = 193;
constexpr uint32_t KeyEnter = 13, KeySpace = 32;
constexpr uint32_t KeyBackspace = 8, KeyTab = 9, KeyEscape = 27;
// The share of the page's limiting side that whole device pixels may leave
// unused.
constexpr double MostUnusedShare = 0.08;
}  // namespace

CanvasSize FitCanvas(uint16_t frameWidth, uint16_t frameHeight, double pageWidth, double pageHeight,
                     double devicePixelRatio) {
  if (frameWidth == 0 || frameHeight == 0) return {};
  double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
  // The largest scale that fits: the page's whole width in portrait, its
  // whole height in landscape.
  double fit = std::min(pageWidth / frameWidth, pageHeight / frameHeight);
  double devicePixels = fit * ratio;  // per frame pixel
  double whole = std::floor(devicePixels);
  // Whole device pixels where they leave at most 8 % of that side unused;
  // otherwise the nearest device pixel to the edge, some frame pixels a
  // device pixel wider than others (unseen at three device pixels to one).
  double scale = fit;
  if (whole >= 1 && devicePixels - whole <= MostUnusedShare * devicePixels) scale = whole / ratio;
  scale = std::max(scale, 0.25);
  return {frameWidth * scale, frameHeight * scale};
}

void PagePointToFrame(double pageX, double pageY, const CanvasBox& box, uint16_t frameWidth,
                      uint16_t frameHeight, int32_t& x, int32_t& y) {
  double fx = box.width > 0 ? (pageX - box.left) * frameWidth / box.width : 0;
  double fy = box.height > 0 ? (pageY - box.top) * frameHeight / box.height : 0;
  // Far outside positions are held to what a 16-bit position can carry.
  x = static_cast<int32_t>(std::clamp(std::floor(fx), -32768.0, 32767.0));
  y = static_cast<int32_t>(std::clamp(std::floor(fy), -32768.0, 32767.0));
}

uint32_t VirtualKeyForBrowserKey(uint32_t keyCode) {
  // The browsers' key codes are the device's virtual-key numbers for the
  // keys both have.
  if (keyCode == KeyEnter || keyCode == KeySpace) return HardwareButtonCode;
  if ((keyCode >= 48 && keyCode <= 57) || (keyCode >= 65 && keyCode <= 90)) return keyCode;  // digits, letters
  if (keyCode >= 96 && keyCode <= 123) return keyCode;   // keypad and F1 to F12
  if (keyCode >= 33 && keyCode <= 40) return keyCode;    // page keys, end, home, arrows
  if (keyCode >= 186 && keyCode <= 192) return keyCode;  // ; = , - . / `
  if (keyCode >= 219 && keyCode <= 222) return keyCode;  // [ \ ] '
  switch (keyCode) {
    case 8: case 9: case 12: case 16: case 17: case 18: case 19: case 20: case 27:
    case 44: case 45: case 46: case 91: case 92: case 93: case 144: case 145:
      return keyCode;
    default:
      return 0;
  }
}

uint32_t CharacterForBrowserKey(uint32_t keyCode) {
  return keyCode == KeyEnter || keyCode == KeyBackspace || keyCode == KeyTab || keyCode == KeyEscape ? keyCode : 0;
}

bool BrowserKeepsKey(uint32_t keyCode, bool fullscreen) { return fullscreen && keyCode == KeyEscape; }

uint32_t CharacterForTypedCode(uint32_t charCode) { return charCode >= 32 && charCode <= 255 ? charCode : 0; }
