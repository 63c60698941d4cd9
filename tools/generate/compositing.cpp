/*
 * Computes colours and gradients and applies them to 8-bit RGBA images. A Paint is a function from
 * position to colour, which FillMask evaluates for each covered pixel and hands to BlendPixel
 * along with the coverage. Composite uses the same BlendPixel, so masks and images follow one
 * blending rule, while Crop copies through GetPixel and SetPixel without blending. Colour stays
 * unweighted by alpha in storage, so the code that averages or blends pixels has to weight it and
 * divide again.
 */
#include "tools/generate/compositing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/pixel_layout.h"
#include "tools/common/qpf_writer.h"

namespace {

// Saturates before rounding, so values outside 0..255 end at the nearest limit and do not wrap.
uint8_t ToByte(double v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return uint8_t(std::lround(v));
}

}  // namespace

Paint LinearGradient(Point p0, Colour c0, Point p1, Colour c1) {
  return LinearGradientStops(p0, p1, {{0, c0}, {1, c1}});
}

Paint LinearGradientStops(Point p0, Point p1, std::vector<GradientStop> stops) {
  double dx = p1.x - p0.x, dy = p1.y - p0.y;
  double length2 = dx * dx + dy * dy;
  // Sorted once here, so each lookup can stop at the first stop at or beyond t.
  std::sort(stops.begin(), stops.end(), [](const GradientStop& a, const GradientStop& b) { return a.at < b.at; });
  return Paint(std::function<Colour(double, double)>([=](double x, double y) {
    if (stops.empty()) return Colour{0, 0, 0, 0};
    // The dot product with the axis divided by its squared length: 0 at p0, 1 at p1, and outside
    // that range beyond them, where the end stops' colours hold.
    double t = length2 > 0 ? ((x - p0.x) * dx + (y - p0.y) * dy) / length2 : 0;
    if (t <= stops.front().at) return stops.front().colour;
    for (size_t i = 1; i < stops.size(); ++i) {
      if (t <= stops[i].at) {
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
    return Mix(inner, outer, radius > 0 ? std::min(1.0, d / radius) : 1);
  }));
}

Colour Mix(Colour a, Colour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {ToByte(a.r + (b.r - a.r) * t), ToByte(a.g + (b.g - a.g) * t), ToByte(a.b + (b.b - a.b) * t),
          ToByte(a.a + (b.a - a.a) * t)};
}

Colour Shade(Colour c, double factor) {
  // A factor above 1 lightens until a channel saturates: 200 times 1.5 ends at 255, which can
  // shift the hue.
  return {ToByte(c.r * factor), ToByte(c.g * factor), ToByte(c.b * factor), c.a};
}

Colour WithAlpha(Colour c, uint8_t alpha) {
  c.a = alpha;
  return c;
}

bool PacksToKey(Colour c) {
  // Comparing packed values also catches colours that differ from the key only in bits lost by
  // packing.
  return PackPixel(Rgb565, c.r, c.g, c.b) == PackPixel(Rgb565, KeyRed, KeyGreen, KeyBlue);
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
      // The added 0.5 moves from the pixel's corner to its centre, the point the paint is meant to
      // describe.
      BlendPixel(image, ix, iy, paint.at(ix + 0.5, iy + 0.5), c);
    }
  }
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

// Coverage scales the source alpha, so a half-covered opaque pixel blends like a half-transparent
// one. With sa = 0.5 over an opaque pixel, outA is 1 and old and new colours count half each.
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

// Source pixels falling outside dst are discarded by BlendPixel, so offsets may be negative.
void Composite(RgbaImage& dst, const RgbaImage& src, int dx, int dy) {
  for (uint32_t y = 0; y < src.height; ++y) {
    for (uint32_t x = 0; x < src.width; ++x) {
      const uint8_t* s = src.At(x, y);
      if (s[3] == 0) continue;
      BlendPixel(dst, int(x) + dx, int(y) + dy, {s[0], s[1], s[2], s[3]}, 1.0);
    }
  }
}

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

RgbaImage Downsample(const RgbaImage& image, uint32_t factor) {
  // A factor of zero would divide by zero just below, so it yields a default image.
  if (factor == 0) return RgbaImage();
  RgbaImage out(image.width / factor, image.height / factor);
  for (uint32_t y = 0; y < out.height; ++y) {
    for (uint32_t x = 0; x < out.width; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (uint32_t j = 0; j < factor; ++j) {
        for (uint32_t i = 0; i < factor; ++i) {
          const uint8_t* s = image.At(x * factor + i, y * factor + j);
          // Alpha is the weight, so transparent pixels add no colour to their block.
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
      // Alpha itself is a plain average over the whole block: one opaque pixel in a 2 by 2 block
      // gives 63.75, stored as 64.
      d[3] = ToByte(a / (factor * factor));
    }
  }
  return out;
}
