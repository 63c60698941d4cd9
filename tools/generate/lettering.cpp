/*
 * Turns a UTF-8 string into one coverage mask with FreeType and blends that mask onto an image.
 * RenderText decodes the string, renders the glyphs one by one while a pen moves right, then sizes
 * a mask to hold them and adds each one in at its recorded pen position. DrawText is RenderText
 * followed by FillMask, and InkBounds measures a finished mask. A face must be opened before text
 * is rendered and closed afterwards; its pixel size is set anew by each RenderText call, so one
 * face can serve many sizes.
 */
#include "tools/generate/lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

// Closes what the TypeFace already holds, so it can be reused for another font; it must therefore
// be default-made or left by an earlier open or close. On failure it stays empty.
bool OpenFont(TypeFace& font, const std::string& path, std::string& error) {
  CloseFont(font);
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    error = "cannot start FreeType";
    return false;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(library);
    error = "cannot open font " + path;
    return false;
  }
  font.library = library;
  font.face = face;
  return true;
}

// The face goes first because closing the library also destroys the faces made from it. The reset
// to null makes a second close harmless.
void CloseFont(TypeFace& font) {
  if (font.face) FT_Done_Face(static_cast<FT_Face>(font.face));
  if (font.library) FT_Done_FreeType(static_cast<FT_Library>(font.library));
  font = TypeFace();
}

