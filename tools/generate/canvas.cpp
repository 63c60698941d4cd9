/*
 * Draws antialiased shapes and font text onto RGBA images in two stages: first a coverage mask,
 * then a paint blended through it. The Add functions collect closed contours in a Path, with fills
 * wound one way and holes the other. Rasterize feeds every contour edge to an Accumulator and sums
 * its cells into a Mask, which FillMask paints pixel by pixel through BlendPixel. Text joins at
 * the mask stage: RenderText merges FreeType glyph bitmaps into one mask, and it needs a face that
 * OpenFont has loaded and CloseFont has not yet released.
 */
#include "tools/generate/canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Rounds to nearest and saturates, so blending and shading can pass results outside 0..255; the
// plain cast alone would wrap them. 127.5 gives 128.
uint8_t ToByte(double v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return uint8_t(std::lround(v));
}

// Shoelace sum over each point and its successor, with the last point wrapping to the first, so
// contours never repeat their start. The rectangle (0,0), (2,0), (2,1), (0,1) sums to 4 and
// returns 2.
double SignedArea(const std::vector<Point>& points) {
  double area = 0;
  for (size_t i = 0, n = points.size(); i < n; ++i) {
    const Point& p = points[i];
    const Point& q = points[(i + 1) % n];
    area += p.x * q.y - q.x * p.y;
  }
  return area / 2;
}

// Adds the contour with a fixed direction: positive signed area (clockwise on
// screen, counter-clockwise in y-up terms) for fills, the other way for holes.
// Only consistency matters: every fill contour winds the same way.
void AddOriented(Path& path, std::vector<Point> points, bool hole) {
  // Fewer than three points enclose no area, so such contours are dropped here and callers need
  // not check.
  if (points.size() < 3) return;
  bool positive = SignedArea(points) > 0;
  // Equality means the winding is wrong in both cases: a fill with non-positive area, or a hole
  // with positive area.
  if (positive == hole) std::reverse(points.begin(), points.end());
  path.contours.push_back(std::move(points));
}

// Four segments per pixel of radius, held within 16..512: radius 1 gives 16, radius 10 gives 40,
// and radius 128 or more gives 512.
int SegmentsFor(double radius) {
  int n = int(std::ceil(radius * 4));
  return std::clamp(n, 16, 512);
}

