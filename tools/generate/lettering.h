// Lettering for the asset generators: text rendered through FreeType to
// coverage masks and painted onto an image.
#pragma once

#include <cstdint>
#include <string>

#include "tools/generate/compositing.h"

// Text through FreeType. A TypeFace holds an open face; open it once, use it for
// many strings, close it at the end.
struct TypeFace {
  void* library = nullptr;  // FT_Library
  void* face = nullptr;     // FT_Face
};

enum TextRender : uint8_t {
  TextSmooth,        // hinted, anti-aliased
  TextMono,          // hinted, one bit per pixel (hard edges, no fringes)
  TextSmoothUnhinted,
};

bool OpenFont(TypeFace& font, const std::string& path, std::string& error);
void CloseFont(TypeFace& font);

// A line of text rendered to coverage. The pen starts at (originX, baselineY)
// inside the mask; advance is how far the pen moved.
struct TextRun {
  Mask mask;
  int originX = 0;
  int baselineY = 0;
  int advance = 0;
  int ascender = 0;   // the face's ascender and descender (positive) at this size
  int descender = 0;
};

// Renders utf8 at pixelSize (the em height in pixels); false when the font
// is not open or a glyph cannot be rendered. pixelWidth, when not 0, is the
// em's width: the face drawn narrower (or wider) than high, hinted to the
// pixel grid at that width as at its height.
bool RenderText(TypeFace& font, uint32_t pixelSize, const std::string& utf8, TextRender mode, TextRun& run,
                uint32_t pixelWidth = 0);
// Renders and paints with the pen starting at (x, baselineY); returns the advance (or -1).
int DrawText(RgbaImage& image, TypeFace& font, uint32_t pixelSize, int x, int baselineY,
             const std::string& utf8, const Paint& paint, TextRender mode = TextSmooth);
// The box of the pixels with any ink; false when there is none.
bool InkBounds(const Mask& mask, int& x0, int& y0, int& x1, int& y1);  // x1, y1 exclusive
