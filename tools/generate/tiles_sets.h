// The three tile-set sheets, made in memory (the generators write them; the
// previews and the contact sheet look at them).
#pragma once

#include <string>

#include "support/png/png_io.h"

bool MakeMahjonggSheet(RgbaImage& sheet, std::string& error);
bool MakeCardsSheet(RgbaImage& sheet, std::string& error);
bool MakeSpecialSheet(RgbaImage& sheet, std::string& error);