// The larger radius sets the segment count, so a flat ellipse stays smooth along its long axis.
// The point at the full turn is left out because contours close themselves.
std::vector<Point> EllipsePoints(double cx, double cy, double rx, double ry) {
  int n = SegmentsFor(std::max(rx, ry));
  std::vector<Point> points;
  points.reserve(n);
  for (int i = 0; i < n; ++i) {
    double a = 2 * Pi * i / n;
    points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return points;
}

std::vector<Point> RoundedRectPoints(double x0, double y0, double x1, double y1, double radius) {
  // The radius can't exceed half the shorter side, or opposite corner arcs would overlap: a 10 by
  // 4 rectangle asked for radius 5 gets 2. The clamp needs x0 <= x1 and y0 <= y1, which
  // AddRoundedRect ensures.
  radius = std::clamp(radius, 0.0, std::min(x1 - x0, y1 - y0) / 2);
  if (radius <= 0) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  int n = std::max(4, SegmentsFor(radius) / 4);
  std::vector<Point> points;
  // The order is top right, bottom right, bottom left, top left, and must match the start angles
  // below, which go from -90 degrees in quarter turns with y pointing down.
  const Point centres[4] = {{x1 - radius, y0 + radius}, {x1 - radius, y1 - radius},
                            {x0 + radius, y1 - radius}, {x0 + radius, y0 + radius}};
  for (int corner = 0; corner < 4; ++corner) {
    double start = -Pi / 2 + corner * Pi / 2;
    // Both ends of the arc are included, so the straight sides run from the end of one arc to the
    // start of the next.
    for (int i = 0; i <= n; ++i) {
      double a = start + (Pi / 2) * i / n;
      points.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
    }
  }
  return points;
}

// The exact-area accumulation rasteriser: every edge adds its signed share of
// area to the cells it crosses; a running sum along each row gives the winding
// coverage. Rows are one cell wider than the image on each side so edges
// clamped to the borders still land in the row.
struct Accumulator {
  // Cell x of a row belongs to pixel column x. The two cells after the last column take the shares
  // of edges on the right border, and Rasterize never reads them.
  int width, height;
  std::vector<double> cells;  // (width + 2) per row

  Accumulator(int w, int h) : width(w), height(h), cells(size_t(w + 2) * h, 0.0) {}

  // Only the cell is clamped; the row must already be within 0..height - 1, which Edge gets from
  // its yStart and yEnd.
  void Add(int row, int cell, double value) {
    cell = std::clamp(cell, 0, width + 1);
    cells[size_t(row) * (width + 2) + cell] += value;
  }

  // An edge whose x stays within [0, width].
  void Edge(Point p0, Point p1) {
    // Shares are measured by the height an edge covers in each row, so a horizontal edge adds
    // nothing, and leaving here also avoids dividing by zero below.
    if (p0.y == p1.y) return;
    // The edge is walked downwards whatever its direction, and dir keeps the original sense so
    // that the left and right sides of a shape cancel in the running sum.
    double dir = 1;
    if (p0.y > p1.y) {
      std::swap(p0, p1);
      dir = -1;
    }
    if (p1.y <= 0 || p0.y >= height) return;
    double dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    double x = p0.x;
    // Moves x along the slope to where the edge enters the image at y = 0. Starting at (2, -3)
    // with dxdy 0.5, x becomes 3.5.
    if (p0.y < 0) x -= p0.y * dxdy;
    int yStart = std::max(0, int(std::floor(p0.y)));
    int yEnd = std::min(height, int(std::ceil(p1.y)));
    for (int y = yStart; y < yEnd; ++y) {
      // The height of the edge inside this row, below 1 only in a row where the edge starts or
      // ends partway.
      double dy = std::min(double(y + 1), p1.y) - std::max(double(y), p0.y);
      double xNext = x + dxdy * dy;
      double d = dy * dir;
      double xa = std::min(x, xNext), xb = std::max(x, xNext);
      double xaFloor = std::floor(xa);
      int xai = int(xaFloor);
      double xbCeil = std::ceil(xb);
      int xbi = int(xbCeil);
      // The edge stays in one column here. Its cell gets the part of the pixel to the right of the
      // edge and the next cell the rest, so the sum reaches d from there on. A vertical edge at x
      // = 2.25 over a full row adds 0.75 to cell 2 and 0.25 to cell 3.
      if (xbi <= xai + 1) {
        double xmf = 0.5 * (x + xNext) - xaFloor;
        Add(y, xai, d - d * xmf);
        Add(y, xai + 1, d * xmf);
      } else {
        // The edge crosses several columns, each full one taking s of the row's height. a0 and am
        // are the triangles in the first and last columns, as fractions of d. From x = 0.5 to 2.5,
        // s is 0.5 and both triangles are 0.0625.
        double s = 1.0 / (xb - xa);
        double xaf = xa - xaFloor;
        double a0 = 0.5 * s * (1 - xaf) * (1 - xaf);
        double xbf = xb - xbCeil + 1;
        double am = 0.5 * s * xbf * xbf;
        Add(y, xai, d * a0);
        if (xbi == xai + 2) {
          Add(y, xai + 1, d * (1 - a0 - am));
        } else {
          // a1 and a2 are coverages reached so far, so each cell stores only the increase. With
          // the same edge, a1 and a2 are both 0.5 and the cells get 0.0625, 0.4375, 0.4375 and
          // 0.0625. The shares must add up to 1, or the error would smear along the rest of the
          // row.
          double a1 = s * (1.5 - xaf);
          Add(y, xai + 1, d * (a1 - a0));
          for (int xi = xai + 2; xi < xbi - 1; ++xi) Add(y, xi, d * s);
          double a2 = a1 + (xbi - xai - 3) * s;
          Add(y, xbi - 1, d * (1 - a2 - am));
        }
        Add(y, xbi, d * am);
      }
      x = xNext;
    }
  }

  // Any edge: parts left of 0 or right of width are pressed onto the border,
  // which keeps the coverage inside the image exact.
  void ClippedEdge(Point p0, Point p1) {
    // The edge is split where it crosses a border before anything is clamped, since clamping its
    // ends alone would change the slope inside the image. With width 10, the edge (-2,0) to (2,4)
    // becomes a vertical piece at x = 0 from y = 0 to 2, then (0,2) to (2,4).
    double w = width;
    std::vector<Point> pieces{p0};
    auto splitAt = [&](double bound) {
      // The strict comparisons skip edges that only touch the bound, and they guarantee that p1.x
      // differs from p0.x in the division.
      if ((p0.x < bound && p1.x > bound) || (p0.x > bound && p1.x < bound)) {
        double t = (bound - p0.x) / (p1.x - p0.x);
        pieces.push_back({bound, p0.y + t * (p1.y - p0.y)});
      }
    };
    // Split points in order along the edge.
    if (p0.x <= p1.x) {
      splitAt(0);
      splitAt(w);
    } else {
      splitAt(w);
      splitAt(0);
    }
    pieces.push_back(p1);
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
      Point a = pieces[i], b = pieces[i + 1];
      a.x = std::clamp(a.x, 0.0, w);
      b.x = std::clamp(b.x, 0.0, w);
      Edge(a, b);
    }
  }
};

}  // namespace

