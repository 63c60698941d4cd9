// The three play backgrounds "wooda24.qpf" (light), "woodb24.qpf" (medium) and
// "woodc24.qpf" (dark): 80 × 80 pieces of planed wood, drawn 3 across and 4
// down. Every ingredient is periodic over the piece, so the edges meet
// without a seam. The grain is gentle, so white text and the tiles stay the
// clearest things on the screen.
#include <cmath>
#include <string>
#include <vector>

#include "tools/common/qpf_writer.h"
#include "tools/generate/art_common.h"
#include "tools/generate/canvas.h"
#include "tools/generate/generator.h"

namespace {

constexpr int Size = 80;
constexpr double Pi = 3.14159265358979323846;

// Value noise on a cellsX × cellsY lattice that wraps around the piece.
struct PeriodicNoise {
  int cellsX, cellsY;
  std::vector<double> lattice;

  PeriodicNoise(int cx, int cy, ArtRandom& rng) : cellsX(cx), cellsY(cy), lattice(size_t(cx) * cy) {
    for (double& v : lattice) v = rng.Signed();
  }
  double At(int ix, int iy) const {
    ix = ((ix % cellsX) + cellsX) % cellsX;
    iy = ((iy % cellsY) + cellsY) % cellsY;
    return lattice[size_t(iy) * cellsX + ix];
  }
  // x, y in pixels of the piece.
  double Sample(double x, double y) const {
    double fx = x * cellsX / Size, fy = y * cellsY / Size;
    int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
    double a = At(ix, iy) * (1 - tx) + At(ix + 1, iy) * tx;
    double b = At(ix, iy + 1) * (1 - tx) + At(ix + 1, iy + 1) * tx;
    return a * (1 - ty) + b * ty;
  }
};

struct WoodTone {
  const char* file;
  uint32_t seed;
  Colour light, dark;  // the wood between the grain lines, and the grain
};

RgbaImage Wood(const WoodTone& tone) {
  ArtRandom rng(tone.seed);
  // The grain runs across: coarse in x, fine in y.
  PeriodicNoise warp(2, 3, rng), wobble(3, 7, rng), fibre(2, 40, rng), pores(10, 80, rng), blotch(2, 2, rng);
  RgbaImage image(Size, Size);
  const int rings = 9;  // grain lines down the piece; whole, so it wraps
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      double px = x + 0.5, py = y + 0.5;
      double bend = 4.5 * warp.Sample(px, py) + 1.5 * wobble.Sample(px, py);
      double phase = 2 * Pi * rings * (py + bend) / Size;
      double ring = 0.5 + 0.5 * std::sin(phase);
      ring = std::pow(ring, 2.5);  // thin dark lines on broad light wood
      double t = 0.5 * ring + 0.3 * (0.5 + 0.5 * fibre.Sample(px, py)) + 0.1 * (0.5 + 0.5 * pores.Sample(px, py)) +
                 0.06 * (0.5 + 0.5 * blotch.Sample(px, py));
      SetPixel(image, x, y, Mix(tone.light, tone.dark, std::min(1.0, std::max(0.0, t))));
    }
  return image;
}

bool MakeWood(const std::string& outDir, std::string& error) {
  const WoodTone tones[] = {
      {"wooda24.qpf", 0xA11CE, {214, 172, 116, 255}, {164, 116, 66, 255}},
      {"woodb24.qpf", 0xB0B5, {168, 110, 62, 255}, {112, 66, 32, 255}},
      {"woodc24.qpf", 0xC0FFEE, {104, 64, 40, 255}, {58, 32, 18, 255}},
  };
  for (const WoodTone& t : tones)
    if (!WriteQpf(OutPath(outDir, t.file), Wood(t), false, error)) return false;
  return true;
}

Generator woodGenerator{"wood", "wooda24.qpf woodb24.qpf woodc24.qpf  the wooden backgrounds", MakeWood};

}  // namespace
