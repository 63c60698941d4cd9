// "data/playingcards.qpf": the Poker Cards set, 9 x 6 faces: spades, hearts,
// diamonds and clubs from ace to king, then the two jokers. Each face shows
// its rank large and its suit large, in the suit's own ink: a four-colour
// deck whose inks differ in lightness as well as hue (black spades, bright
// vermilion hearts, violet diamonds, a muted mid green for clubs), so that
// suits stay apart for eyes that do not tell red from green; the diamonds'
// violet keeps some red, so they do not turn to the clubs' green for eyes
// that do not see blue. Numerals that
// look alike at this size (3, 5, 6, 8, 9) never share a layout: a rank sits
// at the top or the bottom, dark on the ivory or light on a block of its ink.
#include <cmath>

#include "tools/generate/generator.h"
#include "tools/generate/tiles_common.h"
#include "tools/generate/tiles_sets.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

const Colour CardBlack{24, 24, 32, 255};
const Colour Gold{214, 156, 24, 255};

enum Suit { SuitSpades, SuitHearts, SuitDiamonds, SuitClubs };

Colour SuitInk(Suit suit) {
  switch (suit) {
    case SuitSpades: return CardBlack;
    case SuitHearts: return {236, 84, 16, 255};
    case SuitDiamonds: return {112, 32, 176, 255};
    default: return {72, 118, 74, 255};
  }
}

// A suit symbol of height about 2 * s centred at (cx, cy).
void AddSuit(Path& p, Suit suit, double cx, double cy, double s) {
  switch (suit) {
    case SuitHearts: {
      std::vector<Point> heart;
      AppendCubic(heart, {0, 1.0}, {-0.9, 0.25}, {-1.15, -0.45}, {-0.9, -0.8}, 10);
      AppendCubic(heart, {-0.9, -0.8}, {-0.6, -1.15}, {-0.1, -1.0}, {0, -0.55}, 10);
      AppendCubic(heart, {0, -0.55}, {0.1, -1.0}, {0.6, -1.15}, {0.9, -0.8}, 10);
      AppendCubic(heart, {0.9, -0.8}, {1.15, -0.45}, {0.9, 0.25}, {0, 1.0}, 10);
      AddPolygon(p, Transformed(heart, s, 0, {cx, cy}));
      break;
    }
    case SuitDiamonds:
      AddPolygon(p, {{cx, cy - s * 1.05}, {cx + s * 0.78, cy}, {cx, cy + s * 1.05}, {cx - s * 0.78, cy}});
      break;
    case SuitSpades: {
      std::vector<Point> spade;
      AppendCubic(spade, {0, -1.05}, {-0.9, -0.3}, {-1.15, 0.3}, {-0.85, 0.6}, 10);
      AppendCubic(spade, {-0.85, 0.6}, {-0.55, 0.9}, {-0.1, 0.7}, {0, 0.35}, 10);
      AppendCubic(spade, {0, 0.35}, {0.1, 0.7}, {0.55, 0.9}, {0.85, 0.6}, 10);
      AppendCubic(spade, {0.85, 0.6}, {1.15, 0.3}, {0.9, -0.3}, {0, -1.05}, 10);
      AddPolygon(p, Transformed(spade, s, 0, {cx, cy - s * 0.1}));
      AddPolygon(p, {{cx, cy + s * 0.3}, {cx + s * 0.42, cy + s * 1.0}, {cx - s * 0.42, cy + s * 1.0}});
      break;
    }
    case SuitClubs:
      AddCircle(p, cx, cy - s * 0.5, s * 0.46);
      AddCircle(p, cx - s * 0.5, cy + s * 0.18, s * 0.46);
      AddCircle(p, cx + s * 0.5, cy + s * 0.18, s * 0.46);
      AddCircle(p, cx, cy, s * 0.25);
      AddPolygon(p, {{cx, cy + s * 0.1}, {cx + s * 0.4, cy + s * 1.0}, {cx - s * 0.4, cy + s * 1.0}});
      break;
  }
}

void DrawSuit(RgbaImage& f, Suit suit, double cx, double cy, double s, const Paint& paint) {
  Path p;
  AddSuit(p, suit, cx, cy, s);
  FillPath(f, p, paint);
}

struct CardFonts {
  TypeFace bold, condensed;
};

// The rank as large as fits its half of the face: at most high pixels of ink
// (letters that reach below the line, J and Q, come out a little smaller)
// and 18 wide, centred on cx, its ink's top at top.
void DrawRank(RgbaImage& f, TypeFace& font, double cx, int top, int high, const std::string& rank,
              const Colour& ink) {
  for (uint32_t size = 20;; --size) {
    TextRun run;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool fits = RenderText(font, size, rank, TextSmooth, run) && InkBounds(run.mask, x0, y0, x1, y1) &&
                y1 - y0 <= high && x1 - x0 <= 18;
    if (fits || size <= 10) {
      DrawTextInkTop(f, font, size, cx, top, rank, ink, TextSmooth);
      return;
    }
  }
}