Paint LinearGradient(Point p0, Colour c0, Point p1, Colour c1) {
  return LinearGradientStops(p0, p1, {{0, c0}, {1, c1}});
}

Paint LinearGradientStops(Point p0, Point p1, std::vector<GradientStop> stops) {
  double dx = p1.x - p0.x, dy = p1.y - p0.y;
  double length2 = dx * dx + dy * dy;
  // The lookup walks the stops in ascending order, so callers may pass them in any order. The
  // lambda captures copies, and the paint may therefore outlive the arguments.
  std::sort(stops.begin(), stops.end(), [](const GradientStop& a, const GradientStop& b) { return a.at < b.at; });
  return Paint(std::function<Colour(double, double)>([=](double x, double y) {
    if (stops.empty()) return Colour{0, 0, 0, 0};
    // Projects the point onto the axis as a fraction of its length: from (0,0) to (10,0), x = 2.5
    // gives 25 / 100 = 0.25. An axis of zero length uses t = 0 everywhere.
    double t = length2 > 0 ? ((x - p0.x) * dx + (y - p0.y) * dy) / length2 : 0;
    if (t <= stops.front().at) return stops.front().colour;
    for (size_t i = 1; i < stops.size(); ++i) {
      if (t <= stops[i].at) {
        // Rescales t between its two neighbouring stops: with stops at 0.5 and 1, t = 0.75 mixes
        // them half and half.
        double span = stops[i].at - stops[i - 1].at;
        return Mix(stops[i - 1].colour, stops[i].colour, span > 0 ? (t - stops[i - 1].at) / span : 1);
      }
    }
    return stops.back().colour;
  }));
}

Paint RadialGradient(Point centre, double radius, Colour inner, Colour outer) {
  return Paint(std::function<Colour(double, double)>([=](double x, double y) {
    double d = std::hypot(x - centre.x, y - centre.y);
    // A radius of zero or less paints the outer colour everywhere instead of dividing by it.
    return Mix(inner, outer, radius > 0 ? std::min(1.0, d / radius) : 1);
  }));
}

// Channels are mixed independently, without weighting colour by alpha. The differences are taken
// as int, so going down works: 200 to 100 at t = 0.25 gives 175.
Colour Mix(Colour a, Colour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {ToByte(a.r + (b.r - a.r) * t), ToByte(a.g + (b.g - a.g) * t), ToByte(a.b + (b.b - a.b) * t),
          ToByte(a.a + (b.a - a.a) * t)};
}

Colour Shade(Colour c, double factor) {
  return {ToByte(c.r * factor), ToByte(c.g * factor), ToByte(c.b * factor), c.a};
}

Colour WithAlpha(Colour c, uint8_t alpha) {
  c.a = alpha;
  return c;
}

// Compares only the bits that survive 5-6-5 packing, so a whole block of colours matches: red
// 128..135, green 0..3 and blue 168..175.
bool PacksToKey(Colour c) {
  return (c.r >> 3) == (132 >> 3) && (c.g >> 2) == 0 && (c.b >> 3) == (173 >> 3);
}

void AddPolygon(Path& path, const std::vector<Point>& points, bool hole) { AddOriented(path, points, hole); }

// The corners may come in either order, because AddOriented corrects the winding of a flipped
// rectangle.
void AddRect(Path& path, double x0, double y0, double x1, double y1, bool hole) {
  AddOriented(path, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, hole);
}

void AddEllipse(Path& path, double cx, double cy, double rx, double ry, bool hole) {
  // A radius of zero or less adds nothing. StrokeEllipse depends on this when the stroke is too
  // wide to leave a hole.
  if (rx <= 0 || ry <= 0) return;
  AddOriented(path, EllipsePoints(cx, cy, rx, ry), hole);
}

