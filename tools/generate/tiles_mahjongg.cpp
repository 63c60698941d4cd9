// "data/mahjongg.qpf": the Classic Mahjongg set, 9 x 7 faces in the
// traditional style. Row by row: dots 1-9, bamboo 1-9, characters 1-9, jewels
// 1-9, the four winds and three dragons with the two first emblems, the four
// flowers, the four seasons and the rest of the emblems. Every face is its own:
// only equal faces match.
#include <cmath>

#include "tools/generate/generator.h"
#include "tools/generate/tiles_common.h"
#include "tools/generate/tiles_sets.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

const Colour Ink{28, 30, 48, 255};
const Colour Red{204, 36, 36, 255};
const Colour DarkRed{140, 20, 24, 255};
const Colour Green{24, 130, 60, 255};
const Colour DarkGreen{12, 82, 36, 255};
const Colour Blue{32, 72, 176, 255};
const Colour DarkBlue{16, 40, 112, 255};
const Colour Navy{10, 20, 70, 255};
const Colour Gold{220, 160, 24, 255};
const Colour Ivory{250, 244, 228, 255};

// A dot of the dots suit: a coin of colour with a pale centre.
void Dot(RgbaImage& f, double x, double y, double r, Colour c) {
  FillCircle(f, x, y, r, c);
  FillCircle(f, x, y, r * 0.42, Ivory);
  FillCircle(f, x, y, r * 0.2, Shade(c, 0.8));
}

void DotsFace(RgbaImage& f, int n) {
  if (n == 1) {
    FillCircle(f, 11, 14, 8.6, Blue);
    FillCircle(f, 11, 14, 6.8, Ivory);
    FillCircle(f, 11, 14, 5.6, Green);
    FillCircle(f, 11, 14, 3.8, Ivory);
    FillCircle(f, 11, 14, 2.6, Red);
    for (int k = 0; k < 8; ++k) {
      double a = k * Pi / 4;
      FillCircle(f, 11 + 6.2 * std::cos(a), 14 + 6.2 * std::sin(a), 0.75, Ivory);
    }
    return;
  }
  // Colours per pip, in the order of the layout. The green is dark and the
  // red bright, so the two stay apart for eyes that do not tell them by hue,
  // and 6 to 9 differ in colour as well as in layout: 6 blue over red, 7
  // green over red, 8 all blue, 9 in rows of blue, red and green. Blue and
  // the dark green run together for eyes that do not see blue, so 4 and 5
  // differ by red against blue in their corners, and 2 is blue over red.
  static const std::vector<std::vector<int>> colours = {
      {}, {}, {0, 2}, {0, 2, 1}, {0, 1, 1, 0}, {2, 0, 1, 0, 2}, {0, 0, 2, 2, 2, 2},
      {1, 1, 1, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 2, 2, 2, 1, 1, 1}};
  const Colour palette[3] = {Blue, {16, 104, 44, 255}, {230, 62, 40, 255}};
  std::vector<Point> pips = PipLayout(n);
  double r = n <= 3 ? 3.6 : n <= 6 ? 3.3 : 2.75;
  double x0 = n == 2 ? 11 : n == 3 ? 5.5 : 6.5, x1 = n == 2 ? 11 : n == 3 ? 16.5 : 15.5;
  if (n == 9 || n == 7) x0 = 5.2, x1 = 16.8;
  double y0 = n <= 3 ? 6 : 5.5, y1 = n <= 3 ? 22 : 22.5;
  for (size_t i = 0; i < pips.size(); ++i) {
    Dot(f, x0 + (x1 - x0) * pips[i].x, y0 + (y1 - y0) * pips[i].y, r, palette[colours[n][i]]);
  }
}

// One bamboo stick centred at (x, y).
void Stick(RgbaImage& f, double x, double y, double h, Colour c) {
  FillRoundedRect(f, x - 1.6, y - h / 2, x + 1.6, y + h / 2, 1.2, Shade(c, 0.62));
  FillRoundedRect(f, x - 0.9, y - h / 2 + 0.6, x + 0.9, y + h / 2 - 0.6, 0.8, c);
  FillRect(f, x - 1.6, y - 0.45, x + 1.6, y + 0.45, Shade(c, 0.62));
}

