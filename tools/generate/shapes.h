// Drawing shapes for the asset generators: paths of closed contours, the
// geometry that builds them, and filling and stroking them anti-aliased.
// Shapes are filled with exact-area coverage (no sampling noise), so the same
// calls always give the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/generate/compositing.h"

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