void AddCircle(Path& path, double cx, double cy, double r, bool hole) { AddEllipse(path, cx, cy, r, r, hole); }

void AddRoundedRect(Path& path, double x0, double y0, double x1, double y1, double radius, bool hole) {
  if (x1 <= x0 || y1 <= y0) return;
  AddOriented(path, RoundedRectPoints(x0, y0, x1, y1, radius), hole);
}

// Builds a quad for the body and a circle at each end for round caps. The pieces overlap, which is
// harmless because they wind alike and Rasterize caps the coverage at 1.
void AddLine(Path& path, Point a, Point b, double width) {
  double r = width / 2;
  double dx = b.x - a.x, dy = b.y - a.y;
  double length = std::hypot(dx, dy);
  if (r <= 0) return;
  if (length > 0) {
    // The unit normal scaled to half the width: for (0,0) to (3,4) with width 2 it is (-0.8, 0.6).
    double nx = -dy / length * r, ny = dx / length * r;
    AddOriented(path, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
                false);
  }
  // The caps are added even when both ends coincide, so a line of zero length still draws a dot.
  AddCircle(path, a.x, a.y, r);
  AddCircle(path, b.x, b.y, r);
}

void AddPolyline(Path& path, const std::vector<Point>& points, double width, bool closed) {
  if (points.empty()) return;
  if (points.size() == 1) {
    AddCircle(path, points[0].x, points[0].y, width / 2);
    return;
  }
  double r = width / 2;
  size_t n = points.size();
  // A closed line has one more segment, from the last point back to the first.
  size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    Point a = points[i], b = points[(i + 1) % n];
    double dx = b.x - a.x, dy = b.y - a.y;
    double length = std::hypot(dx, dy);
    // Repeated points have no direction to take a normal from; the circles below still cover them.
    if (length <= 0) continue;
    double nx = -dy / length * r, ny = dx / length * r;
    AddOriented(path, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
                false);
  }
  // One circle per point rounds the joints and, on an open line, the ends too.
  for (const Point& p : points) AddCircle(path, p.x, p.y, r);
}

