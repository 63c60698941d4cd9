// "data/tileimages24.qpf": the game's own "Vemra Special!" set, 9 x 7 bright,
// simple pictures: fruit, animals, weather and things, symbols and shapes.
// Every picture differs from the others in shape and colour together, so a
// face is told at a glance on the board and on the dimmed tile wall.
#include <cmath>
#include <iterator>

#include "tools/generate/generator.h"
#include "tools/generate/tiles_common.h"
#include "tools/generate/tiles_sets.h"

namespace {

// Draws the 63 faces of one tile set in code and lays them out as a 9 x 7 sheet. Each picture is a
// small function that paints flat shapes onto its own face image, back to front, so what is
// painted later covers what came before. The table of these functions is copied into a list of
// face callbacks, which LayOutFaces turns into the sheet. MakeSpecialSheet stops there and leaves
// the sheet in memory, while the generator entry at the end also writes it to disk. Coordinates
// are in face units with y growing downwards, and many pictures are centred on (11, 14).
constexpr double Pi = 3.14159265358979323846;

// This palette is shared by the pictures, so changing one entry recolours each face that uses it.
// Shades needed in a single picture are written there instead. The fourth value, 255, is full
// opacity, and the back-to-front painting relies on it to hide what lies beneath.
const Colour Black{26, 26, 34, 255};
const Colour White{255, 255, 255, 255};
const Colour Red{222, 32, 40, 255};
const Colour Orange{246, 128, 20, 255};
const Colour Yellow{250, 208, 30, 255};
const Colour Lime{130, 200, 40, 255};
const Colour Green{36, 150, 56, 255};
const Colour DarkGreen{20, 96, 40, 255};
const Colour Teal{0, 160, 160, 255};
const Colour Sky{70, 160, 240, 255};
const Colour Blue{36, 80, 210, 255};
const Colour Purple{130, 50, 190, 255};
const Colour Pink{246, 110, 170, 255};
const Colour Brown{140, 84, 40, 255};
const Colour Grey{128, 132, 144, 255};

// Fills first and strokes second, so that the fill can't cover the inner part of the line.
void Outline(RgbaImage& f, const std::vector<Point>& shape, Colour fill, Colour line, double width = 1.0) {
  FillPolygon(f, shape, fill);
  StrokePolygon(f, shape, width, line);
}

// The outline is a larger disc with a smaller one painted on top, not a stroked ring. The line
// straddles r: an owl's eye with r 2.8 and width 1 gets discs of 3.3 and 2.3. The width must stay
// below 2r, or no inner disc is left.
void Disc(RgbaImage& f, double x, double y, double r, Colour fill, Colour line, double width = 1.0) {
  FillCircle(f, x, y, r + width / 2, line);
  FillCircle(f, x, y, r - width / 2, fill);
}

// Four curves run from the bottom tip (0, 1) up the left side to the notch (0, -0.55) and back
// down the mirrored right side, each starting where the last ended. The shape is about one unit in
// size before s scales it. The heart face, with s 8.6 at height 14.5, has its tip at 23.1 and its
// notch at about 9.8.
std::vector<Point> HeartShape(double cx, double cy, double s) {
  std::vector<Point> heart;
  AppendCubic(heart, {0, 1.0}, {-0.9, 0.25}, {-1.15, -0.45}, {-0.9, -0.8}, 10);
  AppendCubic(heart, {-0.9, -0.8}, {-0.6, -1.15}, {-0.1, -1.0}, {0, -0.55}, 10);
  AppendCubic(heart, {0, -0.55}, {0.1, -1.0}, {0.6, -1.15}, {0.9, -0.8}, 10);
  AppendCubic(heart, {0.9, -0.8}, {1.15, -0.45}, {0.9, 0.25}, {0, 1.0}, 10);
  return Transformed(heart, s, 0, {cx, cy});
}

// The leaf is built along the x axis from its stalk end (0, 0) to its tip (1, 0), so "at" is the
// point where it is attached and the angle turns it about that point. With y growing downwards, a
// negative angle lifts the tip. Its greatest width is 0.45 of the length, so a leaf of length 6 is
// 2.7 wide.
void Leaf(RgbaImage& f, Point at, double length, double angle, Colour c) {
  std::vector<Point> leaf;
  AppendCubic(leaf, {0, 0}, {0.35, -0.3}, {0.75, -0.3}, {1, 0}, 8);
  AppendCubic(leaf, {1, 0}, {0.75, 0.3}, {0.35, 0.3}, {0, 0}, 8);
  FillPolygon(f, Transformed(leaf, length, angle, at), c);
}

using Art = void (*)(RgbaImage&);

// The lambdas capture nothing, which is what lets them convert to plain function pointers. The
// order here is the order in which faces are handed to LayOutFaces, so inserting or swapping
// entries changes the position of pictures on the sheet. The number of entries is checked at
// compile time in MakeSpecialSheet.
const Art Pictures[] = {
    // Fruit and food.
    [](RgbaImage& f) {  // apple
      // Two equal circles 5 apart leave a dip where they cross. At x 11 the upper crossing is at
      // 15.5 - 6 = 9.5, which is exactly where the stem starts.
      FillCircle(f, 8.5, 15.5, 6.5, Red);
      FillCircle(f, 13.5, 15.5, 6.5, Red);
      FillCircle(f, 8, 13, 1.8, {250, 140, 140, 255});
      DrawLine(f, {11, 9.5}, {12, 5}, 1.3, Brown);
      Leaf(f, {12, 6.5}, 6, -0.4, Green);
    },
    [](RgbaImage& f) {  // cherries
      // The stalks come before the fruit, so their lower ends vanish behind the cherries. Both end
      // at (13, 4), where the leaf is attached too.
      DrawPolyline(f, {{6.5, 18}, {10, 10}, {13, 4}}, 1.1, DarkGreen);
      DrawPolyline(f, {{15.5, 20}, {14.5, 10}, {13, 4}}, 1.1, DarkGreen);
      Leaf(f, {13, 4}, 6, 0.3, Green);
      FillCircle(f, 6.5, 20, 4.2, {196, 16, 48, 255});
      FillCircle(f, 15.5, 21, 4.2, {196, 16, 48, 255});
      FillCircle(f, 5.2, 18.7, 1.1, White);
      FillCircle(f, 14.2, 19.7, 1.1, White);
    },
    [](RgbaImage& f) {  // banana
      std::vector<Point> outer, inner;
      for (int i = 0; i <= 24; ++i) {
        // The crescent lies between two arcs about (2, 4). Its thickness swells from 0.6 at the
        // ends to 6 in the middle, where the sine is 1, so the inner radius there is 16.5 - 6 =
        // 10.5.
        double t = i / 24.0, a = Pi * (0.08 + 0.5 * t);
        double r = 16.5, thick = 0.6 + 5.4 * std::sin(Pi * t);
        outer.push_back({2 + r * std::cos(a), 4 + r * std::sin(a)});
        // Inserting at the front stores the inner edge backwards. Appended to the outer edge, it
        // then leads back to the start as one closed outline; in forward order the outline would
        // cross itself.
        inner.insert(inner.begin(), {2 + (r - thick) * std::cos(a), 4 + (r - thick) * std::sin(a)});
      }
      outer.insert(outer.end(), inner.begin(), inner.end());
      Outline(f, outer, Yellow, {214, 160, 20, 255}, 0.8);
      DrawLine(f, {18.3, 5.4}, {19.5, 3}, 1.6, Brown);
      FillCircle(f, 3, 20.5, 1.0, Brown);
    },
    [](RgbaImage& f) {  // grapes
      const double pos[][2] = {{7, 10}, {11, 10}, {15, 10}, {9, 14}, {13, 14}, {7, 18}, {11, 18}, {15, 18},
                               {9, 22}, {13, 22}, {11, 26}};
      for (int i = 0; i < 10; ++i) Disc(f, pos[i][0], pos[i][1] + 0.5, 2.4, Purple, {80, 20, 120, 255}, 0.8);
      DrawLine(f, {11, 8}, {12, 3}, 1.2, Brown);
      Leaf(f, {12, 5}, 6.5, -0.2, Green);
    },
    [](RgbaImage& f) {  // pear
      FillCircle(f, 11, 19, 6.5, Lime);
      FillEllipse(f, 11, 11.5, 3.8, 5, Lime);
      FillCircle(f, 9, 18, 1.6, {200, 236, 120, 255});
      DrawLine(f, {11, 7}, {12.5, 3}, 1.3, Brown);
    },
    [](RgbaImage& f) {  // strawberry
      std::vector<Point> berry;
      // The two halves mirror each other about x 11, from the tip up to the crown and down again.
      // The green star is painted last, over the place where they meet at the top.
      AppendCubic(berry, {11, 25.5}, {3, 19}, {2, 9}, {11, 9}, 12);
      AppendCubic(berry, {11, 9}, {20, 9}, {19, 19}, {11, 25.5}, 12);
      FillPolygon(f, berry, Red);
      for (int i = 0; i < 7; ++i) {
        const double s[][2] = {{7.5, 13}, {11, 12.5}, {14.5, 13}, {9, 17}, {13, 17}, {11, 21}, {6.5, 16.5}};
        FillCircle(f, s[i][0], s[i][1], 0.65, {255, 230, 120, 255});
      }
      FillPolygon(f, Star(11, 8.5, 5, 2, 5, Pi / 2), Green);
    },
    [](RgbaImage& f) {  // orange
      FillCircle(f, 11, 16, 7.5, Orange);
      FillCircle(f, 8.5, 13.5, 1.8, {255, 190, 120, 255});
      FillCircle(f, 11, 8.8, 1, Brown);
      Leaf(f, {11.5, 8.6}, 6.5, -0.5, Green);
    },
    [](RgbaImage& f) {  // watermelon slice
      std::vector<Point> rind, flesh;
      for (int i = 0; i <= 24; ++i) {
        // Angles from 0 to Pi give the lower half of a circle, because y grows downwards. Closing
        // the polygon makes the flat cut edge at y 10. The two radii, 9.5 and 7.8, leave a rind
        // 1.7 thick.
        double a = Pi * i / 24;
        rind.push_back({11 + 9.5 * std::cos(a), 10 + 9.5 * std::sin(a)});
        flesh.push_back({11 + 7.8 * std::cos(a), 10 + 7.8 * std::sin(a)});
      }
      FillPolygon(f, rind, Green);
      FillPolygon(f, flesh, {236, 56, 70, 255});
      // The term k % 2 drops every second seed by 2, which gives a zigzag between 12.5 and 14.5.
      for (int k = 0; k < 5; ++k) FillEllipse(f, 6 + 2.5 * k, 12.5 + (k % 2) * 2, 0.7, 1.1, Black);
    },
    [](RgbaImage& f) {  // pineapple
      // An angle of -Pi / 2 points straight up, and the five leaves fan out from it in steps of
      // 0.35 radians, up to 0.7 on either side.
      for (int k = -2; k <= 2; ++k) Leaf(f, {11, 11}, 7, -Pi / 2 + k * 0.35, Green);
      // A darker gold than the pear's lime, which it would match in lightness.
      FillEllipse(f, 11, 18.5, 5.5, 7, {196, 128, 24, 255});
      // Each pass adds one line of either slant, so together they form a lattice. The left ends of
      // the falling lines are at 10.5, 14, 17.5 and 21.
      for (int k = -1; k <= 2; ++k) {
        DrawLine(f, {5.5, 14 + 3.5 * k}, {16.5, 19 + 3.5 * k}, 0.8, {120, 70, 10, 255});
        DrawLine(f, {16.5, 14 + 3.5 * k}, {5.5, 19 + 3.5 * k}, 0.8, {120, 70, 10, 255});
      }
    },
    [](RgbaImage& f) {  // carrot
      FillPolygon(f, {{6, 9}, {16, 9}, {11, 26}}, Orange);
      FillRoundedRect(f, 6, 8, 16, 11, 1.5, Orange);
      // The marks shorten and shift right as the root tapers: 8 to 11, then 9 to 11.6, then 10 to
      // 12.2. At y 21 the root spans about 9.5 to 12.5, so the last mark still fits.
      for (int k = 0; k < 3; ++k) DrawLine(f, {8.0 + k, 13.0 + 4 * k}, {11 + k * 0.6, 13.0 + 4 * k}, 0.8, Brown);
      for (int k = -1; k <= 1; ++k) Leaf(f, {11, 8.5}, 6.5, -Pi / 2 + k * 0.5, Green);
    },
    [](RgbaImage& f) {  // mushroom
      FillRoundedRect(f, 8, 14, 14, 25, 2, {250, 236, 210, 255});
      StrokeRoundedRect(f, 8, 14, 14, 25, 2, 0.8, Brown);
      std::vector<Point> cap;
      for (int i = 0; i <= 24; ++i) {
        // Angles from Pi to 2 Pi give the upper half of the ellipse, with its flat side at y 15.
        // The stalk starts at 14, so the cap, painted later, hides its top edge.
        double a = Pi + Pi * i / 24;
        cap.push_back({11 + 9.5 * std::cos(a), 15 + 9 * std::sin(a)});
      }
      FillPolygon(f, cap, Red);
      FillCircle(f, 7, 11, 1.6, White);
      FillCircle(f, 12.5, 8.5, 1.8, White);
      FillCircle(f, 16, 12, 1.4, White);
    },
    [](RgbaImage& f) {  // ice cream cone
      FillPolygon(f, {{5.5, 13}, {16.5, 13}, {11, 26}}, {214, 160, 90, 255});
      DrawLine(f, {7.5, 15}, {13, 22}, 0.7, Brown);
      DrawLine(f, {14.5, 15}, {9, 22}, 0.7, Brown);
      FillCircle(f, 11, 10, 5.6, Pink);
      FillCircle(f, 7, 13, 2.4, Pink);
      FillCircle(f, 15, 13, 2.4, Pink);
      FillCircle(f, 11, 4.2, 1.6, Red);
    },
    // Animals.
    [](RgbaImage& f) {  // cat
      const Colour fur{240, 150, 40, 255};
      FillPolygon(f, {{3.5, 5}, {9, 10}, {4, 13}}, fur);
      FillPolygon(f, {{18.5, 5}, {13, 10}, {18, 13}}, fur);
      FillEllipse(f, 11, 15.5, 8, 7, fur);
      // A tabby's dark stripes and a pale muzzle: an orange cat and a pink
      // pig share a round head, and to eyes that do not see blue their
      // colours run together.
      const Colour stripe{150, 70, 16, 255};
      // The outer stripes start 0.5 lower than the middle one, at 9.4 instead of 8.9, to follow
      // the curve of the head. They also lean inwards, from 2.6 off centre to 2.2.
      for (int s = -1; s <= 1; ++s)
        DrawLine(f, {11.0 + s * 2.6, 8.9 + std::abs(s) * 0.5}, {11.0 + s * 2.2, 12.0}, 1.1, stripe);
      FillEllipse(f, 11, 18.6, 4.2, 2.6, {255, 246, 228, 255});
      FillCircle(f, 8, 14, 1.4, Black);
      FillCircle(f, 14, 14, 1.4, Black);
      FillPolygon(f, {{9.8, 17}, {12.2, 17}, {11, 18.4}}, Pink);
      // Stepping by 2 visits only -1 and 1, one pass for each cheek. The whiskers run from 3 to 9
      // off centre, so their outer ends are at x 2 and x 20.
      for (int s = -1; s <= 1; s += 2) {
        DrawLine(f, {11.0 + s * 3, 18.5}, {11.0 + s * 9, 17.5}, 0.6, Black);
        DrawLine(f, {11.0 + s * 3, 19.5}, {11.0 + s * 9, 20.5}, 0.6, Black);
      }
    },
    [](RgbaImage& f) {  // fish
      // The tail reaches in to x 14 while the body extends to 17.5, so it has to be painted first
      // for the body to hide the join.
      FillPolygon(f, {{14, 14}, {21, 8}, {21, 20}}, Sky);
      FillEllipse(f, 9.5, 14, 8, 5.5, Blue);
      FillCircle(f, 5.5, 12.8, 1.6, White);
      FillCircle(f, 5.2, 12.8, 0.8, Black);
      DrawLine(f, {10, 10}, {10, 18}, 0.8, Sky);
    },
    [](RgbaImage& f) {  // chick
      FillCircle(f, 11, 17.5, 7, Yellow);
      FillCircle(f, 11, 9.5, 4.8, Yellow);
      FillCircle(f, 12.5, 8.5, 1, Black);
      FillPolygon(f, {{15, 9}, {19, 10.2}, {15, 11.4}}, Orange);
      Leaf(f, {6, 17}, 6, 0.5, {230, 170, 20, 255});
      DrawLine(f, {9, 24.5}, {8, 26.5}, 1, Orange);
      DrawLine(f, {13, 24.5}, {14, 26.5}, 1, Orange);
    },
    [](RgbaImage& f) {  // snail
      FillRoundedRect(f, 2, 20, 20, 24, 2, {150, 200, 110, 255});
      DrawLine(f, {4, 20}, {2.5, 14}, 0.9, {110, 160, 80, 255});
      DrawLine(f, {5.5, 20}, {5.5, 14}, 0.9, {110, 160, 80, 255});
      FillCircle(f, 12.5, 14, 7, {220, 120, 160, 255});
      std::vector<Point> spiral;
      for (int i = 0; i <= 40; ++i) {
        // The angle runs to 12.8 radians, just over two turns. The radius grows from 0.4 to about
        // 5, which keeps the line inside the shell of radius 7.
        double a = i * 0.32;
        double r = 0.4 + 0.15 * a * 2.4;
        spiral.push_back({12.5 + r * std::cos(a), 14 + r * std::sin(a)});
      }
      DrawPolyline(f, spiral, 1.1, {140, 50, 90, 255});
    },
    [](RgbaImage& f) {  // ladybird
      // The head comes before the body, which covers its lower part and leaves a black cap
      // showing.
      FillCircle(f, 11, 7.5, 3.5, Black);
      FillCircle(f, 11, 16, 8, Red);
      DrawLine(f, {11, 8}, {11, 24}, 1.1, Black);
      const double spots[][2] = {{7, 13}, {15, 13}, {6.5, 18.5}, {15.5, 18.5}, {9, 22}, {13, 22}};
      for (const auto& s : spots) FillCircle(f, s[0], s[1], 1.6, Black);
    },
    [](RgbaImage& f) {  // butterfly
      const Colour wing{220, 40, 200, 255};
      FillEllipse(f, 6, 10, 4.8, 5.4, wing);
      FillEllipse(f, 16, 10, 4.8, 5.4, wing);
      FillEllipse(f, 7, 19.5, 3.8, 4.2, {250, 150, 40, 255});
      FillEllipse(f, 15, 19.5, 3.8, 4.2, {250, 150, 40, 255});
      FillCircle(f, 6, 10, 1.6, Yellow);
      FillCircle(f, 16, 10, 1.6, Yellow);
      FillRoundedRect(f, 10, 6, 12, 24, 1, Black);
      DrawLine(f, {10.5, 6}, {8, 2.5}, 0.7, Black);
      DrawLine(f, {11.5, 6}, {14, 2.5}, 0.7, Black);
    },
    [](RgbaImage& f) {  // mouse
      FillCircle(f, 5.5, 9, 4, Grey);
      FillCircle(f, 16.5, 9, 4, Grey);
      FillCircle(f, 5.5, 9, 2.4, Pink);
      FillCircle(f, 16.5, 9, 2.4, Pink);
      FillEllipse(f, 11, 16.5, 6.5, 7, {170, 172, 184, 255});
      FillCircle(f, 8.5, 15, 1.1, Black);
      FillCircle(f, 13.5, 15, 1.1, Black);
      FillCircle(f, 11, 20.5, 1.3, Pink);
    },
    [](RgbaImage& f) {  // owl
      FillEllipse(f, 11, 15.5, 8, 10, Brown);
      FillPolygon(f, {{3.5, 4}, {8, 8}, {4, 10}}, Brown);
      FillPolygon(f, {{18.5, 4}, {14, 8}, {18, 10}}, Brown);
      FillEllipse(f, 11, 19, 5, 5.5, {214, 170, 110, 255});
      Disc(f, 7.5, 11, 2.8, White, {240, 180, 40, 255}, 1.0);
      Disc(f, 14.5, 11, 2.8, White, {240, 180, 40, 255}, 1.0);
      FillCircle(f, 7.5, 11, 1.2, Black);
      FillCircle(f, 14.5, 11, 1.2, Black);
      FillPolygon(f, {{9.8, 13.5}, {12.2, 13.5}, {11, 16}}, Orange);
    },
    [](RgbaImage& f) {  // frog
      // The outlined eye bulges go under the head, which hides the lower part of their dark rims.
      // The pupils follow after the head so that they stay whole.
      Disc(f, 6, 8.5, 3.4, Lime, DarkGreen, 0.9);
      Disc(f, 16, 8.5, 3.4, Lime, DarkGreen, 0.9);
      FillEllipse(f, 11, 16.5, 9, 7, Lime);
      FillCircle(f, 6, 8.5, 1.5, Black);
      FillCircle(f, 16, 8.5, 1.5, Black);
      Path mouth;
      // An arc from 0.5 to Pi - 0.5 passes through Pi / 2, which is downwards here, so the mouth
      // smiles. Its lowest point is at 14 + 5.5 = 19.5, and its ends are at about 16.6.
      AddArc(mouth, 11, 14, 5.5, 0.5, Pi - 0.5, 1.1);
      FillPath(f, mouth, DarkGreen);
      FillCircle(f, 5, 17.5, 1.4, Pink);
      FillCircle(f, 17, 17.5, 1.4, Pink);
    },
    [](RgbaImage& f) {  // pig
      const Colour skin{248, 160, 180, 255};
      FillPolygon(f, {{3.5, 6}, {9, 8.5}, {4.5, 12}}, {226, 120, 150, 255});
      FillPolygon(f, {{18.5, 6}, {13, 8.5}, {17.5, 12}}, {226, 120, 150, 255});
      FillCircle(f, 11, 15.5, 8, skin);
      FillEllipse(f, 11, 18, 4, 3, {226, 110, 140, 255});
      FillEllipse(f, 9.5, 18, 0.8, 1.2, {140, 40, 70, 255});
      FillEllipse(f, 12.5, 18, 0.8, 1.2, {140, 40, 70, 255});
      FillCircle(f, 7.5, 13, 1.1, Black);
      FillCircle(f, 14.5, 13, 1.1, Black);
    },
    [](RgbaImage& f) {  // bee
      FillEllipse(f, 7.5, 9, 3.6, 4.6, {200, 230, 250, 255});
      FillEllipse(f, 14.5, 9, 3.6, 4.6, {200, 230, 250, 255});
      StrokeEllipse(f, 7.5, 9, 3.6, 4.6, 0.7, Sky);
      StrokeEllipse(f, 14.5, 9, 3.6, 4.6, 0.7, Sky);
      FillEllipse(f, 11, 17, 6, 7.5, Yellow);
      for (int k = 0; k < 3; ++k) {
        // Each stripe is fitted to the body by taking the ellipse's half width at the stripe's
        // middle, less 0.3. For y 14.1, 17.7 and 21.3 this gives about 5.2, 5.7 and 4.6. The value
        // of y must stay within 7.5 of 17, or the square root gets a negative argument.
        double y = 14.1 + 3.6 * k, half = 6 * std::sqrt(1 - std::pow((y - 17) / 7.5, 2)) - 0.3;
        FillRect(f, 11 - half, y - 0.9, 11 + half, y + 0.9, Black);
      }
      FillPolygon(f, {{10, 24}, {12, 24}, {11, 26.5}}, Black);
    },
    [](RgbaImage& f) {  // turtle
      FillCircle(f, 18.5, 16, 2.8, {120, 180, 80, 255});
      FillCircle(f, 5, 22, 1.8, {120, 180, 80, 255});
      FillCircle(f, 15.5, 22, 1.8, {120, 180, 80, 255});
      FillCircle(f, 19.2, 15.3, 0.7, Black);
      std::vector<Point> shell;
      for (int i = 0; i <= 24; ++i) {
        double a = Pi + Pi * i / 24;
        shell.push_back({10 + 7.5 * std::cos(a), 20 + 9 * std::sin(a)});
      }
      FillPolygon(f, shell, DarkGreen);
      FillPolygon(f, RegularPolygon(10, 15, 3, 6, 0), Green);
      // This line covers both the flat base of the shell at y 20 and the tops of the feet at 20.2,
      // so the parts read as joined.
      DrawLine(f, {2.5, 20.5}, {17.5, 20.5}, 1.4, {90, 60, 30, 255});
    },
    [](RgbaImage& f) {  // rabbit
      const Colour line{110, 100, 120, 255};
      // The ears are nested ellipses, dark, white and pink, because white fur needs a dark rim to
      // show its shape on a pale ground. The head is painted afterwards and covers their lower
      // ends.
      FillEllipse(f, 8, 8, 2.4, 6, line);
      FillEllipse(f, 14, 8, 2.4, 6, line);
      FillEllipse(f, 8, 8, 1.5, 5, White);
      FillEllipse(f, 14, 8, 1.5, 5, White);
      FillEllipse(f, 8, 8.5, 0.8, 3.6, Pink);
      FillEllipse(f, 14, 8.5, 0.8, 3.6, Pink);
      Disc(f, 11, 18, 6.5, White, line, 1.0);
      FillCircle(f, 8.5, 17, 1.1, Black);
      FillCircle(f, 13.5, 17, 1.1, Black);
      FillCircle(f, 11, 19.5, 1.0, Pink);
    },
    [](RgbaImage& f) {  // penguin
      FillEllipse(f, 11, 15.5, 7.5, 10.5, Black);
      FillEllipse(f, 11, 17.5, 5, 7.5, White);
      FillCircle(f, 8.8, 10, 1.4, White);
      FillCircle(f, 13.2, 10, 1.4, White);
      FillCircle(f, 8.8, 10, 0.7, Black);
      FillCircle(f, 13.2, 10, 0.7, Black);
      FillPolygon(f, {{9.5, 12}, {12.5, 12}, {11, 14.5}}, Orange);
      FillEllipse(f, 8, 25.8, 2.6, 1.2, Orange);
      FillEllipse(f, 14, 25.8, 2.6, 1.2, Orange);
    },
    // Weather and nature.
    [](RgbaImage& f) {  // sun
      // Eight rays stand 45 degrees apart. They start at radius 6.5, outside the disc of 5.2, so
      // they stay separate from it.
      for (int k = 0; k < 8; ++k) {
        double a = Pi * k / 4;
        DrawLine(f, {11 + 6.5 * std::cos(a), 14 + 6.5 * std::sin(a)}, {11 + 9.5 * std::cos(a), 14 + 9.5 * std::sin(a)},
                 1.8, Orange);
      }
      FillCircle(f, 11, 14, 5.2, {255, 200, 30, 255});
    },
    [](RgbaImage& f) {  // moon
      Path p;
      // Both circles go into one path and are filled by a single call. Filled one after the other,
      // they would simply be two overlapping discs.
      AddCircle(p, 11.5, 14, 8.5);
      AddCircle(p, 15.5, 10.5, 7.2, true);
      FillPath(f, p, {236, 184, 20, 255});
      FillCircle(f, 17, 20.5, 1.0, {236, 184, 20, 255});
      FillCircle(f, 18, 6.5, 0.9, {236, 184, 20, 255});
    },
    [](RgbaImage& f) {  // cloud with rain
      const Colour cloud{150, 170, 200, 255};
      // Three circles and a rounded bar in one colour merge into a single outline. The bar gives
      // the cloud its level underside at about y 16, above the rain that starts at 19.
      FillCircle(f, 6.5, 12, 4, cloud);
      FillCircle(f, 12, 9, 5.2, cloud);
      FillCircle(f, 16.5, 12.5, 3.6, cloud);
      FillRoundedRect(f, 2.5, 12, 20, 16, 2, cloud);
      for (int k = 0; k < 3; ++k) DrawLine(f, {6.5 + 4.5 * k, 19}, {5 + 4.5 * k, 24}, 1.3, Blue);
    },
    [](RgbaImage& f) {  // lightning
      Outline(f, {{13, 2}, {4, 16}, {10, 16}, {7.5, 26}, {18, 11}, {12, 11}, {15.5, 2}}, Yellow, Orange, 1.0);
    },
    [](RgbaImage& f) {  // water drop
      std::vector<Point> drop;
      AppendCubic(drop, {11, 2.5}, {14, 9}, {18, 13}, {18, 18});
      // The control points at y 26 only pull the curve down. Its lowest point is 18 + 0.75 * 8 =
      // 24.
      AppendCubic(drop, {18, 18}, {18, 26}, {4, 26}, {4, 18});
      AppendCubic(drop, {4, 18}, {4, 13}, {8, 9}, {11, 2.5});
      FillPolygon(f, drop, Sky);
      DrawPolyline(f, {{7.5, 17}, {7.5, 20}, {9.5, 22.5}}, 1.3, White);
    },
    [](RgbaImage& f) {  // snowflake
      const Colour ice{0, 170, 220, 255};
      // Each line runs through the centre to both sides, so three of them make six arms. The barbs
      // below sit on one side of the centre at a time and therefore need six passes.
      for (int k = 0; k < 3; ++k) {
        double a = Pi / 2 + Pi * k / 3;
        DrawLine(f, {11 - 9 * std::cos(a), 14 - 9 * std::sin(a)}, {11 + 9 * std::cos(a), 14 + 9 * std::sin(a)}, 1.6,
                 ice);
      }
      for (int k = 0; k < 6; ++k) {
        double a = Pi / 2 + Pi * k / 3;
        Point m{11 + 5.5 * std::cos(a), 14 + 5.5 * std::sin(a)};
        // The barbs branch off at 5.5 along an arm of length 9 and lean outwards by 0.8 radians to
        // either side. They reach about 7.6 along the arm, so its end stays clear.
        DrawLine(f, m, {m.x + 3 * std::cos(a + 0.8), m.y + 3 * std::sin(a + 0.8)}, 1.1, ice);
        DrawLine(f, m, {m.x + 3 * std::cos(a - 0.8), m.y + 3 * std::sin(a - 0.8)}, 1.1, ice);
      }
    },
    [](RgbaImage& f) {  // tree
      FillRect(f, 9.5, 17, 12.5, 26, Brown);
      FillCircle(f, 11, 10, 6.5, Green);
      FillCircle(f, 6.5, 14, 4.5, Green);
      FillCircle(f, 15.5, 14, 4.5, Green);
      FillCircle(f, 9, 8, 1.8, Lime);
    },
    [](RgbaImage& f) {  // daisy
      DrawLine(f, {11, 16}, {11, 26}, 1.4, Green);
      Leaf(f, {11, 22}, 6, -0.6, Green);
      // The petals' centres are about 3.7 apart and each petal is 5.2 wide, so neighbours overlap
      // into a ring. Its inner edge is at 4.8 - 2.6 = 2.2, which the yellow disc of radius 3
      // covers without a gap.
      for (int k = 0; k < 8; ++k) {
        double a = Pi * k / 4;
        FillEllipse(f, 11 + 4.8 * std::cos(a), 11 + 4.8 * std::sin(a), 2.6, 2.6, Pink);
      }
      FillCircle(f, 11, 11, 3, Yellow);
    },
    [](RgbaImage& f) {  // four-leaf clover
      DrawPolyline(f, {{11, 13}, {12, 20}, {15, 25}}, 1.4, DarkGreen);
      for (int k = 0; k < 4; ++k) {
        double a = Pi / 4 + Pi * k / 2;
        std::vector<Point> leaf = HeartShape(0, 0, 3.6);
        // A heart's tip points down, at Pi / 2, so turning it by a + Pi / 2 aims the tip back at
        // the centre. The full scale is 3.6 * 1.15 = 4.14 against a distance of 4.4, so the tips
        // stop about 0.26 short of the middle, under the dark dot.
        FillPolygon(f, Transformed(leaf, 1.15, a + Pi / 2, {11 + 4.4 * std::cos(a), 12 + 4.4 * std::sin(a)}), Green);
      }
      FillCircle(f, 11, 12, 1.1, DarkGreen);
    },
    // Things.
    [](RgbaImage& f) {  // musical note
      FillEllipse(f, 7, 21, 3.8, 2.8, Black);
      FillEllipse(f, 16, 18, 3.8, 2.8, Black);
      FillRect(f, 9.6, 5, 11.2, 21, Black);
      FillRect(f, 18.6, 3, 20.2, 18, Black);
      FillPolygon(f, {{9.6, 5}, {20.2, 2.5}, {20.2, 6.5}, {9.6, 9}}, Black);
    },
    [](RgbaImage& f) {  // key
      // The hole in the key is painted, not cut out. A width of 2.6 makes a gold disc of radius
      // 5.3 with a pale one of 2.7 on top.
      Disc(f, 11, 7.5, 4, {250, 244, 228, 255}, {220, 160, 20, 255}, 2.6);
      FillRect(f, 9.8, 11, 12.2, 25, {220, 160, 20, 255});
      FillRect(f, 12, 19, 15.5, 21, {220, 160, 20, 255});
      FillRect(f, 12, 23, 16, 25, {220, 160, 20, 255});
    },
    [](RgbaImage& f) {  // bell
      std::vector<Point> bell;
      AppendCubic(bell, {3, 21}, {6, 18}, {5, 5}, {11, 5});
      AppendCubic(bell, {11, 5}, {17, 5}, {16, 18}, {19, 21});
      FillPolygon(f, bell, {244, 170, 30, 255});
      FillRoundedRect(f, 2.5, 20, 19.5, 22.5, 1.2, {200, 120, 20, 255});
      FillCircle(f, 11, 24, 2, {200, 120, 20, 255});
      FillCircle(f, 11, 4, 1.6, {200, 120, 20, 255});
      DrawLine(f, {8, 9}, {7, 17}, 1.2, {255, 230, 140, 255});
    },
    [](RgbaImage& f) {  // anchor
      const Colour navy{30, 50, 120, 255};
      StrokeCircle(f, 11, 5.5, 2.2, 1.5, navy);
      DrawLine(f, {11, 7.5}, {11, 24}, 2, navy);
      DrawLine(f, {6.5, 11}, {15.5, 11}, 1.6, navy);
      Path p;
      // The arc's lowest point is at 16 + 8 = 24, where the shank ends. Its two ends, near (3.4,
      // 18.4) and (18.6, 18.4), are hidden by the triangles painted next, so moving one means
      // moving the other.
      AddArc(p, 11, 16, 8, 0.3, Pi - 0.3, 2);
      FillPath(f, p, navy);
      FillPolygon(f, {{2, 16}, {5.5, 17.5}, {3.5, 20}}, navy);
      FillPolygon(f, {{20, 16}, {16.5, 17.5}, {18.5, 20}}, navy);
    },
    [](RgbaImage& f) {  // umbrella
      std::vector<Point> canopy;
      for (int i = 0; i <= 24; ++i) {
        double a = Pi + Pi * i / 24;
        canopy.push_back({11 + 9.5 * std::cos(a), 13 + 8.5 * std::sin(a)});
      }
      FillPolygon(f, canopy, Purple);
      FillPolygon(f, {{11, 4.5}, {7, 13}, {15, 13}}, {180, 110, 230, 255});
      DrawPolyline(f, {{11, 13}, {11, 23}, {9, 25}, {7, 23.5}}, 1.4, Black);
    },
    [](RgbaImage& f) {  // house
      FillRect(f, 4.5, 13, 17.5, 25, {250, 220, 150, 255});
      StrokePolygon(f, {{4.5, 13}, {17.5, 13}, {17.5, 25}, {4.5, 25}}, 0.8, Brown);
      // The roof's base is at 13.5, slightly below the top of the walls at 13, so it has to come
      // later to hide their upper outline.
      FillPolygon(f, {{11, 3}, {21, 13.5}, {1, 13.5}}, Red);
      FillRect(f, 9, 18, 13, 25, Brown);
      FillRect(f, 14, 15, 16.5, 17.5, Sky);
    },
    [](RgbaImage& f) {  // rocket
      std::vector<Point> body;
      AppendCubic(body, {11, 2}, {16, 6}, {15.5, 14}, {14.5, 21});
      body.push_back({7.5, 21});
      AppendCubic(body, {7.5, 21}, {6.5, 14}, {6, 6}, {11, 2});
      // The fins' inner edges lie under the body, so they are painted before it. The flame comes
      // last, below the flat base.
      FillPolygon(f, {{7.5, 14}, {3, 22}, {7.5, 20}}, Red);
      FillPolygon(f, {{14.5, 14}, {19, 22}, {14.5, 20}}, Red);
      Outline(f, body, {236, 236, 244, 255}, Grey, 0.8);
      Disc(f, 11, 10, 2.2, Sky, Blue, 0.8);
      FillPolygon(f, {{8.5, 21}, {13.5, 21}, {11, 26.5}}, Orange);
    },
    [](RgbaImage& f) {  // crown
      Outline(f, {{3, 20}, {2.5, 8}, {7, 13.5}, {11, 5.5}, {15, 13.5}, {19.5, 8}, {19, 20}}, Yellow,
              {200, 130, 20, 255}, 1.0);
      FillRect(f, 3, 20, 19, 23.5, {200, 130, 20, 255});
      FillCircle(f, 11, 16, 1.8, Red);
      FillCircle(f, 6.5, 17, 1.3, Blue);
      FillCircle(f, 15.5, 17, 1.3, Green);
    },
    [](RgbaImage& f) {  // gem
      // A deep stone: darker than the pink and grey faces, so that it stays
      // apart from them for eyes that do not see red.
      FillPolygon(f, {{2.5, 11}, {6.5, 5}, {15.5, 5}, {19.5, 11}, {11, 24}}, {0, 96, 108, 255});
      // The first polygon is the whole stone, and these three facets are laid over it. Its own
      // colour remains visible only in the two upper side triangles.
      FillPolygon(f, {{2.5, 11}, {19.5, 11}, {11, 24}}, {0, 70, 84, 255});
      FillPolygon(f, {{6.5, 5}, {15.5, 5}, {13, 11}, {9, 11}}, {70, 180, 190, 255});
      FillPolygon(f, {{9, 11}, {13, 11}, {11, 24}}, {16, 130, 142, 255});
    },
    [](RgbaImage& f) {  // balloon
      FillEllipse(f, 11, 10.5, 7, 8.5, Blue);
      FillPolygon(f, {{11, 18.5}, {9.5, 21}, {12.5, 21}}, Blue);
      FillEllipse(f, 8.5, 7.5, 1.6, 2.6, {140, 170, 250, 255});
      DrawPolyline(f, {{11, 21}, {12.5, 23}, {10, 25}, {11.5, 27}}, 0.9, Black);
    },
    [](RgbaImage& f) {  // cup of tea
      FillRoundedRect(f, 3.5, 12, 15.5, 24, 2.5, {226, 80, 60, 255});
      // The handle is a full ring in the cup's colour. Its left side falls inside the cup and
      // merges with it, so only a loop shows.
      StrokeCircle(f, 16.5, 17, 2.8, 1.5, {226, 80, 60, 255});
      FillEllipse(f, 9.5, 12.5, 6, 1.5, {110, 60, 30, 255});
      DrawPolyline(f, {{7, 9.5}, {8, 7.5}, {7, 5.5}, {8, 3.5}}, 1, Grey);
      DrawPolyline(f, {{11.5, 9.5}, {12.5, 7.5}, {11.5, 5.5}, {12.5, 3.5}}, 1, Grey);
      FillRoundedRect(f, 2, 24, 19, 25.5, 0.8, Brown);
    },
    [](RgbaImage& f) {  // present
      FillRect(f, 3.5, 12, 18.5, 25, Purple);
      FillRect(f, 2.5, 9, 19.5, 13, {160, 80, 220, 255});
      FillRect(f, 9.6, 9, 12.4, 25, Yellow);
      FillEllipse(f, 7.5, 7, 3.5, 2.2, Yellow);
      FillEllipse(f, 14.5, 7, 3.5, 2.2, Yellow);
      FillCircle(f, 11, 8.5, 1.6, {230, 170, 20, 255});
    },
    [](RgbaImage& f) {  // beach ball
      const Colour segments[6] = {Red, White, Yellow, White, Blue, White};
      for (int k = 0; k < 6; ++k) {
        // Each wedge covers 60 degrees, counted from the top, so the first runs from -90 to -30
        // degrees. With six wedges and white in every second place, no two coloured ones touch.
        // The grey hub later covers the point where they all meet.
        double a0 = Pi * k / 3 - Pi / 2, a1 = Pi * (k + 1) / 3 - Pi / 2;
        std::vector<Point> wedge{{11, 14}};
        for (int i = 0; i <= 8; ++i) {
          double a = a0 + (a1 - a0) * i / 8;
          wedge.push_back({11 + 8.5 * std::cos(a), 14 + 8.5 * std::sin(a)});
        }
        FillPolygon(f, wedge, segments[k]);
      }
      StrokeCircle(f, 11, 14, 8.5, 1.0, Grey);
      FillCircle(f, 11, 14, 1.8, Grey);
    },
    [](RgbaImage& f) {  // flag
      FillRect(f, 4, 3, 5.6, 26, Brown);
      FillCircle(f, 4.8, 3, 1.4, Yellow);
      std::vector<Point> cloth;
      // The top edge runs left to right and the bottom edge right to left, which closes the cloth
      // without crossing. Both use the same wave, so the height is 10 throughout. Dividing by 12.0
      // matters: with integers the fraction would be 0 until the last step.
      for (int i = 0; i <= 12; ++i) cloth.push_back({5.6 + 14.0 * i / 12, 5 + 1.5 * std::sin(i / 12.0 * 2 * Pi)});
      for (int i = 12; i >= 0; --i) cloth.push_back({5.6 + 14.0 * i / 12, 15 + 1.5 * std::sin(i / 12.0 * 2 * Pi)});
      FillPolygon(f, cloth, Green);
      FillPolygon(f, Star(12.5, 10, 3, 1.2, 5, -Pi / 2), White);
    },
    [](RgbaImage& f) {  // die
      FillRoundedRect(f, 3, 6, 19, 22, 3, White);
      StrokeRoundedRect(f, 3, 6, 19, 22, 3, 1.2, Black);
      const double pips[][2] = {{7, 10}, {15, 10}, {11, 14}, {7, 18}, {15, 18}};
      for (const auto& p : pips) FillCircle(f, p[0], p[1], 1.6, Red);
    },
    [](RgbaImage& f) {  // pencil
      // The pencil is described upright about the origin, with its point at (0, 11), and then
      // turned and moved into place. Every part below has to repeat the same scale, angle and
      // position, or it would drift off the body. The point ends up near (4.8, 23.1).
      std::vector<Point> body = Transformed({{-3, -11}, {3, -11}, {3, 6}, {0, 11}, {-3, 6}}, 1, 0.6, {11, 14});
      FillPolygon(f, body, Yellow);
      FillPolygon(f, Transformed({{-3, 6}, {3, 6}, {0, 11}}, 1, 0.6, {11, 14}), {240, 200, 150, 255});
      // At height 9.3 the cone's half width is 3 * 1.7 / 5, about 1, so the lead meets the sloping
      // sides.
      FillPolygon(f, Transformed({{-1, 9.3}, {1, 9.3}, {0, 11}}, 1, 0.6, {11, 14}), Black);
      FillPolygon(f, Transformed({{-3, -11}, {3, -11}, {3, -8}, {-3, -8}}, 1, 0.6, {11, 14}), Pink);
      std::vector<Point> line = Transformed({{0, -8}, {0, 6}}, 1, 0.6, {11, 14});
      DrawLine(f, line[0], line[1], 0.7, Orange);
    },
    // Symbols and shapes.
    [](RgbaImage& f) { FillPolygon(f, HeartShape(11, 14.5, 8.6), Red); },  // heart
    [](RgbaImage& f) {  // star
      // The centre is at 14.8 because a five-pointed star reaches less far down than up. It spans
      // from 4.8 to about 22.9, so its middle is close to 14. Fill and stroke must be given the
      // same star.
      FillPolygon(f, Star(11, 14.8, 10, 4.2, 5, -Pi / 2), Yellow);
      StrokePolygon(f, Star(11, 14.8, 10, 4.2, 5, -Pi / 2), 0.9, Orange);
    },
    [](RgbaImage& f) {  // target
      // The discs go from largest to smallest, each leaving a ring of the one before. In the
      // opposite order only the big red one would remain.
      FillCircle(f, 11, 14, 9, Red);
      FillCircle(f, 11, 14, 6.6, White);
      FillCircle(f, 11, 14, 4.2, Red);
      FillCircle(f, 11, 14, 1.8, White);
    },
    [](RgbaImage& f) {  // square
      FillRoundedRect(f, 3.5, 6.5, 18.5, 21.5, 1.5, Lime);
      StrokeRoundedRect(f, 3.5, 6.5, 18.5, 21.5, 1.5, 1.2, DarkGreen);
    },
    [](RgbaImage& f) {  // triangle
      Outline(f, {{11, 4}, {20.5, 23}, {1.5, 23}}, Purple, {80, 20, 130, 255}, 1.0);
    },
    [](RgbaImage& f) {  // hexagon
      Outline(f, RegularPolygon(11, 14, 9, 6, Pi / 6), Teal, {0, 100, 100, 255}, 1.0);
      // The inner hexagon uses the same centre and turn as the outer one, which keeps their sides
      // parallel and the border even.
      FillPolygon(f, RegularPolygon(11, 14, 4, 6, Pi / 6), {250, 244, 228, 255});
    },
    [](RgbaImage& f) {  // plus
      FillRoundedRect(f, 8, 4.5, 14, 23.5, 1, Orange);
      FillRoundedRect(f, 1.5, 11, 20.5, 17, 1, Orange);
    },
    [](RgbaImage& f) {  // arrow
      Outline(f, {{2.5, 11}, {11, 11}, {11, 5}, {20, 14}, {11, 23}, {11, 17}, {2.5, 17}}, Sky, Blue, 1.0);
    },
    [](RgbaImage& f) {  // spiral
      std::vector<Point> spiral;
      for (int i = 0; i <= 80; ++i) {
        double a = i * 0.2;
        double r = 0.6 * a;
        spiral.push_back({11 + r * std::cos(a), 14 + r * std::sin(a)});
      }
      DrawPolyline(f, spiral, 1.8, {220, 30, 140, 255});
    },
    [](RgbaImage& f) {  // smiling face
      Disc(f, 11, 14, 8.5, Yellow, Orange, 1.0);
      FillEllipse(f, 8, 11.5, 1.2, 1.8, Black);
      FillEllipse(f, 14, 11.5, 1.2, 1.8, Black);
      Path smile;
      AddArc(smile, 11, 14, 5, 0.45, Pi - 0.45, 1.4);
      FillPath(f, smile, Black);
    },
    [](RgbaImage& f) {  // diamond
      Outline(f, {{11, 3}, {19, 14}, {11, 25}, {3, 14}}, {240, 60, 130, 255}, {170, 20, 80, 255}, 1.0);
    },
    [](RgbaImage& f) {  // checkerboard
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
          // Squares with an even x + y are black, so the top left and bottom right corners are
          // black and the other two are pale. The frame painted afterwards gives those pale
          // corners an edge.
          FillRect(f, 3 + 4 * x, 6 + 4 * y, 7 + 4 * x, 10 + 4 * y, (x + y) % 2 ? Colour{250, 244, 228, 255} : Black);
        }
      }
      StrokePolygon(f, {{3, 6}, {19, 6}, {19, 22}, {3, 22}}, 0.8, Black);
    },
};

}  // namespace

// This always succeeds: nothing here can report a failure, so the error text is left unnamed and
// untouched. The sheet passed in is replaced.
bool MakeSpecialSheet(RgbaImage& sheet, std::string& /*error*/) {
  // Adding or removing a picture stops the build here, until this number and the 9 x 7 given to
  // LayOutFaces are changed to agree with the table.
  static_assert(std::size(Pictures) == 63, "the sheet is 9 x 7 faces");
  std::vector<FaceArt> faces;
  for (Art art : Pictures) faces.push_back(art);
  sheet = LayOutFaces(faces, 9, 7);
  return true;
}

namespace {
// The && means that the file is written only after the sheet has been made, and that either step's
// failure becomes the result, with its message in error.
bool Run(const std::string& outDir, std::string& error) {
  RgbaImage sheet;
  return MakeSpecialSheet(sheet, error) && WriteTileSheet(outDir, "tileimages24.qpf", sheet, error);
}
// Being a namespace-scope object, this is constructed during static initialisation, and nothing
// else here calls Run: it is reached through the pointer handed over in this line.
Generator generator{"tileimages24", "tileimages24.qpf  tile set \"Vemra Special!\"", Run};
}  // namespace
