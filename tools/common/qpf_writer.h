// Writing QPF picture files from RGBA images (the tools' side of the format).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/png/png_io.h"

// The game's transparent colour; pixels with alpha below 128 are written as it.
constexpr uint8_t KeyRed = 132, KeyGreen = 0, KeyBlue = 173;

// The bytes of a 24-bit QPF file of image: run-length coded with the format's
// own scheme unless plain is set.
std::vector<uint8_t> EncodeQpf(const RgbaImage& image, bool plain);
// EncodeQpf written to path; false with a one-line reason on failure.
bool WriteQpf(const std::string& path, const RgbaImage& image, bool plain, std::string& error);
