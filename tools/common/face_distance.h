// How far apart two tile faces look, to the normal eye and to the three
// dichromatic colour visions: each face is seen through the vision (a matrix
// on linear RGB, the severity-1.0 model of deuteranopia, protanopia or
// tritanopia), softened
// by a Gaussian blur of 0.7 px per channel (a face at its own size seen at
// arm's length), and compared pixel by pixel in CIELAB. Two faces can be
// told apart when enough of their pixels differ by more than FaceInkDelta.
#pragma once

#include <cstdint>
#include <vector>

enum Vision { VisionNormal, VisionDeuteranopia, VisionProtanopia, VisionTritanopia };
constexpr Vision AllVisions[] = {VisionNormal, VisionDeuteranopia, VisionProtanopia, VisionTritanopia};
const char* VisionName(Vision vision);

// A CIE76 colour difference above this is a plainly different ink.
constexpr double FaceInkDelta = 20.0;

// A face as seen: L*, a*, b* for each pixel, row by row.
struct SeenFace {
  int width = 0, height = 0;
  std::vector<double> lab;
};

// The face of width x height pixels, rgb three 8-bit sRGB channels a pixel,
// as an eye of the given vision sees it.
SeenFace SeeFace(const uint8_t* rgb, int width, int height, Vision vision);

// The pixels of two faces of one size whose colours differ by more than
// FaceInkDelta.
int DistinguishingPixels(const SeenFace& a, const SeenFace& b);