void Bird(RgbaImage& f) {
  // A perching bird with a long fanned tail: the suit's traditional one.
  for (int k = 0; k < 3; ++k) {
    double a = Pi * (0.62 + 0.12 * k);
    DrawLine(f, {10, 16}, {10 + 9 * std::cos(a), 16 + 9 * std::sin(a)}, 2.2, k == 1 ? Red : Green);
  }
  FillEllipse(f, 11, 13, 5.2, 4.2, Green);
  FillEllipse(f, 10, 13.5, 3.2, 2.2, Blue);
  FillCircle(f, 15, 7.5, 3.0, Red);
  FillCircle(f, 15.8, 7, 0.9, Ivory);
  FillPolygon(f, {{17.6, 6.6}, {20.4, 8.2}, {17.6, 9.0}}, Gold);
  DrawLine(f, {10, 17}, {9, 21}, 1.1, DarkRed);
  DrawLine(f, {12.5, 17}, {13, 21}, 1.1, DarkRed);
  DrawLine(f, {5, 22}, {18, 22}, 1.4, Shade(Gold, 0.7));
}

void BambooFace(RgbaImage& f, int n) {
  // A marked stick is dark blue, not red: darker than the green as well as
  // bluer, so the two stay apart for every eye, the blue-blind one too.
  struct S {
    double x, y;
    bool marked;
  };
  std::vector<S> s;
  double h = 8;
  switch (n) {
    case 1: Bird(f); return;
    case 2: s = {{11, 9, false}, {11, 19, false}}; break;
    case 3: s = {{11, 9, false}, {7, 19, false}, {15, 19, false}}; break;
    case 4: s = {{7, 9, false}, {15, 9, false}, {7, 19, false}, {15, 19, false}}; break;
    case 5: s = {{6, 9, false}, {16, 9, false}, {11, 14, true}, {6, 19, false}, {16, 19, false}}; break;
    case 6: s = {{5.5, 9, false}, {11, 9, false}, {16.5, 9, false},
                 {5.5, 19, true}, {11, 19, true}, {16.5, 19, true}}; break;
    case 7: h = 6.4;
      s = {{11, 5.8, true}, {5.5, 14, false}, {11, 14, false}, {16.5, 14, false},
           {5.5, 22, false}, {11, 22, false}, {16.5, 22, false}}; break;
    case 8: s = {{4.5, 9, false}, {8.8, 9, false}, {13.2, 9, false}, {17.5, 9, false},
                 {4.5, 19, false}, {8.8, 19, false}, {13.2, 19, false}, {17.5, 19, false}}; break;
    default: h = 6.4;
      for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) s.push_back({5.5 + 5.5 * col, 5.8 + 8.1 * row, col == 1});
      }
  }
  if (n == 8) {
    // Eight: the two middle pairs lean together into a diamond.
    for (const S& k : s) {
      bool inner = k.x > 6 && k.x < 16;
      double lean = inner ? (k.x < 11 ? 1 : -1) * (k.y < 14 ? -1 : 1) * 0.35 : 0;
      Point a{k.x - std::sin(lean) * h / 2, k.y - std::cos(lean) * h / 2};
      Point b{k.x + std::sin(lean) * h / 2, k.y + std::cos(lean) * h / 2};
      DrawLine(f, a, b, 3.2, DarkGreen);
      DrawLine(f, a, b, 1.6, Green);
      DrawLine(f, {k.x - 1.4, k.y}, {k.x + 1.4, k.y}, 0.9, DarkGreen);
    }
    return;
  }
  for (const S& k : s) Stick(f, k.x, k.y, h, k.marked ? DarkBlue : Green);
}

// The characters suit: a numeral over the suit's red mark. The numeral is
// the only thing that tells the nine apart, so it takes most of the face.
void CharacterMark(RgbaImage& f) {
  // A red seal with a meander cut into it.
  FillRoundedRect(f, 4.5, 17.5, 17.5, 26, 1.6, Red);
  DrawPolyline(f, {{7, 19.6}, {15, 19.6}, {15, 23.9}, {9.5, 23.9}, {9.5, 21.8}, {12.5, 21.8}}, 1.2, Ivory);
}