void AddArc(Path& path, double cx, double cy, double r, double a0, double a1, double width) {
  // Takes the arc's share of a full circle's segments, at least two: a quarter turn at radius 10
  // gets 10 of 40. The absolute value lets the arc run in either direction.
  int n = std::max(2, int(std::ceil(std::abs(a1 - a0) / (2 * Pi) * SegmentsFor(r))));
  std::vector<Point> points;
  for (int i = 0; i <= n; ++i) {
    double a = a0 + (a1 - a0) * i / n;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  AddPolyline(path, points, width);
}

void AppendCubic(std::vector<Point>& out, Point p0, Point p1, Point p2, Point p3, int steps) {
  // The start point is added only to an empty list, so chained curves don't duplicate their
  // joints. When continuing a list, p0 should equal its last point, or the curve is joined from
  // wherever the list ended.
  if (out.empty()) out.push_back(p0);
  for (int i = 1; i <= steps; ++i) {
    double t = double(i) / steps, u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
}

// Scales and rotates about the origin, then moves by offset, so points should be given relative to
// the intended pivot. With y down, a positive angle turns clockwise on screen.
std::vector<Point> Transformed(const std::vector<Point>& points, double scale, double angle, Point offset) {
  double c = std::cos(angle), s = std::sin(angle);
  std::vector<Point> out;
  out.reserve(points.size());
  for (const Point& p : points) {
    out.push_back({offset.x + scale * (p.x * c - p.y * s), offset.y + scale * (p.x * s + p.y * c)});
  }
  return out;
}

std::vector<Point> RegularPolygon(double cx, double cy, double r, int sides, double rotation) {
  std::vector<Point> points;
  for (int i = 0; i < sides; ++i) {
    double a = rotation + 2 * Pi * i / sides;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return points;
}

// Alternates outer and inner points at half the tip spacing, starting with a tip at rotation:
// count 5 gives 10 points 36 degrees apart.
std::vector<Point> Star(double cx, double cy, double outer, double inner, int count, double rotation) {
  std::vector<Point> points;
  for (int i = 0; i < 2 * count; ++i) {
    double a = rotation + Pi * i / count;
    double r = i % 2 == 0 ? outer : inner;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return points;
}

Mask Rasterize(const Path& path, uint32_t width, uint32_t height) {
  Mask mask(width, height);
  // An empty image has no cells, so the row pointer below could not be taken.
  if (width == 0 || height == 0) return mask;
  Accumulator acc{int(width), int(height)};
  for (const std::vector<Point>& contour : path.contours) {
    for (size_t i = 0, n = contour.size(); i < n; ++i) acc.ClippedEdge(contour[i], contour[(i + 1) % n]);
  }
  for (uint32_t y = 0; y < height; ++y) {
    double sum = 0;
    const double* row = &acc.cells[size_t(y) * (width + 2)];
    for (uint32_t x = 0; x < width; ++x) {
      sum += row[x];
      // The sum is the signed winding coverage. The cap merges overlapping fills, and a hole's -1
      // cancels one fill's +1. The absolute value means a hole with no fill beneath it would
      // itself be painted.
      double c = std::min(1.0, std::abs(sum));
      // Round away the last bits of floating-point noise so full and empty are exact.
      if (c > 0.9995) c = 1;
      if (c < 0.0005) c = 0;
      mask.coverage[size_t(y) * width + x] = float(c);
    }
  }
  return mask;
}

void FillMask(RgbaImage& image, const Mask& mask, int dx, int dy, const Paint& paint) {
  for (uint32_t y = 0; y < mask.height; ++y) {
    int iy = int(y) + dy;
    if (iy < 0 || iy >= int(image.height)) continue;
    for (uint32_t x = 0; x < mask.width; ++x) {
      int ix = int(x) + dx;
      if (ix < 0 || ix >= int(image.width)) continue;
      float c = mask.At(x, y);
      if (c <= 0) continue;
      // The paint is sampled at the pixel's centre in image coordinates, so a gradient stays fixed
      // to the image and does not move with the mask offset.
      BlendPixel(image, ix, iy, paint.at(ix + 0.5, iy + 0.5), c);
    }
  }
}

// The mask covers the whole image, so the cost of each call grows with the image size, however
// small the shape.
void FillPath(RgbaImage& image, const Path& path, const Paint& paint) {
  FillMask(image, Rasterize(path, image.width, image.height), 0, 0, paint);
}

void FillRect(RgbaImage& image, double x0, double y0, double x1, double y1, const Paint& paint) {
  Path path;
  AddRect(path, x0, y0, x1, y1);
  FillPath(image, path, paint);
}

void FillCircle(RgbaImage& image, double cx, double cy, double r, const Paint& paint) {
  FillEllipse(image, cx, cy, r, r, paint);
}

void FillEllipse(RgbaImage& image, double cx, double cy, double rx, double ry, const Paint& paint) {
  Path path;
  AddEllipse(path, cx, cy, rx, ry);
  FillPath(image, path, paint);
}

void FillPolygon(RgbaImage& image, const std::vector<Point>& points, const Paint& paint) {
  Path path;
  AddPolygon(path, points);
  FillPath(image, path, paint);
}

void FillRoundedRect(RgbaImage& image, double x0, double y0, double x1, double y1, double radius,
                     const Paint& paint) {
  Path path;
  AddRoundedRect(path, x0, y0, x1, y1, radius);
  FillPath(image, path, paint);
}

void StrokeCircle(RgbaImage& image, double cx, double cy, double r, double width, const Paint& paint) {
  StrokeEllipse(image, cx, cy, r, r, width, paint);
}

// A filled outline with a smaller hole, centred on the given radii: radius 10 and width 4 leave a
// ring from 8 to 12. Once half the width reaches either radius, the hole disappears and the shape
// is solid.
void StrokeEllipse(RgbaImage& image, double cx, double cy, double rx, double ry, double width,
                   const Paint& paint) {
  Path path;
  AddEllipse(path, cx, cy, rx + width / 2, ry + width / 2);
  AddEllipse(path, cx, cy, rx - width / 2, ry - width / 2, true);
  FillPath(image, path, paint);
}

void StrokeRoundedRect(RgbaImage& image, double x0, double y0, double x1, double y1, double radius,
                       double width, const Paint& paint) {
  double h = width / 2;
  Path path;
  // Both radii shift by half the width so the band keeps an even thickness around the corners. The
  // inner one stops at zero, giving square inner corners under thick strokes.
  AddRoundedRect(path, x0 - h, y0 - h, x1 + h, y1 + h, radius + h);
  AddRoundedRect(path, x0 + h, y0 + h, x1 - h, y1 - h, std::max(0.0, radius - h), true);
  FillPath(image, path, paint);
}

void StrokePolygon(RgbaImage& image, const std::vector<Point>& points, double width, const Paint& paint) {
  Path path;
  AddPolyline(path, points, width, true);
  FillPath(image, path, paint);
}

void DrawLine(RgbaImage& image, Point a, Point b, double width, const Paint& paint) {
  Path path;
  AddLine(path, a, b, width);
  FillPath(image, path, paint);
}

// All segments and joints share one path, so a translucent paint is blended once per pixel and the
// overlaps don't show darker.
void DrawPolyline(RgbaImage& image, const std::vector<Point>& points, double width, const Paint& paint) {
  Path path;
  AddPolyline(path, points, width);
  FillPath(image, path, paint);
}

void Clear(RgbaImage& image, Colour colour) {
  for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    image.pixels[i] = colour.r;
    image.pixels[i + 1] = colour.g;
    image.pixels[i + 2] = colour.b;
    image.pixels[i + 3] = colour.a;
  }
}

void SetPixel(RgbaImage& image, int x, int y, Colour colour) {
  // The signed check comes before the casts, since a negative coordinate would turn into a huge
  // unsigned one.
  if (x < 0 || y < 0 || x >= int(image.width) || y >= int(image.height)) return;
  uint8_t* p = image.At(uint32_t(x), uint32_t(y));
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
  p[3] = colour.a;
}

Colour GetPixel(const RgbaImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= int(image.width) || y >= int(image.height)) return {0, 0, 0, 0};
  const uint8_t* p = image.At(uint32_t(x), uint32_t(y));
  return {p[0], p[1], p[2], p[3]};
}

// Source-over blending on colours not premultiplied by alpha. keep is the weight left to the old
// pixel, and dividing by outA turns the weighted sum back into a plain colour. Half-covered white
// over opaque black gives 128 with alpha 255; over a fully transparent pixel the colour arrives
// unchanged.
void BlendPixel(RgbaImage& image, int x, int y, Colour colour, double coverage) {
  if (x < 0 || y < 0 || x >= int(image.width) || y >= int(image.height)) return;
  double sa = colour.a / 255.0 * std::clamp(coverage, 0.0, 1.0);
  if (sa <= 0) return;
  uint8_t* p = image.At(uint32_t(x), uint32_t(y));
  double da = p[3] / 255.0;
  double outA = sa + da * (1 - sa);
  if (outA <= 0) return;
  double keep = da * (1 - sa);
  p[0] = ToByte((colour.r * sa + p[0] * keep) / outA);
  p[1] = ToByte((colour.g * sa + p[1] * keep) / outA);
  p[2] = ToByte((colour.b * sa + p[2] * keep) / outA);
  p[3] = ToByte(outA * 255);
}

void Composite(RgbaImage& dst, const RgbaImage& src, int dx, int dy) {
  for (uint32_t y = 0; y < src.height; ++y) {
    for (uint32_t x = 0; x < src.width; ++x) {
      const uint8_t* s = src.At(x, y);
      if (s[3] == 0) continue;
      BlendPixel(dst, int(x) + dx, int(y) + dy, {s[0], s[1], s[2], s[3]}, 1.0);
    }
  }
}

// The rectangle may reach outside the image, even to negative x and y, because GetPixel supplies
// transparent black there.
RgbaImage Crop(const RgbaImage& image, int x, int y, uint32_t width, uint32_t height) {
  RgbaImage out(width, height);
  for (uint32_t j = 0; j < height; ++j) {
    for (uint32_t i = 0; i < width; ++i) SetPixel(out, int(i), int(j), GetPixel(image, x + int(i), y + int(j)));
  }
  return out;
}

RgbaImage ScaleNearest(const RgbaImage& image, uint32_t factor) {
  if (factor == 0) return RgbaImage();
  RgbaImage out(image.width * factor, image.height * factor);
  for (uint32_t y = 0; y < out.height; ++y) {
    for (uint32_t x = 0; x < out.width; ++x) {
      const uint8_t* s = image.At(x / factor, y / factor);
      std::copy(s, s + 4, out.At(x, y));
    }
  }
  return out;
}

// Source columns and rows left over after the division are ignored: a width of 10 with factor 4
// gives 2, using the first 8.
RgbaImage Downsample(const RgbaImage& image, uint32_t factor) {
  if (factor == 0) return RgbaImage();
  RgbaImage out(image.width / factor, image.height / factor);
  for (uint32_t y = 0; y < out.height; ++y) {
    for (uint32_t x = 0; x < out.width; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (uint32_t j = 0; j < factor; ++j) {
        for (uint32_t i = 0; i < factor; ++i) {
          const uint8_t* s = image.At(x * factor + i, y * factor + j);
          // Weighting by alpha keeps the hidden colour of transparent pixels out of the average.
          // One opaque red pixel among four gives pure red with alpha 64, not a darkened red.
          double w = s[3];
          r += s[0] * w;
          g += s[1] * w;
          b += s[2] * w;
          a += w;
        }
      }
      uint8_t* d = out.At(x, y);
      if (a > 0) {
        d[0] = ToByte(r / a);
        d[1] = ToByte(g / a);
        d[2] = ToByte(b / a);
      }
      d[3] = ToByte(a / (factor * factor));
    }
  }
  return out;
}

bool OpenFont(TypeFace& font, const std::string& path, std::string& error) {
  // The previous font is released first, so a failed open leaves the font closed, not still
  // holding the old one.
  CloseFont(font);
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    error = "cannot start FreeType";
    return false;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    // Nothing has been stored in font yet, so the library must be released here or it would leak.
    FT_Done_FreeType(library);
    error = "cannot open font " + path;
    return false;
  }
  font.library = library;
  font.face = face;
  return true;
}

void CloseFont(TypeFace& font) {
  // The face goes before its library, because FT_Done_FreeType also destroys the faces that belong
  // to it.
  if (font.face) FT_Done_Face(static_cast<FT_Face>(font.face));
  if (font.library) FT_Done_FreeType(static_cast<FT_Library>(font.library));
  font = TypeFace();
}

namespace {

// The code points of a UTF-8 string; malformed bytes are taken as Latin-1.
std::vector<uint32_t> CodePoints(const std::string& utf8) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < utf8.size();) {
    uint8_t c = uint8_t(utf8[i]);
    // The lead byte tells how many bytes follow. A stray continuation byte, 0x80 to 0xBF, gets 0
    // and is emitted as it is, like ASCII.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + extra >= utf8.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte: 5, 4 or 3 for one, two or three following bytes. C3
    // A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    uint32_t cp = c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      uint8_t n = uint8_t(utf8[i + k]);
      if ((n & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (n & 0x3F);
    }
    // Only the lead byte is consumed, so decoding resumes at the very next byte and valid text
    // after a broken sequence survives.
    if (!ok) {
      out.push_back(c);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

struct GlyphImage {
  int left = 0, top = 0;  // bitmap offset from the pen
  int width = 0, height = 0;
  std::vector<float> coverage;
  int advance = 0;
};

// Copies everything out of the face's glyph slot, which the next load overwrites. A code point the
// font lacks has index 0 and renders as the font's missing-glyph shape.
bool RenderGlyph(FT_Face face, uint32_t codePoint, TextRender mode, GlyphImage& glyph) {
  FT_Int32 loadFlags = FT_LOAD_DEFAULT;
  if (mode == TextMono) loadFlags |= FT_LOAD_TARGET_MONO;
  if (mode == TextSmoothUnhinted) loadFlags |= FT_LOAD_NO_HINTING;
  FT_UInt index = FT_Get_Char_Index(face, codePoint);
  if (FT_Load_Glyph(face, index, loadFlags) != 0) return false;
  if (FT_Render_Glyph(face->glyph, mode == TextMono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) {
    return false;
  }
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  glyph.left = face->glyph->bitmap_left;
  glyph.top = face->glyph->bitmap_top;
  glyph.width = int(bitmap.width);
  glyph.height = int(bitmap.rows);
  // FreeType advances are in 1/64 pixel; adding 32 rounds to the nearest pixel, so 480 (7.5)
  // becomes 8.
  glyph.advance = int((face->glyph->advance.x + 32) >> 6);
  glyph.coverage.assign(size_t(glyph.width) * glyph.height, 0.0f);
  for (int y = 0; y < glyph.height; ++y) {
    // Rows are pitch bytes apart, which can differ from the width through padding or packed bits.
    const unsigned char* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
    for (int x = 0; x < glyph.width; ++x) {
      float c;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        // Mono bitmaps hold eight pixels per byte, leftmost in the highest bit: x = 10 is byte 1,
        // mask 0x20.
        c = (row[x >> 3] & (0x80 >> (x & 7))) ? 1.0f : 0.0f;
      } else {
        c = row[x] / 255.0f;
      }
      glyph.coverage[size_t(y) * glyph.width + x] = c;
    }
  }
  return true;
}

}  // namespace

// Works in two passes: the first renders glyphs and records pen positions, the second adds them
// into a mask sized to fit them all. If any glyph fails, the whole run fails. An empty string
// succeeds with advance 0.
bool RenderText(TypeFace& font, uint32_t pixelSize, const std::string& utf8, TextRender mode, TextRun& run) {
  run = TextRun();
  FT_Face face = static_cast<FT_Face>(font.face);
  if (!face || pixelSize == 0) return false;
  if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) return false;
  std::vector<GlyphImage> glyphs;
  std::vector<int> pens;
  int pen = 0;
  FT_UInt previous = 0;
  bool kerning = FT_HAS_KERNING(face);
  for (uint32_t cp : CodePoints(utf8)) {
    FT_UInt index = FT_Get_Char_Index(face, cp);
    // Kerning applies between two glyphs the font really has; index 0 on either side skips it.
    if (kerning && previous && index) {
      FT_Vector delta;
      if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta) == 0) pen += int((delta.x + 32) >> 6);
    }
    GlyphImage glyph;
    if (!RenderGlyph(face, cp, mode, glyph)) return false;
    pens.push_back(pen);
    pen += glyph.advance;
    glyphs.push_back(std::move(glyph));
    previous = index;
  }
  // Both metrics are rounded up to whole pixels. FreeType's descender is normally negative, so it
  // is negated to count downwards: -200 becomes 4.
  run.ascender = int((face->size->metrics.ascender + 63) >> 6);
  run.descender = int((-face->size->metrics.descender + 63) >> 6);
  // The mask spans the pen's travel and every glyph's ink, with the baseline
  // at least one ascender down.
  int minX = 0, maxX = std::max(pen, 1), minY = -run.ascender, maxY = run.descender;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const GlyphImage& g = glyphs[i];
    minX = std::min(minX, pens[i] + g.left);
    maxX = std::max(maxX, pens[i] + g.left + g.width);
    minY = std::min(minY, -g.top);
    maxY = std::max(maxY, -g.top + g.height);
  }
  run.mask = Mask(uint32_t(maxX - minX), uint32_t(std::max(1, maxY - minY)));
  // minX starts at 0 and only falls, so the origin is never negative. A first glyph reaching 2
  // pixels left of the pen gives originX 2.
  run.originX = -minX;
  run.baselineY = -minY;
  run.advance = pen;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const GlyphImage& g = glyphs[i];
    int ox = run.originX + pens[i] + g.left, oy = run.baselineY - g.top;
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        float& c = run.mask.coverage[size_t(oy + y) * run.mask.width + (ox + x)];
        // Neighbouring glyphs can overlap after kerning, so their coverage is added and capped
        // instead of overwritten.
        c = std::min(1.0f, c + g.coverage[size_t(y) * g.width + x]);
      }
    }
  }
  return true;
}

