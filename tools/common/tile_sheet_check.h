// What makes a picture a tile-set sheet the game can play: whole 22 x 28
// faces side by side without gaps, every pixel of them opaque, and between
// 54 faces (a deal needs that many pictures) and 150 (the tile picture range).
#pragma once

#include <string>

#include "support/png/png_io.h"

// Empty when image is such a sheet; otherwise the first thing wrong, in one
// line that says where.
std::string TileSheetProblem(const RgbaImage& image);
// The part of that which the size alone shows: a whole number of faces, and
// how many. Checked from a PNG's header before its pixels are decoded.
std::string TileSheetSizeProblem(uint32_t width, uint32_t height);

// What a sheet that passed holds, for the line that reports it: "a tile set
// of 63 faces (9 x 7 faces of 22 x 28 pixels)".
std::string TileSheetSummary(const RgbaImage& image);