struct Fonts {
  TypeFace sans, serif;
};

// The numerals that look alike at this size are set apart: 5 light on a dark
// block, 3 in a frame, 7 and 8 in red; the rest a deep navy on the ivory,
// dark enough to stand out for every eye.
void CharacterFace(RgbaImage& f, Fonts& fonts, int n) {
  Colour ink = n == 8 || n == 7 ? Red : Navy;
  if (n == 5) {
    FillRoundedRect(f, 3, 0.8, 19, 17, 1.8, DarkBlue);
    ink = Ivory;
  } else if (n == 3) {
    StrokeRoundedRect(f, 3.2, 1.0, 18.8, 16.8, 1.6, 1.2, DarkBlue);
  }
  bool boxed = n == 5 || n == 3;
  DrawTextInkTop(f, fonts.sans, boxed ? 18 : 20, 11, boxed ? 2 : 1, std::to_string(n), ink, TextSmooth);
  CharacterMark(f);
}

// Jewels: cut stones in two colours.
void Jewel(RgbaImage& f, double x, double y, double w, double h, Colour c) {
  FillPolygon(f, {{x, y - h}, {x + w, y}, {x, y + h}, {x - w, y}}, Shade(c, 0.7));
  FillPolygon(f, {{x, y - h + 1.1}, {x + w - 1.0, y}, {x, y + h - 1.1}, {x - w + 1.0, y}}, c);
  FillPolygon(f, {{x, y - h + 1.1}, {x + w - 1.0, y}, {x, y}}, Mix(c, Ivory, 0.45));
}

void JewelsFace(RgbaImage& f, int n) {
  const Colour teal{0, 136, 146, 255}, violet{128, 40, 168, 255};
  if (n == 1) {
    Jewel(f, 11, 14, 8, 11, teal);
    FillCircle(f, 11, 14, 1.5, Ivory);
    return;
  }
  std::vector<Point> pips = PipLayout(n);
  double w = n <= 3 ? 3.6 : n <= 6 ? 3.4 : 2.9, h = n <= 3 ? 4.4 : n <= 6 ? 4.0 : 3.3;
  double x0 = n == 2 ? 11 : 5.5, x1 = n == 2 ? 11 : 16.5, y0 = 5.8, y1 = 22.2;
  for (size_t i = 0; i < pips.size(); ++i) {
    // Eight alternates its colours by row, not by column as six does: the
    // two share their columns and differ in little else.
    bool second = n == 8 ? (i / 2) % 2 : i % 2;
    Jewel(f, x0 + (x1 - x0) * pips[i].x, y0 + (y1 - y0) * pips[i].y, w, h, second ? violet : teal);
  }
}

void WindFace(RgbaImage& f, Fonts& fonts, int which) {
  static const char* letters[4] = {"E", "S", "W", "N"};
  DrawTextCentred(f, fonts.serif, 18, 11, 11, letters[which], Ink, TextSmooth);
  // A small pointer shows the direction as a compass would.
  static const double angles[4] = {0, Pi / 2, Pi, -Pi / 2};
  double a = angles[which];
  Point c{11, 22.5};
  auto at = [&](double r, double da) { return Point{c.x + r * std::cos(a + da), c.y + r * std::sin(a + da)}; };
  FillPolygon(f, {at(4.2, 0), at(3.6, 2.4), at(0.4, Pi), at(3.6, -2.4)}, Red);
}

void RedDragon(RgbaImage& f) {
  // The dragon's pearl: a red orb with a coiling body cut through it.
  FillCircle(f, 11, 14, 9, DarkRed);
  FillCircle(f, 11, 14, 7.8, Red);
  std::vector<Point> coil;
  AppendCubic(coil, {5, 10}, {9, 4}, {15, 9}, {11, 14}, 20);
  AppendCubic(coil, {11, 14}, {7, 19}, {13, 24}, {17, 18}, 20);
  DrawPolyline(f, coil, 2.0, Ivory);
  FillCircle(f, 5.4, 10, 1.5, Ivory);
}

