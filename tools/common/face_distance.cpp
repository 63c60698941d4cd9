/*
 * Turns a face's pixels into the colours an eye would see and counts where two such faces differ.
 * SeeFace linearises sRGB, applies the vision's matrix, returns to sRGB, blurs across and then
 * down, and converts the result to CIELAB. DistinguishingPixels then compares two of these results
 * index by index, so both must come from faces of the same width and height, and normally from the
 * same vision.
 */
#include "tools/common/face_distance.h"

#include <algorithm>
#include <cmath>

namespace {

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// The clamp is needed because a vision matrix can leave 0..1: pure linear green under protanopia
// gives a red of 1.052583, which is cut to 1.
double ToGamma(double c) {
  c = std::clamp(c, 0.0, 1.0);
  return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// Machado, Oliveira and Fernandes' simulation at severity 1.0, on linear RGB.
constexpr double Deuteranopia[3][3] = {
    {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
// Each row, here and in the other two matrices, adds up to 1 within rounding, so greys come
// through unchanged.
constexpr double Protanopia[3][3] = {
    {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
// The blue-yellow one: blue runs into green, and yellow into pink.
constexpr double Tritanopia[3][3] = {
    {1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}};

// Rows are output channels and columns input channels. Null stands for normal vision, and SeeFace
// then skips the matrix.
const double (*VisionMatrix(Vision vision))[3] {
  switch (vision) {
    case VisionDeuteranopia: return Deuteranopia;
    case VisionProtanopia: return Protanopia;
    case VisionTritanopia: return Tritanopia;
    default: return nullptr;
  }
}

// sRGB (0..1) to CIELAB under D65.
void Lab(const double srgb[3], double* out) {
  double r = ToLinear(srgb[0]), g = ToLinear(srgb[1]), b = ToLinear(srgb[2]);
  // Dividing X and Z by the D65 white point brings white to 1, 1, 1, hence L* 100 with a* and b*
  // near 0.
  double xyz[3] = {(0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047,
                   0.2126729 * r + 0.7151522 * g + 0.0721750 * b,
                   (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883};
  double f[3];
  for (int i = 0; i < 3; ++i) {
    double t = xyz[i];
    // Near black a straight line replaces the cube root, whose slope grows without bound there.
    // Black gives 16/116, which makes L* exactly 0 below.
    f[i] = t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
  }
  out[0] = 116.0 * f[1] - 16.0;
  out[1] = 500.0 * (f[0] - f[1]);
  out[2] = 200.0 * (f[1] - f[2]);
}

}  // namespace

const char* VisionName(Vision vision) {
  switch (vision) {
    case VisionDeuteranopia: return "deuteranopia";
    case VisionProtanopia: return "protanopia";
    case VisionTritanopia: return "tritanopia";
    default: return "normal";
  }
}

SeenFace SeeFace(const uint8_t* rgb, int width, int height, Vision vision) {
  const size_t n = size_t(width) * size_t(height);
  // The vision, back in sRGB.
  std::vector<double> seen(n * 3);
  const double(*m)[3] = VisionMatrix(vision);
  for (size_t i = 0; i < n; ++i) {
    double lin[3] = {ToLinear(rgb[3 * i] / 255.0), ToLinear(rgb[3 * i + 1] / 255.0), ToLinear(rgb[3 * i + 2] / 255.0)};
    for (int c = 0; c < 3; ++c) {
      double v = lin[c];
      if (m) v = m[c][0] * lin[0] + m[c][1] * lin[1] + m[c][2] * lin[2];
      seen[3 * i + c] = ToGamma(v);
    }
  }
  // The blur, separable, the edge pixels standing in for what lies beyond.
  constexpr int Radius = 3;
  constexpr double Sigma = 0.7;
  double kernel[2 * Radius + 1], total = 0;
  for (int k = -Radius; k <= Radius; ++k) total += kernel[k + Radius] = std::exp(-k * k / (2 * Sigma * Sigma));
  // With weights that add up to 1, a flat area keeps its colour through both passes.
  for (double& k : kernel) k /= total;
  std::vector<double> across(n * 3), blurred(n * 3, 0.0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        double s = 0;
        for (int k = -Radius; k <= Radius; ++k)
          s += kernel[k + Radius] * seen[3 * (size_t(y) * width + std::clamp(x + k, 0, width - 1)) + c];
        across[3 * (size_t(y) * width + x) + c] = s;
      }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        // Reads the rows already blurred, so the two passes together equal one 7 by 7 kernel at 14
        // samples a channel instead of 49.
        double s = 0;
        for (int k = -Radius; k <= Radius; ++k)
          s += kernel[k + Radius] * across[3 * (size_t(std::clamp(y + k, 0, height - 1)) * width + x) + c];
        blurred[3 * (size_t(y) * width + x) + c] = s;
      }
  SeenFace face{width, height, std::vector<double>(n * 3)};
  for (size_t i = 0; i < n; ++i) Lab(&blurred[3 * i], &face.lab[3 * i]);
  return face;
}

int DistinguishingPixels(const SeenFace& a, const SeenFace& b) {
  int count = 0;
  // Squared distances are compared, which saves a root per pixel. The test is strict: differences
  // of 12, 16 and 0 make exactly 400 and do not count.
  const double limit = FaceInkDelta * FaceInkDelta;
  for (size_t i = 0; i + 2 < a.lab.size() && i + 2 < b.lab.size(); i += 3) {
    double dl = a.lab[i] - b.lab[i], da = a.lab[i + 1] - b.lab[i + 1], db = a.lab[i + 2] - b.lab[i + 2];
    count += dl * dl + da * da + db * db > limit;
  }
  return count;
}