// Where a rank sits: at the top or the bottom of the face, dark on the ivory,
// dark inside a frame of its ink or light on a block of its ink. Numerals
// that look alike at this size (3, 5, 6, 8, 9) never share a layout.
enum Setting { Plain, Framed, Block };
struct RankLayout {
  bool bottom;
  Setting setting;
};
RankLayout LayoutOf(int rank) {
  // A letter a rank: a b c at the top, d e f at the bottom; a and d plain,
  // b and e framed, c and f on a block.
  //                               A23456789TJQK
  static const char layouts[] = "-adafbccdeaaad";
  char c = layouts[rank];
  return {c >= 'd', Setting((c - 'a') % 3)};
}

void CardFace(RgbaImage& f, CardFonts& fonts, Suit suit, int rank) {
  static const char* names[14] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  const Colour ink = SuitInk(suit), paper{250, 244, 230, 255};
  RankLayout layout = LayoutOf(rank);
  if (rank >= 11) {
    // Court cards wear a gold frame.
    StrokeRoundedRect(f, 1.6, 1.6, 20.4, 26.4, 2, 1.2, Gold);
  }
  int top = layout.bottom ? 12 : 1;
  Colour letters = ink;
  int high = 14;
  if (layout.setting == Block) {
    FillRoundedRect(f, 2.2, top - 0.6, 19.8, top + 14.6, 2, ink);
    letters = paper;
    top += 1, high = 12;
  } else if (layout.setting == Framed) {
    StrokeRoundedRect(f, 2.6, top - 0.2, 19.4, top + 14.2, 1.6, 1.2, ink);
    top += 2, high = 10;
  }
  if (rank == 10) {
    // Two digits need the room: each is set condensed on its own, close up.
    DrawRank(f, fonts.condensed, 6.2, top, high, "1", letters);
    DrawRank(f, fonts.condensed, 14.6, top, high, "0", letters);
  } else {
    DrawRank(f, fonts.bold, 11, top, high, names[rank], letters);
  }
  DrawSuit(f, suit, 11, layout.bottom ? 6.4 : 21.6, 5.0, ink);
}

void JokerFace(RgbaImage& f, int which) {
  Colour a = which == 0 ? Colour{220, 30, 40, 255} : Colour{30, 90, 200, 255};
  Colour b = which == 0 ? Colour{240, 180, 20, 255} : Colour{40, 160, 70, 255};
  // A jester's cap of three drooping points with bells, over a grinning face.
  FillPolygon(f, {{4, 15}, {2.5, 5}, {9, 11}}, a);
  FillPolygon(f, {{8, 12}, {11, 3}, {14, 12}}, b);
  FillPolygon(f, {{18, 15}, {19.5, 5}, {13, 11}}, a);
  FillCircle(f, 2.8, 5, 1.6, b);
  FillCircle(f, 11, 3.2, 1.6, a);
  FillCircle(f, 19.2, 5, 1.6, b);
  FillRoundedRect(f, 3.5, 13, 18.5, 16, 1.2, b);
  FillEllipse(f, 11, 20, 5.6, 5.2, {250, 224, 196, 255});
  StrokeEllipse(f, 11, 20, 5.6, 5.2, 0.8, Shade(a, 0.6));
  FillCircle(f, 9, 19, 0.9, CardBlack);
  FillCircle(f, 13, 19, 0.9, CardBlack);
  Path smile;
  AddArc(smile, 11, 20.6, 2.6, 0.35, Pi - 0.35, 0.9);
  FillPath(f, smile, a);
}

}  // namespace

bool MakeCardsSheet(RgbaImage& sheet, std::string& error) {
  CardFonts fonts;
  if (!OpenDejaVu(fonts.bold, "DejaVuSans-Bold.ttf", error) ||
      !OpenDejaVu(fonts.condensed, "DejaVuSansCondensed-Bold.ttf", error)) {
    CloseFont(fonts.bold);
    return false;
  }
  std::vector<FaceArt> faces;
  for (Suit suit : {SuitSpades, SuitHearts, SuitDiamonds, SuitClubs}) {
    for (int rank = 1; rank <= 13; ++rank) {
      faces.push_back([&fonts, suit, rank](RgbaImage& f) { CardFace(f, fonts, suit, rank); });
    }
  }
  faces.push_back([](RgbaImage& f) { JokerFace(f, 0); });
  faces.push_back([](RgbaImage& f) { JokerFace(f, 1); });
  sheet = LayOutFaces(faces, 9, 6);
  CloseFont(fonts.bold);
  CloseFont(fonts.condensed);
  return true;
}

namespace {
bool Run(const std::string& outDir, std::string& error) {
  RgbaImage sheet;
  return MakeCardsSheet(sheet, error) && WriteTileSheet(outDir, "playingcards.qpf", sheet, error);
}
Generator generator{"playingcards", "playingcards.qpf  tile set \"Poker Cards\"", Run};
}  // namespace