void GreenDragon(RgbaImage& f) {
  // A sprouting emblem: three blades rising from a bowl.
  DrawPolyline(f, {{11, 22}, {11, 5}}, 2.4, Green);
  DrawPolyline(f, {{10.5, 21}, {7, 15}, {4.5, 8}}, 2.2, Green);
  DrawPolyline(f, {{11.5, 21}, {15, 15}, {17.5, 8}}, 2.2, Green);
  FillEllipse(f, 11, 22.5, 7, 2.6, DarkGreen);
}

void WhiteDragon(RgbaImage& f) {
  StrokeRoundedRect(f, 3.5, 3.5, 18.5, 24.5, 1, 1.8, Blue);
  StrokeRoundedRect(f, 7, 7, 15, 21, 0.5, 1.4, Blue);
}

void CornerNumber(RgbaImage& f, Fonts& fonts, int n, Colour c) {
  DrawTextInkTop(f, fonts.sans, 8, 4.5, 2, std::to_string(n), c, TextSmooth);
}

void Petals(RgbaImage& f, double cx, double cy, int count, double r, double pr, Colour petal, Colour middle,
            double rotation = -Pi / 2) {
  for (int k = 0; k < count; ++k) {
    double a = rotation + 2 * Pi * k / count;
    FillCircle(f, cx + r * std::cos(a), cy + r * std::sin(a), pr, petal);
  }
  FillCircle(f, cx, cy, r * 0.55, middle);
}

const Colour FlowerNumber{200, 40, 90, 255};
const Colour SeasonNumber{30, 70, 170, 255};

void FlowerFace(RgbaImage& f, Fonts& fonts, int n) {
  CornerNumber(f, fonts, n, FlowerNumber);
  switch (n) {
    case 1:  // plum: five round pink petals on a dark twig
      DrawPolyline(f, {{4, 25}, {9, 20}, {12, 17}, {19, 10}}, 1.4, {88, 56, 40, 255});
      Petals(f, 12.5, 14, 5, 3.4, 2.4, {240, 120, 160, 255}, {250, 220, 90, 255});
      FillCircle(f, 17.5, 21.5, 1.8, {240, 120, 160, 255});
      break;
    case 2:  // orchid: violet petals over long leaves
      DrawPolyline(f, {{11, 25}, {6, 18}, {4, 12}}, 1.3, Green);
      DrawPolyline(f, {{11, 25}, {16, 19}, {19, 16}}, 1.3, Green);
      for (int k = 0; k < 3; ++k) {
        double a = -Pi / 2 + (k - 1) * 1.05;
        FillEllipse(f, 12 + 3.6 * std::cos(a), 12 + 3.6 * std::sin(a), 2.1, 2.1, {150, 60, 200, 255});
      }
      FillEllipse(f, 12, 15.5, 3.0, 2.0, {110, 30, 160, 255});
      FillCircle(f, 12, 12.5, 1.2, {250, 230, 120, 255});
      break;
    case 3:  // chrysanthemum: a golden pompom of narrow petals
      DrawLine(f, {12, 18}, {12, 25.5}, 1.4, Green);
      FillEllipse(f, 15.5, 22, 2.8, 1.3, Green);
      for (int k = 0; k < 16; ++k) {
        double a = 2 * Pi * k / 16;
        DrawLine(f, {12, 12.5}, {12 + 6.2 * std::cos(a), 12.5 + 6.2 * std::sin(a)}, 1.5,
                 k % 2 ? Colour{236, 168, 20, 255} : Colour{250, 206, 40, 255});
      }
      FillCircle(f, 12, 12.5, 2.2, {170, 96, 20, 255});
      break;
    default:  // peony: layered deep red bloom with leaves
      FillEllipse(f, 6, 21, 3.6, 2.0, Green);
      FillEllipse(f, 18, 21, 3.6, 2.0, Green);
      FillCircle(f, 12, 15, 7.0, {176, 20, 44, 255});
      Petals(f, 12, 15, 6, 4.4, 2.8, {222, 50, 70, 255}, {250, 120, 130, 255}, 0);
      FillCircle(f, 12, 15, 1.4, {250, 220, 90, 255});
  }
}