// x and baselineY place the pen start and the baseline, not the mask's corner, hence the
// subtraction of the run's origin. The returned advance lets the caller continue after the text;
// -1 means nothing was drawn.
int DrawText(RgbaImage& image, TypeFace& font, uint32_t pixelSize, int x, int baselineY, const std::string& utf8,
             const Paint& paint, TextRender mode) {
  TextRun run;
  if (!RenderText(font, pixelSize, utf8, mode, run)) return -1;
  FillMask(image, run.mask, x - run.originX, baselineY - run.baselineY, paint);
  return run.advance;
}

// The box is half-open: a single inked pixel at (3, 5) gives 3, 5, 4, 6. Without ink it returns
// false and all four values are 0.
bool InkBounds(const Mask& mask, int& x0, int& y0, int& x1, int& y1) {
  bool any = false;
  x0 = y0 = 0;
  x1 = y1 = 0;
  for (uint32_t y = 0; y < mask.height; ++y) {
    for (uint32_t x = 0; x < mask.width; ++x) {
      if (mask.At(x, y) <= 0) continue;
      if (!any) {
        x0 = x1 = int(x);
        y0 = y1 = int(y);
        any = true;
      }
      x0 = std::min(x0, int(x));
      y0 = std::min(y0, int(y));
      x1 = std::max(x1, int(x) + 1);
      y1 = std::max(y1, int(y) + 1);
    }
  }
  return any;
}
