// A small drawing library for the asset generators: anti-aliased shapes,
// gradients, text through FreeType and alpha compositing on an RgbaImage.
//
// Coordinates are in pixels with (0, 0) at the top-left corner of the top-left
// pixel, so the centre of pixel (x, y) is (x + 0.5, y + 0.5). Shapes are filled
// with exact-area coverage (no sampling noise), so the same calls always give
// the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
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

// A shape as closed contours, filled by the non-zero rule (overlapping
// contours of the same direction make a union; an opposite one cuts a hole).
struct Path {
  std::vector<std::vector<Point>> contours;
};

// Contours (all counter-clockwise on screen unless `hole` is set, which
// reverses them so they cut out of what is already in the path).
void AddPolygon(Path& path, const std::vector<Point>& points, bool hole = false);
void AddRect(Path& path, double x0, double y0, double x1, double y1, bool hole = false);
void AddEllipse(Path& path, double cx, double cy, double rx, double ry, bool hole = false);
void AddCircle(Path& path, double cx, double cy, double r, bool hole = false);
void AddRoundedRect(Path& path, double x0, double y0, double x1, double y1, double radius,
                    bool hole = false);
// A line of the given width with round ends.
void AddLine(Path& path, Point a, Point b, double width);
// A polyline of the given width with round joins and ends; closed joins the last point to the first.
void AddPolyline(Path& path, const std::vector<Point>& points, double width, bool closed = false);
// An arc of a circle from angle a0 to a1 (radians, 0 = +x, clockwise on screen
// since y grows downwards), as a polyline of the given width.
void AddArc(Path& path, double cx, double cy, double r, double a0, double a1, double width);
// A cubic Bezier curve flattened into points appended to out (the first point
// p0 is appended too when out is empty).
void AppendCubic(std::vector<Point>& out, Point p0, Point p1, Point p2, Point p3, int steps = 16);

// Geometry helpers for contours.
std::vector<Point> Transformed(const std::vector<Point>& points, double scale, double angle, Point offset);
std::vector<Point> RegularPolygon(double cx, double cy, double r, int sides, double rotation);
std::vector<Point> Star(double cx, double cy, double outer, double inner, int points, double rotation);

Mask Rasterize(const Path& path, uint32_t width, uint32_t height);

// Painting onto an image (source-over compositing).
void FillMask(RgbaImage& image, const Mask& mask, int dx, int dy, const Paint& paint);
void FillPath(RgbaImage& image, const Path& path, const Paint& paint);
void FillRect(RgbaImage& image, double x0, double y0, double x1, double y1, const Paint& paint);
void FillCircle(RgbaImage& image, double cx, double cy, double r, const Paint& paint);
void FillEllipse(RgbaImage& image, double cx, double cy, double rx, double ry, const Paint& paint);
void FillPolygon(RgbaImage& image, const std::vector<Point>& points, const Paint& paint);
void FillRoundedRect(RgbaImage& image, double x0, double y0, double x1, double y1, double radius,
                     const Paint& paint);
// Strokes are centred on the outline.
void StrokeCircle(RgbaImage& image, double cx, double cy, double r, double width, const Paint& paint);
void StrokeEllipse(RgbaImage& image, double cx, double cy, double rx, double ry, double width,
                   const Paint& paint);
void StrokeRoundedRect(RgbaImage& image, double x0, double y0, double x1, double y1, double radius,
                       double width, const Paint& paint);
void StrokePolygon(RgbaImage& image, const std::vector<Point>& points, double width, const Paint& paint);
void DrawLine(RgbaImage& image, Point a, Point b, double width, const Paint& paint);
void DrawPolyline(RgbaImage& image, const std::vector<Point>& points, double width, const Paint& paint);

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

// Text through FreeType. A TypeFace holds an open face; open it once, use it for
// many strings, close it at the end.
struct TypeFace {
  void* library = nullptr;  // FT_Library
  void* face = nullptr;     // FT_Face
};

enum TextRender : uint8_t {
  TextSmooth,        // hinted, anti-aliased
  TextMono,          // hinted, one bit per pixel (hard edges, no fringes)
  TextSmoothUnhinted,
};

bool OpenFont(TypeFace& font, const std::string& path, std::string& error);
void CloseFont(TypeFace& font);

// A line of text rendered to coverage. The pen starts at (originX, baselineY)
// inside the mask; advance is how far the pen moved.
struct TextRun {
  Mask mask;
  int originX = 0;
  int baselineY = 0;
  int advance = 0;
  int ascender = 0;   // the face's ascender and descender (positive) at this size
  int descender = 0;
};

// Renders utf8 at pixelSize (the em height in pixels); false when the font
// is not open or a glyph cannot be rendered.
bool RenderText(TypeFace& font, uint32_t pixelSize, const std::string& utf8, TextRender mode, TextRun& run);
// Renders and paints with the pen starting at (x, baselineY); returns the advance (or -1).
int DrawText(RgbaImage& image, TypeFace& font, uint32_t pixelSize, int x, int baselineY,
             const std::string& utf8, const Paint& paint, TextRender mode = TextSmooth);
// The box of the pixels with any ink; false when there is none.
bool InkBounds(const Mask& mask, int& x0, int& y0, int& x1, int& y1);  // x1, y1 exclusive