void SeasonFace(RgbaImage& f, Fonts& fonts, int n) {
  CornerNumber(f, fonts, n, SeasonNumber);
  switch (n) {
    case 1:  // spring: a green sprout in fresh soil
      FillEllipse(f, 12, 23.5, 7, 2.2, {120, 80, 40, 255});
      DrawPolyline(f, {{12, 23}, {12, 12}}, 1.6, DarkGreen);
      FillPolygon(f, {{12, 15}, {5, 11}, {6, 7}, {10, 9}}, {60, 170, 60, 255});
      FillPolygon(f, {{12, 13}, {19, 8}, {18.5, 4}, {14, 7}}, {100, 196, 60, 255});
      break;
    case 2: {  // summer: a blazing sun
      for (int k = 0; k < 12; ++k) {
        double a = 2 * Pi * k / 12;
        Point c{12, 15};
        FillPolygon(f, {{c.x + 9 * std::cos(a), c.y + 9 * std::sin(a)},
                        {c.x + 5 * std::cos(a + 0.28), c.y + 5 * std::sin(a + 0.28)},
                        {c.x + 5 * std::cos(a - 0.28), c.y + 5 * std::sin(a - 0.28)}},
                    {244, 120, 20, 255});
      }
      FillCircle(f, 12, 15, 5.4, RadialGradient({11, 14}, 6, {255, 236, 80, 255}, {240, 150, 20, 255}));
      break;
    }
    case 3: {  // autumn: a falling leaf turned orange
      std::vector<Point> leaf;
      AppendCubic(leaf, {0, -9}, {6.5, -4}, {6.5, 4}, {0, 9});
      AppendCubic(leaf, {0, 9}, {-6.5, 4}, {-6.5, -4}, {0, -9});
      FillPolygon(f, Transformed(leaf, 1.0, 0.6, {12.5, 14.5}), {222, 96, 24, 255});
      const Colour vein{140, 54, 16, 255};
      std::vector<Point> rib = Transformed({{0, -8}, {0, 11}}, 1.0, 0.6, {12.5, 14.5});
      DrawLine(f, rib[0], rib[1], 1.1, vein);
      for (int k = -1; k <= 1; ++k) {
        std::vector<Point> v = Transformed({{0, k * 3.5 + 1}, {-4, k * 3.5 - 2}, {4, k * 3.5 - 2}}, 1.0, 0.6,
                                           {12.5, 14.5});
        DrawLine(f, v[0], v[1], 0.8, vein);
        DrawLine(f, v[0], v[2], 0.8, vein);
      }
      break;
    }
    default:  // winter: a blue snowflake
      for (int k = 0; k < 6; ++k) {
        double a = Pi / 2 + Pi * k / 3;
        Point c{12, 15}, e{12 + 8.5 * std::cos(a), 15 + 8.5 * std::sin(a)};
        DrawLine(f, c, e, 1.5, {40, 110, 210, 255});
        Point m{12 + 5.2 * std::cos(a), 15 + 5.2 * std::sin(a)};
        DrawLine(f, m, {m.x + 2.6 * std::cos(a + 0.9), m.y + 2.6 * std::sin(a + 0.9)}, 1.1, {40, 110, 210, 255});
        DrawLine(f, m, {m.x + 2.6 * std::cos(a - 0.9), m.y + 2.6 * std::sin(a - 0.9)}, 1.1, {40, 110, 210, 255});
      }
      FillCircle(f, 12, 15, 1.8, {20, 60, 150, 255});
  }
}

