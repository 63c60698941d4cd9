// The board as drawn, checked on the pixels of the back buffer with the
// game's own pictures: edges, cast shadows, the flash and the selection, the
// score line, and the chooser's board preview.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/window.h"
#include "engine/graphics/blit.h"
#include "engine/graphics/pictures.h"
#include "engine/host/host.h"
#include "game/core/board_renderer.h"
#include "game/core/game_resources.h"
#include "game/core/play_controller.h"
#include "game/core/play_regions.h"
#include "game/core/screen_state.h"
#include "game/core/tile_sets.h"
#include "game/rules/boards.h"
#include "game/screens/game_functions.h"
#include "tests/game/play_fixture.h"
#include "tests/support/headless_game.h"
#include "tests/support/installation.h"

namespace {

// The cast shadows as they must look, by case name: rows of "#" (black) and
// "." (transparent).
std::map<std::string, std::vector<std::string>> ShadowFixture() {
  std::map<std::string, std::vector<std::string>> shadows;
  std::ifstream file(VEMRA_SOURCE_DIR "/tests/game/fixtures/cast_shadows.txt");
  std::string line, name;
  while (std::getline(file, line)) {
    if (line.empty() || (line[0] == '#' && line.find_first_not_of("#.") != std::string::npos)) continue;
    if (line.rfind("== ", 0) == 0) {
      name = line.substr(3);
    } else {
      shadows[name].push_back(line);
    }
  }
  return shadows;
}

class BoardRenderer : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    ground = MakeColour(120, 160, 200);
    LoadTileSet(false, TileSetPoker);
  }
  void Clear() { FillPicture(BackBuffer, ground, 0); }
  uint16_t At(int x, int y) const { return PicturePixels(BackBuffer)[240 * y + x]; }
  using PlayTest::At;
  // The pixels of a rectangle of the back buffer.
  std::vector<uint16_t> Area(int x, int y, int width, int height) const {
    std::vector<uint16_t> pixels;
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i) pixels.push_back(At(x + i, y + j));
    return pixels;
  }
  // Whether the picture's non-key pixels stand in the back buffer at (x, y).
  bool Shows(uint32_t slot, int x, int y) const {
    const Picture* p = PictureRecord(slot);
    bool any = false;
    for (int j = 0; j < p->height; ++j)
      for (int i = 0; i < p->width; ++i) {
        uint16_t pixel = p->pixels[p->width * j + i];
        if (pixel == GetColourKey()) continue;
        any = true;
        if (At(x - p->originX + i, y - p->originY + j) != pixel) return false;
      }
    return any;
  }
  // The face area of a tile on layer 1 at (x, y).
  std::vector<uint16_t> FaceArea(int x, int y) const { return Area(TileScreenX(x, 1), TileScreenY(y, 1), 22, 28); }
  // The board drawn anew, and the faces of row 3's first three tiles.
  std::vector<std::vector<uint16_t>> Row3() {
    Clear();
    DrawBoard();
    return {FaceArea(3, 3), FaceArea(4, 3), FaceArea(5, 3)};
  }
  // The board as it was but for one cell.
  static void SetCell(int x, int y, int layer, int16_t face) {
    TileGrid grid = gameState.position.grid;
    grid.cells[layer][y][x] = face;
    gameState.position = PositionOf(grid);
    RebuildTouchRegions();
  }
  // A pixel of a picture.
  static uint16_t PixelOf(uint32_t slot, int x, int y) { return PicturePixels(slot)[PictureWidth(slot) * y + x]; }

  uint16_t ground = 0;
};

}  // namespace

TEST_F(BoardRenderer, ALoneTileHasItsEdgesAndAPlainTop) {
  Lay({{5, 5, 1, 3}});
  Clear();
  DrawBoard();
  const int sx = TileScreenX(5, 1), sy = TileScreenY(5, 1);
  EXPECT_TRUE(Shows(SlotTileRightEdge, sx + 22, sy));
  EXPECT_TRUE(Shows(SlotTileBottomEdge, sx, sy + 28));
  EXPECT_TRUE(Shows(FirstTileSlot + 2, sx, sy));  // face 3, nothing cast on it
}