namespace {

// The code points of a UTF-8 string; malformed bytes are taken as Latin-1.
std::vector<uint32_t> CodePoints(const std::string& utf8) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < utf8.size();) {
    uint8_t c = uint8_t(utf8[i]);
    // The lead byte tells how many bytes follow: for C3 A9 extra is 1, the mask 0x1F keeps 3, and
    // 3 << 6 | 0x29 gives 0xE9.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // Also catches a sequence cut off by the end of the string, before its missing bytes are read.
    if (extra == 0 || i + extra >= utf8.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    uint32_t cp = c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      uint8_t n = uint8_t(utf8[i + k]);
      if ((n & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (n & 0x3F);
    }
    if (!ok) {
      out.push_back(c);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

struct GlyphImage {
  int left = 0, top = 0;  // bitmap offset from the pen
  int width = 0, height = 0;
  std::vector<float> coverage;
  int advance = 0;
};

// Copies the result out of the face's glyph slot, which the next load overwrites. A code point the
// font lacks has index 0 and draws the font's missing-glyph shape instead of failing.
bool RenderGlyph(FT_Face face, uint32_t codePoint, TextRender mode, GlyphImage& glyph) {
  FT_Int32 loadFlags = FT_LOAD_DEFAULT;
  if (mode == TextMono) loadFlags |= FT_LOAD_TARGET_MONO;
  if (mode == TextSmoothUnhinted) loadFlags |= FT_LOAD_NO_HINTING;
  FT_UInt index = FT_Get_Char_Index(face, codePoint);
  if (FT_Load_Glyph(face, index, loadFlags) != 0) return false;
  if (FT_Render_Glyph(face->glyph, mode == TextMono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) {
    return false;
  }
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  glyph.left = face->glyph->bitmap_left;
  glyph.top = face->glyph->bitmap_top;
  glyph.width = int(bitmap.width);
  glyph.height = int(bitmap.rows);
  // FreeType counts in 1/64 pixel; adding 32 rounds to the nearest pixel, so 480 (7.5 pixels)
  // becomes 8.
  glyph.advance = int((face->glyph->advance.x + 32) >> 6);
  glyph.coverage.assign(size_t(glyph.width) * glyph.height, 0.0f);
  for (int y = 0; y < glyph.height; ++y) {
    // Rows are pitch bytes apart, which may be more than the width needs.
    const unsigned char* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
    for (int x = 0; x < glyph.width; ++x) {
      float c;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        // Eight pixels to a byte, leftmost in the high bit: x = 10 is byte 1, mask 0x20.
        c = (row[x >> 3] & (0x80 >> (x & 7))) ? 1.0f : 0.0f;
      } else {
        c = row[x] / 255.0f;
      }
      glyph.coverage[size_t(y) * glyph.width + x] = c;
    }
  }
  return true;
}

}  // namespace

bool RenderText(TypeFace& font, uint32_t pixelSize, const std::string& utf8, TextRender mode, TextRun& run,
                uint32_t pixelWidth) {
  run = TextRun();
  FT_Face face = static_cast<FT_Face>(font.face);
  if (!face || pixelSize == 0) return false;
  if (FT_Set_Pixel_Sizes(face, pixelWidth, pixelSize) != 0) return false;
  std::vector<GlyphImage> glyphs;
  std::vector<int> pens;
  int pen = 0;
  FT_UInt previous = 0;
  bool kerning = FT_HAS_KERNING(face);
  for (uint32_t cp : CodePoints(utf8)) {
    FT_UInt index = FT_Get_Char_Index(face, cp);
    if (kerning && previous && index) {
      FT_Vector delta;
      if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta) == 0) pen += int((delta.x + 32) >> 6);
    }
    GlyphImage glyph;
    if (!RenderGlyph(face, cp, mode, glyph)) return false;
    pens.push_back(pen);
    pen += glyph.advance;
    glyphs.push_back(std::move(glyph));
    previous = index;
  }
  // Rounded up, so a fraction of a pixel still gets a row; FreeType's descender is negative below
  // the baseline, hence the sign change.
  run.ascender = int((face->size->metrics.ascender + 63) >> 6);
  run.descender = int((-face->size->metrics.descender + 63) >> 6);
  // The mask spans the pen's travel and every glyph's ink, with the baseline
  // at least one ascender down.
  int minX = 0, maxX = std::max(pen, 1), minY = -run.ascender, maxY = run.descender;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const GlyphImage& g = glyphs[i];
    minX = std::min(minX, pens[i] + g.left);
    maxX = std::max(maxX, pens[i] + g.left + g.width);
    minY = std::min(minY, -g.top);
    maxY = std::max(maxY, -g.top + g.height);
  }
  run.mask = Mask(uint32_t(maxX - minX), uint32_t(std::max(1, maxY - minY)));
  run.originX = -minX;
  run.baselineY = -minY;
  run.advance = pen;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const GlyphImage& g = glyphs[i];
    int ox = run.originX + pens[i] + g.left, oy = run.baselineY - g.top;
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        // Neighbouring glyphs may overlap after kerning, so coverage adds up and stops at 1.
        float& c = run.mask.coverage[size_t(oy + y) * run.mask.width + (ox + x)];
        c = std::min(1.0f, c + g.coverage[size_t(y) * g.width + x]);
      }
    }
  }
  return true;
}

int DrawText(RgbaImage& image, TypeFace& font, uint32_t pixelSize, int x, int baselineY, const std::string& utf8,
             const Paint& paint, TextRender mode) {
  TextRun run;
  if (!RenderText(font, pixelSize, utf8, mode, run)) return -1;
  // Shifts the mask by its own origin, so the pen starts at x even when the first glyph's ink
  // reaches left of it.
  FillMask(image, run.mask, x - run.originX, baselineY - run.baselineY, paint);
  return run.advance;
}

bool InkBounds(const Mask& mask, int& x0, int& y0, int& x1, int& y1) {
  bool any = false;
  x0 = y0 = 0;
  x1 = y1 = 0;
  for (uint32_t y = 0; y < mask.height; ++y) {
    for (uint32_t x = 0; x < mask.width; ++x) {
      if (mask.At(x, y) <= 0) continue;
      // The first inked pixel seeds the box; otherwise the zeros set above would hold x0 and y0 at
      // the corner.
      if (!any) {
        x0 = x1 = int(x);
        y0 = y1 = int(y);
        any = true;
      }
      x0 = std::min(x0, int(x));
      y0 = std::min(y0, int(y));
      x1 = std::max(x1, int(x) + 1);
      y1 = std::max(y1, int(y) + 1);
    }
  }
  return any;
}
