// Reading QPF picture files the way the game does: through the engine's own
// loader, so a tool shows a picture exactly as it would be in memory.
#pragma once

#include <string>

#include "support/png/png_io.h"

// Loads the picture file at a plain platform path in the 5-6-5 layout (5-5-5
// with rgb555) with the game's key colour, into an RGBA image: each channel
// as the display's layout holds it, alpha 0 where the pixel is the key
// colour. False when the engine's loader refuses the file.
bool LoadQpfThroughEngine(const std::string& path, bool rgb555, RgbaImage& image);
