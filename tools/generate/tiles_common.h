// What the three tile-set generators share: the face size, the tile body the
// faces are drawn on, the sheet layout and the lettering.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/generate/canvas.h"

constexpr uint32_t FaceWidth = 22;
constexpr uint32_t FaceHeight = 28;

// The colour of a tile's sides: the right and bottom edge pieces drawn beside
// every face are this warm brown-grey, so the faces' own bevel is made to
// meet it.
constexpr Colour TileSideColour{120, 96, 72, 255};

// The ivory top of a tile: 22 x 28, fully opaque, lit from the top left.
RgbaImage TileBody();

// Draws one face onto a fresh tile body.
using FaceArt = std::function<void(RgbaImage& face)>;

// The faces side by side, row by row, columns across; missing cells stay blank bodies.
RgbaImage LayOutFaces(const std::vector<FaceArt>& faces, uint32_t columns, uint32_t rows);

// Writes the sheet as a run-length coded QPF into outDir.
bool WriteTileSheet(const std::string& outDir, const std::string& fileName, const RgbaImage& sheet,
                    std::string& error);

// A DejaVu face from the system's font folder.
bool OpenDejaVu(TypeFace& font, const std::string& fileName, std::string& error);

// Text placed by its ink: the ink's box is centred on cx and its top is at top
// (or its centre at cy for the Centred form). Returns the ink height, or -1.
int DrawTextInkTop(RgbaImage& image, TypeFace& font, uint32_t pixelSize, double cx, int top, const std::string& text,
                   const Paint& paint, TextRender mode = TextSmooth);
int DrawTextCentred(RgbaImage& image, TypeFace& font, uint32_t pixelSize, double cx, double cy,
                    const std::string& text, const Paint& paint, TextRender mode = TextSmooth);

// Pip positions: the classic arrangements of 1 to 9 pips in a box, as
// fractions (0..1) of its width and height.
std::vector<Point> PipLayout(int count);
