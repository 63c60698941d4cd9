// PNG files: the backends' screenshots and the tools' input and output.
// Plain C++ over libpng; nothing of the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGBA image, rows top to bottom, 4 bytes a pixel.
struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;

  RgbaImage() = default;
  RgbaImage(uint32_t w, uint32_t h) : width(w), height(h), pixels(size_t(w) * h * 4, 0) {}
  uint8_t* At(uint32_t x, uint32_t y) { return &pixels[(size_t(y) * width + x) * 4]; }
  const uint8_t* At(uint32_t x, uint32_t y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

// The largest PNG ReadPng takes: a picture file's side is 16-bit, and a
// sheet of 16 million pixels (64 MiB as RGBA) is far beyond any the game has.
constexpr uint32_t MaxPngSide = 65535;
constexpr uint64_t MaxPngPixels = 16u * 1024 * 1024;

// The bytes of an 8-bit RGB PNG (alpha dropped) or RGBA PNG of image; false
// with a one-line reason.
bool EncodePngRgb(const RgbaImage& image, std::vector<uint8_t>& bytes, std::string& error);
bool EncodePngRgba(const RgbaImage& image, std::vector<uint8_t>& bytes, std::string& error);
// Writes an 8-bit RGB PNG (alpha dropped) or RGBA PNG. On failure returns
// false and puts a one-line reason in error.
bool WritePngRgb(const std::string& path, const RgbaImage& image, std::string& error);
bool WritePngRgba(const std::string& path, const RgbaImage& image, std::string& error);
// The largest PNG file read: far above what MaxPngPixels compress to.
constexpr uint64_t MaxPngFileBytes = uint64_t{128} << 20;

// Reads any PNG as 8-bit RGBA; one larger than MaxPngSide a side or
// MaxPngPixels in all is refused from its header alone. Only a regular file
// of at most MaxPngFileBytes is read (a pipe is refused, not waited on).
bool ReadPng(const std::string& path, RgbaImage& image, std::string& error);
// The size in a PNG's header, after the same checks, without decoding it.
bool ReadPngSize(const std::string& path, uint32_t& width, uint32_t& height, std::string& error);
