// Small pictures: the speaker icon, on ("speakera.qpf") and off
// ("speakerb.qpf"), drawn keyed in the bottom right corner over any
// background, and the key cap "texture.qpf" of the on-screen keyboard.
#include <cmath>
#include <string>

#include "tools/common/qpf_writer.h"
#include "tools/generate/art_common.h"
#include "tools/generate/canvas.h"
#include "tools/generate/generator.h"

namespace {

// The icon fills its touch region exactly.
constexpr uint32_t IconW = 11, IconH = 17;

const Colour Key{KeyRed, KeyGreen, KeyBlue, 255};
const Colour Outline{24, 22, 30, 255};

// The icons are drawn pixel by pixel: at 11 × 17 a vector drawing loses its
// waves. '.' is the key, 'o' the dark outline, 'w' white, 'g' the shaded
// side of the cone, 'r' red. The icon always sits on the dark menu bar or
// the dimmed tile wall; the outline keeps the speaker clear on lighter wood.
const char* const SpeakerOn[IconH] = {
    "...........", "...........", "...........", "....oo..w..", "...owo...w.", "..owgo.w..w",
    "oooogo..w.w", "owwwgo..w.w", "owwwgo..w.w", "owwwgo..w.w", "oooogo..w.w", "..owgo.w..w",
    "...owo...w.", "....oo..w..", "...........", "...........", "...........",
};
const char* const SpeakerOff[IconH] = {
    "...........", "...........", "...........", "....oo.....", "...owo.....", "..owgo.....",
    "oooogor...r", "owwwgo.r.r.", "owwwgo..r..", "owwwgo.r.r.", "oooogor...r", "..owgo.....",
    "...owo.....", "....oo.....", "...........", "...........", "...........",
};

RgbaImage Speaker(bool on) {
  RgbaImage image(IconW, IconH);
  const char* const* rows = on ? SpeakerOn : SpeakerOff;
  for (uint32_t y = 0; y < IconH; ++y)
    for (uint32_t x = 0; x < IconW; ++x) {
      Colour c = Key;
      switch (rows[y][x]) {
        case 'o': c = Outline; break;
        case 'w': c = Colour{248, 248, 248, 255}; break;
        case 'g': c = Colour{190, 196, 208, 255}; break;
        case 'r': c = Colour{240, 56, 44, 255}; break;
        default: break;
      }
      SetPixel(image, int(x), int(y), c);
    }
  return image;
}

// 18 × 18, opaque: a slate key with a bevel, its corners dark like the gaps
// between the keys.
RgbaImage KeyCap() {
  RgbaImage image(18, 18);
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 18; ++x) {
      double t = (x + y) / 34.0;
      Colour c = Mix(Colour{92, 102, 126, 255}, Colour{56, 62, 82, 255}, t);
      bool edge = x == 0 || y == 0 || x == 17 || y == 17;
      if (edge) c = Colour{28, 30, 40, 255};
      else if (x == 1 || y == 1) c = Colour{150, 160, 184, 255};
      else if (x == 16 || y == 16) c = Colour{38, 42, 58, 255};
      bool corner = (x == 0 || x == 17) && (y == 0 || y == 17);
      if (corner) c = Colour{16, 16, 22, 255};
      if ((x == 1 || x == 16) && (y == 1 || y == 16)) c = Colour{60, 66, 86, 255};
      SetPixel(image, x, y, c);
    }
  return image;
}

bool MakeIcons(const std::string& outDir, std::string& error) {
  return WriteQpf(OutPath(outDir, "speakera.qpf"), Speaker(true), false, error) &&
         WriteQpf(OutPath(outDir, "speakerb.qpf"), Speaker(false), false, error) &&
         WriteQpf(OutPath(outDir, "texture.qpf"), KeyCap(), false, error);
}

Generator iconGenerator{"icons", "speakera.qpf speakerb.qpf texture.qpf  the speaker icon on and off, the key cap", MakeIcons};

}  // namespace
