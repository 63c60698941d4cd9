// Small pictures: the speaker icon, on ("speakera.qpf") and off
// ("speakerb.qpf"), drawn keyed in the bottom right corner over any
// background, the key cap "texture.qpf" of the on-screen keyboard, and the
// browser page's icon ("icon.png", kept with the page in platform/web).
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

// 48 × 48 RGBA, the page's icon on a phone's home screen: two tiles of the
// game, one on the other, on the banner's deep blue.
RgbaImage WebIcon() {
  RgbaImage image(48, 48);
  FillRoundedRect(image, 0, 0, 48, 48, 9, LinearGradient({0, 0}, {40, 52, 128, 255}, {0, 48}, {18, 24, 72, 255}));
  auto tile = [&image](double x, double y, Colour face) {
    FillRoundedRect(image, x + 3, y + 3, x + 23, y + 31, 3, Colour{8, 10, 30, 150});  // shadow
    FillRoundedRect(image, x + 1.5, y + 1.5, x + 21.5, y + 29.5, 3, Colour{178, 150, 104, 255});  // side
    FillRoundedRect(image, x, y, x + 19, y + 27, 3, LinearGradient({x, y}, {255, 250, 236, 255}, {x + 19, y + 27},
                                                                    {226, 214, 188, 255}));
    FillCircle(image, x + 9.5, y + 13.5, 5.5, face);
    FillCircle(image, x + 8.3, y + 12.2, 1.8, Colour{255, 255, 255, 170});
  };
  tile(6, 6, Colour{40, 120, 200, 255});
  tile(20, 14, Colour{214, 44, 40, 255});
  return image;
}

bool MakeWebIcon(const std::string& outDir, std::string& error) {
  return WritePngRgba(OutPath(outDir, "icon.png"), WebIcon(), error);
}

Generator webIconGenerator{"webicon", MakeWebIcon, true};

bool MakeIcons(const std::string& outDir, std::string& error) {
  return WriteQpf(OutPath(outDir, "speakera.qpf"), Speaker(true), false, error) &&
         WriteQpf(OutPath(outDir, "speakerb.qpf"), Speaker(false), false, error) &&
         WriteQpf(OutPath(outDir, "texture.qpf"), KeyCap(), false, error);
}

Generator iconGenerator{"icons", MakeIcons};

}  // namespace