TEST_F(BoardRenderer, ALoneTileCastsShadowsOnSixTableCellsAroundIt) {
  Lay({{5, 5, 1, 3}});
  struct Case {
    int dx, dy;
    bool shadowed;
  } cases[] = {{-1, 0, true}, {-1, -1, true}, {0, -1, true}, {1, 0, true}, {1, 1, true},
               {0, 1, true},  {1, -1, false}, {-1, 1, false}, {0, 0, false}};
  for (const Case& c : cases) {
    Clear();
    DrawCastShadow(5 + c.dx, 5 + c.dy, 0, 100, 100);
    bool darker = false;
    for (uint16_t pixel : Area(100 - 20, 100 - 20, 60, 70)) darker = darker || pixel != ground;
    EXPECT_EQ(darker, c.shadowed) << c.dx << "," << c.dy;
  }
  // A tile standing on the lone one covers its cell: nothing is composed.
  Lay({{5, 5, 1, 3}, {5, 5, 2, 4}});
  FillPicture(SlotShadowScratch, ColourWhite, 0);
  DrawCastShadow(5, 5, 1, 100, 100);
  EXPECT_EQ(PicturePixels(SlotShadowScratch)[0], ColourWhite);
}

TEST_F(BoardRenderer, TheShadowIsComposedOfThePiecesItsNeighboursCallFor) {
  const std::map<std::string, std::vector<std::string>> expected = ShadowFixture();
  struct Case {
    const char* what;
    std::vector<Tile> above;  // tiles of layer 2 around the cell (5, 5, 1)
  } cases[] = {
      {"none", {}},
      {"north, west and north-west", {{5, 4, 2, 1}, {4, 5, 2, 1}, {4, 4, 2, 1}}},
      {"north and west", {{5, 4, 2, 1}, {4, 5, 2, 1}}},
      {"north-west alone", {{4, 4, 2, 1}}},
      {"west alone", {{4, 5, 2, 1}}},
      {"north alone", {{5, 4, 2, 1}}},
      {"south and east", {{5, 6, 2, 1}, {6, 5, 2, 1}}},
      {"east alone", {{6, 5, 2, 1}}},
      {"south alone", {{5, 6, 2, 1}}},
      {"south-east alone", {{6, 6, 2, 1}}},
      {"all around", {{5, 4, 2, 1}, {4, 5, 2, 1}, {4, 4, 2, 1}, {5, 6, 2, 1}, {6, 5, 2, 1}, {6, 6, 2, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<Tile> tiles = c.above;
    tiles.push_back({5, 5, 1, 2});
    Lay(tiles);
    DrawCastShadow(5, 5, 1, 100, 100);
    const uint16_t* made = PicturePixels(SlotShadowScratch);
    std::vector<std::string> rows;
    for (int y = 0; y < 28; ++y) {
      std::string row;
      for (int x = 0; x < 22; ++x) {
        const uint16_t pixel = made[22 * y + x];
        row += pixel == GetColourKey() ? '.' : pixel == ColourBlack ? '#' : '?';
      }
      rows.push_back(row);
    }
    ASSERT_EQ(expected.count(c.what), 1u) << c.what;
    EXPECT_EQ(rows, expected.at(c.what)) << c.what;
  }
}

TEST_F(BoardRenderer, TheFlashTintsOnlyFreeTiles) {
  Lay({{3, 3, 1, 1}, {4, 3, 1, 2}, {5, 3, 1, 3}});
  const auto plain = Row3();
  gameState.flashMode = FlashBrightening;
  gameState.flashLevel = 9;
  const auto flashed = Row3();
  EXPECT_NE(flashed[0], plain[0]);
  EXPECT_EQ(flashed[1], plain[1]);  // blocked on both sides: not free
  EXPECT_NE(flashed[2], plain[2]);
}

TEST_F(BoardRenderer, TheSelectionBlinksHalfTransparentAndAHintLightsUp) {
  Lay({{3, 3, 1, 1}, {4, 3, 1, 2}, {5, 3, 1, 3}});
  const auto plain = Row3();
  // Selected: plain outside the blink's highlight, half transparent in it,
  // lit up when it belongs to a hint.
  gameState.sel1 = TilePlace{3, 3, 1};
  gameState.sel1Set = 1;
  EXPECT_EQ(Row3()[0], plain[0]);
  playFlags.selectionBlink = 1;
  const auto blended = Row3();
  EXPECT_NE(blended[0], plain[0]);
  EXPECT_EQ(blended[2], plain[2]);
  gameState.hintShowing = 1;
  const auto lit = Row3()[0];
  EXPECT_NE(lit, plain[0]);
  EXPECT_NE(lit, blended[0]);
}

TEST_F(BoardRenderer, TheScoreLineTurnsTranslucentWhileTheStylusIsInTheTopStrip) {
  Lay({{5, 5, 1, 3}});
  std::vector<uint16_t> solid, faint;
  for (int16_t y : {30, 29}) {
    InputStylusMove(100, y);
    UpdatePlayTimers();
    Clear();
    DrawPlayHud();
    (y == 30 ? solid : faint) = Area(0, 0, 240, 25);
  }
  EXPECT_NE(solid, faint);
  EXPECT_NE(solid, std::vector<uint16_t>(240 * 25, ground));
  EXPECT_NE(faint, std::vector<uint16_t>(240 * 25, ground));
}

// A board position is a 7 x 6 cell of the preview; (3, 2) lies inside it.
constexpr int CellInnerX(int px) { return 7 * px + 3; }
constexpr int CellInnerY(int py) { return 6 * py + 2; }

TEST_F(BoardRenderer, ThePreviewShadesCellsByTheHigherPositionsAboveAndLeft) {
  Clear();
  const int x = 50, y = 50;
  DrawBoardPreview(29, x, y, 1);
  // The preview picture holds the cells unshaded; the shading mixes grey
  // into them on the back buffer.
  auto unshaded = [](int px, int py) { return PixelOf(SlotBoardPreview, CellInnerX(px), CellInnerY(py)); };
  auto shown = [&](int px, int py) { return At(x + CellInnerX(px), y + CellInnerY(py)); };
  auto grey = [](uint8_t g) { return MakeColour(g, g, g); };
  EXPECT_EQ(shown(9, 9), HalfMix(unshaded(9, 9), grey(88)));  // four higher positions up and left
  EXPECT_EQ(shown(0, 0), HalfMix(unshaded(0, 0), grey(118)));  // one
  for (int p : {4, 5})
    for (int q : {4, 5}) EXPECT_EQ(shown(p, q), unshaded(p, q)) << p << "," << q;  // the top: none
}

TEST_F(BoardRenderer, ThePreviewOfTheCheckerboardHasAHoleForEachEmptyPosition) {
  DrawBoardPreview(27, 50, 50, 0);
  int holes = 0;
  for (int py = 0; py < 10; ++py)
    for (int px = 0; px < 10; ++px) {
      const bool hole = PixelOf(SlotBoardPreview, CellInnerX(px), CellInnerY(py)) == GetColourKey();
      EXPECT_EQ(hole, ShapeHeight(27, px, py) == 0) << px << "," << py;
      holes += hole;
    }
  EXPECT_EQ(holes, 50);
}

// Every change of what the board is drawn from gives the pixels of a whole
// drawing; a board that did not change is not drawn again.
TEST_F(BoardRenderer, TheKeptLayerIsTheWholeDrawingAndFollowsEveryChange) {
  Lay({{3, 3, 1, 1}, {4, 3, 1, 2}, {5, 3, 1, 1}, {4, 4, 1, 3}, {4, 4, 2, 3}});
  RebuildTouchRegions();
  auto whole = [&]() {
    Clear();
    DrawWholeBoard();
    const uint16_t* p = PicturePixels(BackBuffer);
    return std::vector<uint16_t>(p, p + 240 * 320);
  };
  auto kept = [&]() {
    Clear();
    DrawBoard();
    const uint16_t* p = PicturePixels(BackBuffer);
    return std::vector<uint16_t>(p, p + 240 * 320);
  };
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool redrawn = true;  // false: the board looks as before
  } changes[] = {
      {"nothing", [] {}, false},
      {"a tile gone", [] { SetCell(3, 3, 1, 0); }},
      {"a face changed", [] { SetCell(4, 4, 2, 5); }},
      {"selected, off the blink", [] { gameState.sel1 = TilePlace{5, 3, 1}, gameState.sel1Set = 1; }, false},
      {"selected, in the blink", [] { playFlags.selectionBlink = 1; }},
      {"another tile of the row selected", [] { gameState.sel1 = TilePlace{3, 3, 1}; }},
      {"the partner too", [] { gameState.sel2 = TilePlace{4, 4, 2}, gameState.sel2Set = 1; }},
      {"a hint on show", [] { gameState.hintShowing = 1; }},
      {"the blink's dark half", [] { playFlags.selectionBlink = 0; }},
      {"flashing", [] { gameState.flashMode = FlashBrightening, gameState.flashLevel = 3; }},
      {"a flash step", [] { gameState.flashLevel = 4; }},
      {"a free tile more", [] { SetCell(4, 4, 2, 0); }},
      {"flash over", [] { gameState.flashMode = FlashOff; }},
      {"another tile set", [] { LoadTileSet(false, TileSetClassic); }},
      {"another background", [&] { ground = MakeColour(10, 200, 30); }},
  };
  kept();  // the first drawing is kept
  for (const Change& c : changes) {
    c.apply();
    const uint32_t before = boardLayerCache.wholeDraws;
    EXPECT_EQ(kept(), whole()) << c.what;
    // The same board again is the layer kept, not a new drawing.
    const uint32_t drawn = boardLayerCache.wholeDraws;
    EXPECT_EQ(kept(), whole()) << c.what << ", again";
    EXPECT_EQ(boardLayerCache.wholeDraws, drawn) << c.what;
    EXPECT_EQ(drawn, before + (c.redrawn ? 1 : 0)) << c.what;
  }
  // Drawn into another picture than the back buffer: always whole.
  constexpr uint32_t OtherTarget = 1500;  // a free slot
  CreatePicture(OtherTarget, 22, 28, 16);
  SetDrawTarget(OtherTarget);
  const uint32_t drawn = boardLayerCache.wholeDraws;
  DrawBoard();
  DrawBoard();
  SetDrawTarget(BackBuffer);
  EXPECT_EQ(boardLayerCache.wholeDraws, drawn + 2);
}

namespace {

// One played stretch of board 3 on the headless backend, the board layer kept
// or not: a pair cleared, a wrong pair, the flash, Help and its hint, a pause.
// The result is a digest of the back buffer after every frame.
std::vector<uint64_t> PlayedFrames(bool keepLayer) {
  const std::filesystem::path root = MakeInstallation(std::string("board_layer_run_") + (keepLayer ? "kept" : "whole"));
  gameStartOption.board = 3;
  gameStartOption.tileSet = 1;
  std::vector<uint64_t> digests;
  {
    HeadlessGame game(root.string());
    EXPECT_TRUE(game.Start()) << engineCore.startFailure;
    boardLayerCache = BoardLayerCache();
    boardLayerCache.enabled = keepLayer;
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        RunFrame();
        const uint16_t* p = PicturePixels(BackBuffer);
        uint64_t digest = 1469598103934665603ull;
        for (size_t k = 0; k < 240 * 320; ++k) digest = (digest ^ p[k]) * 1099511628211ull;
        digests.push_back(digest);
      }
    };
    auto tap = [&](int x, int y) {
      WindowProcedure(WindowMessage{MessageMouseMove, 0, PointParam(int16_t(x), int16_t(y))});
      WindowProcedure(WindowMessage{MessageButtonDown, 1, PointParam(int16_t(x), int16_t(y))});
      frames(3);
      WindowProcedure(WindowMessage{MessageButtonUp, 0, PointParam(int16_t(x), int16_t(y))});
      frames(3);
    };
    auto tapTile = [&](const TilePlace& t) {
      tap(TileScreenX(t.x, t.layer) + TileWidth / 2, TileScreenY(t.y, t.layer) + TileHeight / 2);
    };
    // Two free tiles with the same face, or with different faces.
    auto freePair = [](bool same, TilePlace& a, TilePlace& b) {
      const PlayPosition& p = gameState.position;
      for (uint16_t k = 0; k < p.free.count; ++k)
        for (uint16_t l = k + 1; l < p.free.count; ++l)
          if ((FaceAt(p, p.free.tiles[k]) == FaceAt(p, p.free.tiles[l])) == same) {
            a = p.free.tiles[k], b = p.free.tiles[l];
            return true;
          }
      return false;
    };
    frames(20);
    TilePlace a, b;
    EXPECT_TRUE(freePair(true, a, b));
    tapTile(a);
    frames(40);  // the selection blinks
    tapTile(b);
    frames(20);
    EXPECT_TRUE(freePair(false, a, b));
    tapTile(a);
    tapTile(b);
    frames(20);
    tap(15, 310);  // "?": the free tiles flash
    frames(60);
    frames(520);  // Help appears
    tap(180, 310);  // the hint blinks
    frames(80);
    tap(40, 310);  // pause and back
    frames(30);
    tap(120, 150);
    frames(30);
    EXPECT_EQ(frontEnd.screenState, ScreenState::Playing);
  }
  gameStartOption = GameStartOption();
  std::filesystem::remove_all(root);
  return digests;
}

}  // namespace

TEST(BoardLayerRun, EveryFrameIsTheWholeDrawingsFrame) {
  const std::vector<uint64_t> whole = PlayedFrames(false);
  const uint32_t wholeDrawsWithout = boardLayerCache.wholeDraws;
  const std::vector<uint64_t> kept = PlayedFrames(true);
  ASSERT_EQ(kept.size(), whole.size());
  for (size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i], whole[i]) << "frame " << i;
  // The layer did its work: most play frames were copies.
  EXPECT_LT(boardLayerCache.wholeDraws * 4, wholeDrawsWithout);
}
