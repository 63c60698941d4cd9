/*
 * Builds vector outlines and turns them into anti-aliased coverage. The Add functions append
 * closed contours to a Path, with fills wound one way and holes the other; Rasterize feeds their
 * edges to an Accumulator and sums each row into a Mask, which FillPath paints. The Fill, Stroke
 * and Draw functions each build a Path of their own and pass it to FillPath. Coordinates are in
 * pixels with y pointing down, and angles are in radians, so a growing angle turns clockwise on
 * screen. Curves become short straight segments before they reach the rasteriser.
 */
#include "tools/generate/shapes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Shoelace sum; the modulo joins the last point to the first. The corners (0,0), (1,0), (1,1),
// (0,1) give +1, and the same corners in reverse give -1.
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
  // Fewer than three points enclose no area and add nothing.
  if (points.size() < 3) return;
  bool positive = SignedArea(points) > 0;
  // A fill with negative area or a hole with positive area runs the wrong way and is turned round,
  // so callers may list points in either direction.
  if (positive == hole) std::reverse(points.begin(), points.end());
  path.contours.push_back(std::move(points));
}

int SegmentsFor(double radius) {
  // About four segments per pixel of radius, within limits: radius 2 gives 16 instead of 8, radius
  // 10 gives 40, radius 200 gives 512 instead of 800.
  int n = int(std::ceil(radius * 4));
  return std::clamp(n, 16, 512);
}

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
  // Half the shorter side is the largest radius at which opposite arcs still meet without
  // crossing. The box must not be inverted, since clamp needs its upper limit at or above the
  // lower; AddRoundedRect checks this first.
  radius = std::clamp(radius, 0.0, std::min(x1 - x0, y1 - y0) / 2);
  if (radius <= 0) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  int n = std::max(4, SegmentsFor(radius) / 4);
  std::vector<Point> points;
  const Point centres[4] = {{x1 - radius, y0 + radius}, {x1 - radius, y1 - radius},
                            {x0 + radius, y1 - radius}, {x0 + radius, y0 + radius}};
  // Corners run from top right clockwise on screen, a quarter turn each. The straight sides need
  // no points of their own: they arise between the last point of one arc and the first of the
  // next.
  for (int corner = 0; corner < 4; ++corner) {
    double start = -Pi / 2 + corner * Pi / 2;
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
  int width, height;
  // Both spare cells are at the right end. An edge lying on x = width writes to cells width and
  // width + 1, which Rasterize does not read.
  std::vector<double> cells;  // (width + 2) per row

  Accumulator(int w, int h) : width(w), height(h), cells(size_t(w + 2) * h, 0.0) {}

  void Add(int row, int cell, double value) {
    cell = std::clamp(cell, 0, width + 1);
    cells[size_t(row) * (width + 2) + cell] += value;
  }

  // An edge whose x stays within [0, width].
  void Edge(Point p0, Point p1) {
    // A horizontal edge spans no height and so adds no winding; leaving here also avoids dividing
    // by zero in the slope below.
    if (p0.y == p1.y) return;
    double dir = 1;
    if (p0.y > p1.y) {
      std::swap(p0, p1);
      // Edges are walked downwards; dir remembers the original direction, so opposite sides of a
      // shape cancel in the running sum.
      dir = -1;
    }
    if (p1.y <= 0 || p0.y >= height) return;
    double dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    double x = p0.x;
    // Moves the start along the slope to y = 0 when the edge begins above the image.
    if (p0.y < 0) x -= p0.y * dxdy;
    int yStart = std::max(0, int(std::floor(p0.y)));
    int yEnd = std::min(height, int(std::ceil(p1.y)));
    for (int y = yStart; y < yEnd; ++y) {
      // The height of the edge within this row, less than 1 where it starts or ends inside the
      // row.
      double dy = std::min(double(y + 1), p1.y) - std::max(double(y), p0.y);
      double xNext = x + dxdy * dy;
      double d = dy * dir;
      double xa = std::min(x, xNext), xb = std::max(x, xNext);
      double xaFloor = std::floor(xa);
      int xai = int(xaFloor);
      double xbCeil = std::ceil(xb);
      int xbi = int(xbCeil);
      // The edge stays in one column here. A full-height vertical edge at x = 2.25 adds 0.75 to
      // cell 2 and 0.25 to cell 3, so the running sum reads 0.75 there and 1 from then on.
      if (xbi <= xai + 1) {
        double xmf = 0.5 * (x + xNext) - xaFloor;
        Add(y, xai, d - d * xmf);
        Add(y, xai + 1, d * xmf);
      } else {
        // Across several columns the height is shared out so that the running sum gives the area
        // right of the edge. From x = 0.5 to 1.5 over a full row, a0 and am are both 0.125; the
        // cells get 0.125, 0.75 and 0.125, and the sums are 0.125, 0.875 and 1. Whatever the
        // branch, the shares add up to d.
        double s = 1.0 / (xb - xa);
        double xaf = xa - xaFloor;
        double a0 = 0.5 * s * (1 - xaf) * (1 - xaf);
        double xbf = xb - xbCeil + 1;
        double am = 0.5 * s * xbf * xbf;
        Add(y, xai, d * a0);
        if (xbi == xai + 2) {
          Add(y, xai + 1, d * (1 - a0 - am));
        } else {
          // With three or more columns the inner ones gain s each, the height the edge climbs per
          // pixel of x. From 0 to 3 the cells get 1/6, 1/3, 1/3 and 1/6.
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
    double w = width;
    std::vector<Point> pieces{p0};
    auto splitAt = [&](double bound) {
      // Strict comparisons leave out an edge that only touches the bound, and a vertical one,
      // whose division would be by zero.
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
    // Splitting must come before clamping, or the slope inside the image would change. An edge
    // from (-2, 0) to (2, 4) becomes (0, 0)-(0, 2) on the border and (0, 2)-(2, 4) unchanged; the
    // border part still counts as winding for the pixels to its right.
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
      Point a = pieces[i], b = pieces[i + 1];
      a.x = std::clamp(a.x, 0.0, w);
      b.x = std::clamp(b.x, 0.0, w);
      Edge(a, b);
    }
  }
};

}  // namespace

void AddPolygon(Path& path, const std::vector<Point>& points, bool hole) { AddOriented(path, points, hole); }

void AddRect(Path& path, double x0, double y0, double x1, double y1, bool hole) {
  AddOriented(path, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, hole);
}

void AddEllipse(Path& path, double cx, double cy, double rx, double ry, bool hole) {
  if (rx <= 0 || ry <= 0) return;
  AddOriented(path, EllipsePoints(cx, cy, rx, ry), hole);
}

void AddCircle(Path& path, double cx, double cy, double r, bool hole) { AddEllipse(path, cx, cy, r, r, hole); }

void AddRoundedRect(Path& path, double x0, double y0, double x1, double y1, double radius, bool hole) {
  if (x1 <= x0 || y1 <= y0) return;
  AddOriented(path, RoundedRectPoints(x0, y0, x1, y1, radius), hole);
}

// A rectangle with a disc at each end, giving round caps. Their overlaps do no harm because fills
// wind alike and coverage is capped at 1. When both ends coincide only the discs remain, a dot.
void AddLine(Path& path, Point a, Point b, double width) {
  double r = width / 2;
  double dx = b.x - a.x, dy = b.y - a.y;
  double length = std::hypot(dx, dy);
  if (r <= 0) return;
  if (length > 0) {
    // The normal scaled to half the width: from (0, 0) to (10, 0) at width 4 it is (0, 2), so the
    // body spans y from -2 to 2.
    double nx = -dy / length * r, ny = dx / length * r;
    AddOriented(path, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
                false);
  }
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
  size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    Point a = points[i], b = points[(i + 1) % n];
    double dx = b.x - a.x, dy = b.y - a.y;
    double length = std::hypot(dx, dy);
    // Repeated points have no direction to take a normal from; the discs below still cover them.
    if (length <= 0) continue;
    double nx = -dy / length * r, ny = dx / length * r;
    AddOriented(path, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
                false);
  }
  // One disc per point rounds the joins as well as the open ends.
  for (const Point& p : points) AddCircle(path, p.x, p.y, r);
}

void AddArc(Path& path, double cx, double cy, double r, double a0, double a1, double width) {
  // Takes the arc's share of a full circle's segments, at least 2: a quarter turn at radius 10
  // gets about 10 of 40. The sign of a1 - a0 is dropped for the count only, so an arc may run
  // either way.
  int n = std::max(2, int(std::ceil(std::abs(a1 - a0) / (2 * Pi) * SegmentsFor(r))));
  std::vector<Point> points;
  for (int i = 0; i <= n; ++i) {
    double a = a0 + (a1 - a0) * i / n;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  AddPolyline(path, points, width);
}

void AppendCubic(std::vector<Point>& out, Point p0, Point p1, Point p2, Point p3, int steps) {
  // The start point goes in only when the list is empty, so chained curves do not double their
  // joints. Each later curve should start where the last one ended, otherwise a straight line
  // bridges the gap.
  if (out.empty()) out.push_back(p0);
  for (int i = 1; i <= steps; ++i) {
    double t = double(i) / steps, u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
}

// Scales and rotates about (0, 0) and then moves by offset, so a shape meant to turn in place has
// to be defined around the origin.
std::vector<Point> Transformed(const std::vector<Point>& points, double scale, double angle, Point offset) {
  double c = std::cos(angle), s = std::sin(angle);
  std::vector<Point> out;
  out.reserve(points.size());
  for (const Point& p : points) {
    out.push_back({offset.x + scale * (p.x * c - p.y * s), offset.y + scale * (p.x * s + p.y * c)});
  }
  return out;
}

// With rotation 0 the first corner lies to the right of the centre; -Pi / 2 puts it at the top.
std::vector<Point> RegularPolygon(double cx, double cy, double r, int sides, double rotation) {
  std::vector<Point> points;
  for (int i = 0; i < sides; ++i) {
    double a = rotation + 2 * Pi * i / sides;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return points;
}

std::vector<Point> Star(double cx, double cy, double outer, double inner, int count, double rotation) {
  std::vector<Point> points;
  // Tips and notches alternate, starting with a tip: a count of 5 gives ten points 36 degrees
  // apart.
  for (int i = 0; i < 2 * count; ++i) {
    double a = rotation + Pi * i / count;
    double r = i % 2 == 0 ? outer : inner;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return points;
}

Mask Rasterize(const Path& path, uint32_t width, uint32_t height) {
  Mask mask(width, height);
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
      // Taking the absolute value and capping at 1 merges overlapping fills, whose winding is 2 or
      // more. A hole subtracts 1, so it must lie within a fill: outside one the sum is -1, which
      // would count as full ink.
      double c = std::min(1.0, std::abs(sum));
      // Round away the last bits of floating-point noise so full and empty are exact.
      if (c > 0.9995) c = 1;
      if (c < 0.0005) c = 0;
      mask.coverage[size_t(y) * width + x] = float(c);
    }
  }
  return mask;
}

void FillPath(RgbaImage& image, const Path& path, const Paint& paint) {
  // The mask is as large as the image, whatever the shape's size, so path coordinates are image
  // coordinates.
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

void StrokeEllipse(RgbaImage& image, double cx, double cy, double rx, double ry, double width,
                   const Paint& paint) {
  Path path;
  // The stroke is centred on the outline: radius 10 and width 2 give an outer edge at 11 and a
  // hole at 9. When the width uses up a radius, AddEllipse adds no hole and the shape comes out
  // solid.
  AddEllipse(path, cx, cy, rx + width / 2, ry + width / 2);
  AddEllipse(path, cx, cy, rx - width / 2, ry - width / 2, true);
  FillPath(image, path, paint);
}

void StrokeRoundedRect(RgbaImage& image, double x0, double y0, double x1, double y1, double radius,
                       double width, const Paint& paint) {
  double h = width / 2;
  Path path;
  // Both radii shift by half the width, so the band keeps its thickness round the corners. An
  // inner radius that would be negative becomes a square corner, and an inner box with no size
  // left adds no hole.
  AddRoundedRect(path, x0 - h, y0 - h, x1 + h, y1 + h, radius + h);
  AddRoundedRect(path, x0 + h, y0 + h, x1 - h, y1 - h, std::max(0.0, radius - h), true);
  FillPath(image, path, paint);
}

void StrokePolygon(RgbaImage& image, const std::vector<Point>& points, double width, const Paint& paint) {
  Path path;
  // Closed, so the last point is joined back to the first; DrawPolyline leaves that side open.
  AddPolyline(path, points, width, true);
  FillPath(image, path, paint);
}

void DrawLine(RgbaImage& image, Point a, Point b, double width, const Paint& paint) {
  Path path;
  AddLine(path, a, b, width);
  FillPath(image, path, paint);
}

void DrawPolyline(RgbaImage& image, const std::vector<Point>& points, double width, const Paint& paint) {
  Path path;
  AddPolyline(path, points, width);
  FillPath(image, path, paint);
}
