// What makes a picture a tile-set sheet the game can play: whole 22 x 28
// faces side by side without gaps, every pixel of them opaque, and between
// 54 faces (a deal needs that many pictures) and 150 (the tile picture range).
#pragma once

#include <string>

#include "support/png/png_io.h"

// Empty when image is such a sheet; otherwise the first thing wrong, in one
// line that says where.
std::string TileSheetProblem(const RgbaImage& image);

// What a sheet that passed holds, for the line that reports it: "a tile set
// of 63 faces (9 x 7 faces of 22 x 28 pixels)".
std::string TileSheetSummary(const RgbaImage& image);