// The emblems: further single faces in the same style, each a pictogram of
// its own colour.
void Emblem(RgbaImage& f, int which) {
  switch (which) {
    case 0: {  // crescent moon
      Path p;
      AddCircle(p, 11, 14, 8.5);
      AddCircle(p, 14.5, 11.5, 7.2, true);
      FillPath(f, p, {226, 170, 30, 255});
      FillCircle(f, 16, 19, 1.1, {226, 170, 30, 255});
      break;
    }
    case 1:  // star
      FillPolygon(f, Star(11, 14.5, 9.2, 3.8, 5, -Pi / 2), Red);
      FillPolygon(f, Star(11, 14.5, 4.5, 1.9, 5, -Pi / 2), {250, 196, 60, 255});
      break;
    case 2:  // mountain with a snow cap
      FillPolygon(f, {{2, 24}, {9, 6}, {20, 24}}, {84, 96, 120, 255});
      FillPolygon(f, {{9, 24}, {15, 13}, {20, 24}}, {60, 120, 80, 255});
      FillPolygon(f, {{6.3, 13}, {9, 6}, {11.8, 13}, {9, 11.5}}, Colour{255, 255, 255, 255});
      break;
    case 3:  // waves
      for (int row = 0; row < 3; ++row) {
        double y = 8 + 7 * row;
        std::vector<Point> wave;
        for (int i = 0; i <= 24; ++i) {
          double x = 2 + 18.0 * i / 24;
          wave.push_back({x, y + 2.2 * std::sin((x - 2) / 18 * 2 * Pi * 1.5)});
        }
        DrawPolyline(f, wave, 2.2, row == 1 ? Colour{20, 150, 200, 255} : Blue);
      }
      break;
    case 4: {  // flame
      std::vector<Point> outer, inner;
      AppendCubic(outer, {11, 3}, {20, 12}, {20, 25}, {11, 25});
      AppendCubic(outer, {11, 25}, {2, 25}, {2, 14}, {11, 3});
      FillPolygon(f, outer, {226, 60, 20, 255});
      AppendCubic(inner, {11, 11}, {16, 17}, {16, 24}, {11, 24});
      AppendCubic(inner, {11, 24}, {6, 24}, {6, 18}, {11, 11});
      FillPolygon(f, inner, {252, 196, 40, 255});
      break;
    }
    case 5:  // pine tree
      FillRect(f, 9.8, 21, 12.2, 25.5, {110, 70, 40, 255});
      FillPolygon(f, {{11, 3}, {16, 10}, {6, 10}}, DarkGreen);
      FillPolygon(f, {{11, 7}, {18, 16}, {4, 16}}, DarkGreen);
      FillPolygon(f, {{11, 11}, {19.5, 22}, {2.5, 22}}, DarkGreen);
      break;
    case 6: {  // koi fish, swimming left
      const Colour koi{238, 112, 28, 255};
      FillPolygon(f, {{15, 14}, {21, 8.5}, {19.5, 14}, {21, 19.5}}, koi);
      FillEllipse(f, 10, 14, 8, 5.2, koi);
      FillEllipse(f, 11.5, 12.5, 3.2, 2.2, Colour{255, 255, 255, 255});
      FillPolygon(f, {{9, 9.5}, {13, 6}, {14, 10}}, koi);
      FillCircle(f, 5.2, 13, 1.2, Ink);
      DrawLine(f, {2.6, 16}, {5, 16.4}, 0.8, DarkRed);
      break;
    }
    case 7:  // red lantern
      DrawLine(f, {11, 2.5}, {11, 6}, 1.0, Ink);
      FillRect(f, 8, 5, 14, 7, Gold);
      FillEllipse(f, 11, 14, 7.5, 7.5, Red);
      for (int k = -1; k <= 1; ++k) DrawLine(f, {11 + k * 3.6, 7.6}, {11 + k * 3.6, 20.4}, 0.8, DarkRed);
      FillRect(f, 8, 21, 14, 23, Gold);
      DrawLine(f, {11, 23}, {11, 26}, 1.4, Gold);
      break;
    case 8:  // folding fan
      for (int k = 0; k < 7; ++k) {
        double a0 = Pi + Pi * k / 7, a1 = Pi + Pi * (k + 1) / 7;
        Point c{11, 21};
        FillPolygon(f, {c, {c.x + 10 * std::cos(a0), c.y + 10 * std::sin(a0)},
                        {c.x + 10 * std::cos(a1), c.y + 10 * std::sin(a1)}},
                    k % 2 ? Colour{60, 140, 210, 255} : Colour{230, 80, 120, 255});
      }
      FillCircle(f, 11, 21, 1.8, Ink);
      DrawLine(f, {11, 21}, {11, 25.5}, 1.4, Ink);
      break;
    case 9:  // coin with a square hole
      FillCircle(f, 11, 14, 8.8, {170, 116, 30, 255});
      FillCircle(f, 11, 14, 7.4, {222, 170, 60, 255});
      FillRect(f, 8.4, 11.4, 13.6, 16.6, {170, 116, 30, 255});
      FillRect(f, 9.4, 12.4, 12.6, 15.6, Ivory);
      break;
    case 10: {  // the two halves in balance
      const Colour white{255, 255, 255, 255};
      FillCircle(f, 11, 14, 8.8, Ink);
      FillCircle(f, 11, 14, 8.0, white);
      std::vector<Point> half;
      for (int i = 0; i <= 32; ++i) {
        double a = -Pi / 2 + Pi * i / 32;
        half.push_back({11 + 8.0 * std::cos(a), 14 + 8.0 * std::sin(a)});
      }
      FillPolygon(f, half, Ink);
      FillCircle(f, 11, 18, 4.0, Ink);
      FillCircle(f, 11, 10, 4.0, white);
      FillCircle(f, 11, 18, 1.3, white);
      FillCircle(f, 11, 10, 1.3, Ink);
      break;
    }
    default:  // cloud
      FillCircle(f, 7, 16, 4.2, {90, 150, 220, 255});
      FillCircle(f, 12, 12.5, 5.4, {90, 150, 220, 255});
      FillCircle(f, 16, 16.5, 3.8, {90, 150, 220, 255});
      FillRoundedRect(f, 3, 16, 20, 20.5, 2.2, {90, 150, 220, 255});
      FillCircle(f, 11, 12, 3.0, {200, 226, 250, 255});
      DrawLine(f, {6, 23.5}, {16, 23.5}, 1.4, {90, 150, 220, 255});
  }
}

}  // namespace

