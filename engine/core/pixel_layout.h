// The display's two 16-bit pixel layouts and the one packing of 8-bit
// channels into them and back. The pictures, the blitter and a backend's
// screenshot all pack and unpack here. A channel read back keeps only the
// bits its layout holds, the low bits zero.
#pragma once

#include <cstdint>

enum PixelFormat : uint8_t {
  Rgb565 = 0,
  Rgb555 = 1,
};

// The layout chosen at compile time, for loops that must not decide it per pixel.
template <PixelFormat F>
struct PixelLayout {
  static constexpr uint32_t Red(uint32_t p) { return F == Rgb555 ? (p >> 7) & 0xF8 : (p >> 8) & 0xF8; }
  static constexpr uint32_t Green(uint32_t p) { return F == Rgb555 ? (p >> 2) & 0xF8 : (p >> 3) & 0xFC; }
  static constexpr uint32_t Blue(uint32_t p) { return (p << 3) & 0xFF; }
  // Channels of 0 to 255.
  static constexpr uint16_t Pack(uint32_t r, uint32_t g, uint32_t b) {
    if (F == Rgb555) return static_cast<uint16_t>(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
    return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
  }
};

constexpr uint16_t PackPixel(PixelFormat format, uint8_t red, uint8_t green, uint8_t blue) {
  return format == Rgb555 ? PixelLayout<Rgb555>::Pack(red, green, blue) : PixelLayout<Rgb565>::Pack(red, green, blue);
}

constexpr uint8_t PixelRed(PixelFormat format, uint16_t pixel) {
  return static_cast<uint8_t>(format == Rgb555 ? PixelLayout<Rgb555>::Red(pixel) : PixelLayout<Rgb565>::Red(pixel));
}

constexpr uint8_t PixelGreen(PixelFormat format, uint16_t pixel) {
  return static_cast<uint8_t>(format == Rgb555 ? PixelLayout<Rgb555>::Green(pixel)
                                               : PixelLayout<Rgb565>::Green(pixel));
}

constexpr uint8_t PixelBlue(uint16_t pixel) { return static_cast<uint8_t>(PixelLayout<Rgb565>::Blue(pixel)); }
