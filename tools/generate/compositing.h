// Colours, paints and compositing for the asset generators' drawing: 8-bit
// RGBA images, gradients, coverage masks painted source-over, and the pixel
// operations (blend, composite, crop, scale).
//
// Coordinates are in pixels with (0, 0) at the top-left corner of the top-left
// pixel, so the centre of pixel (x, y) is (x + 0.5, y + 0.5).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "support/png/png_io.h"

struct Colour {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Point {
  double x = 0, y = 0;
};

// What fills a shape: a colour that may vary with the position.
struct Paint {
  std::function<Colour(double x, double y)> at;

  Paint(Colour c) : at([c](double, double) { return c; }) {}  // NOLINT: a colour is a paint
  // Lets a brace list of channels stand for a colour: FillCircle(..., {200, 40, 40, 255}).
  Paint(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) : Paint(Colour{r, g, b, a}) {}
  explicit Paint(std::function<Colour(double, double)> f) : at(std::move(f)) {}
};

// c0 at p0 to c1 at p1, constant across the line between them, clamped beyond.
Paint LinearGradient(Point p0, Colour c0, Point p1, Colour c1);
// inner at the centre to outer at radius and beyond.
Paint RadialGradient(Point centre, double radius, Colour inner, Colour outer);
// Several stops (position 0..1 along p0 -> p1).
struct GradientStop {
  double at;
  Colour colour;
};
Paint LinearGradientStops(Point p0, Point p1, std::vector<GradientStop> stops);

// Colour helpers.
Colour Mix(Colour a, Colour b, double t);   // t = 0 gives a, 1 gives b (alpha mixed too)
Colour Shade(Colour c, double factor);      // rgb times factor, clamped; alpha kept
Colour WithAlpha(Colour c, uint8_t alpha);
// True when the colour packs to the game's transparent key in 5-6-5.
bool PacksToKey(Colour c);

// Coverage of a shape, 0..1 per pixel.
struct Mask {
  uint32_t width = 0, height = 0;
  std::vector<float> coverage;

  Mask() = default;
  Mask(uint32_t w, uint32_t h) : width(w), height(h), coverage(size_t(w) * h, 0.0f) {}
  float At(uint32_t x, uint32_t y) const { return coverage[size_t(y) * width + x]; }
};

// Paints a mask onto an image (source-over compositing), its top-left at (dx, dy).
void FillMask(RgbaImage& image, const Mask& mask, int dx, int dy, const Paint& paint);

// Pixels.
void Clear(RgbaImage& image, Colour colour);  // sets every pixel, alpha included
void SetPixel(RgbaImage& image, int x, int y, Colour colour);  // no blending; outside is ignored
Colour GetPixel(const RgbaImage& image, int x, int y);         // outside gives transparent black
void BlendPixel(RgbaImage& image, int x, int y, Colour colour, double coverage);
// src over dst with src's top-left at (dx, dy).
void Composite(RgbaImage& dst, const RgbaImage& src, int dx, int dy);
// A copy of a rectangle (parts outside the image are transparent).
RgbaImage Crop(const RgbaImage& image, int x, int y, uint32_t width, uint32_t height);
// Every pixel repeated factor times each way (for previews).
RgbaImage ScaleNearest(const RgbaImage& image, uint32_t factor);
// Averages factor × factor blocks (alpha-weighted), for drawing big and shrinking.
RgbaImage Downsample(const RgbaImage& image, uint32_t factor);