bool MakeMahjonggSheet(RgbaImage& sheet, std::string& error) {
  Fonts fonts;
  if (!OpenDejaVu(fonts.sans, "DejaVuSans-Bold.ttf", error) ||
      !OpenDejaVu(fonts.serif, "DejaVuSerif-Bold.ttf", error)) {
    CloseFont(fonts.sans);
    return false;
  }
  std::vector<FaceArt> faces;
  for (int n = 1; n <= 9; ++n) faces.push_back([n](RgbaImage& f) { DotsFace(f, n); });
  for (int n = 1; n <= 9; ++n) faces.push_back([n](RgbaImage& f) { BambooFace(f, n); });
  for (int n = 1; n <= 9; ++n) faces.push_back([n, &fonts](RgbaImage& f) { CharacterFace(f, fonts, n); });
  for (int n = 1; n <= 9; ++n) faces.push_back([n](RgbaImage& f) { JewelsFace(f, n); });
  for (int w = 0; w < 4; ++w) faces.push_back([w, &fonts](RgbaImage& f) { WindFace(f, fonts, w); });
  faces.push_back(RedDragon);
  faces.push_back(GreenDragon);
  faces.push_back(WhiteDragon);
  faces.push_back([](RgbaImage& f) { Emblem(f, 0); });
  faces.push_back([](RgbaImage& f) { Emblem(f, 1); });
  for (int n = 1; n <= 4; ++n) faces.push_back([n, &fonts](RgbaImage& f) { FlowerFace(f, fonts, n); });
  for (int n = 1; n <= 4; ++n) faces.push_back([n, &fonts](RgbaImage& f) { SeasonFace(f, fonts, n); });
  for (int e = 2; e < 12; ++e) faces.push_back([e](RgbaImage& f) { Emblem(f, e); });
  sheet = LayOutFaces(faces, 9, 7);
  CloseFont(fonts.sans);
  CloseFont(fonts.serif);
  return true;
}

namespace {
bool Run(const std::string& outDir, std::string& error) {
  RgbaImage sheet;
  return MakeMahjonggSheet(sheet, error) && WriteTileSheet(outDir, "mahjongg.qpf", sheet, error);
}
Generator generator{"mahjongg", "mahjongg.qpf  tile set \"Classic Mahjongg\"", Run};
}  // namespace
