// The per-frame drawing loops and the loader, on pictures of the game's sizes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/window.h"
#include "engine/graphics/blit.h"
#include "engine/graphics/display.h"
#include "engine/graphics/picture_file.h"
#include "engine/graphics/pictures.h"
#include "engine/storage/streams.h"
#include "tools/common/qpf_writer.h"

namespace {

constexpr uint32_t Tile = 1, Screen = 2, Scratch = 3;

void SetUpTable() {
  // A table that already exists is left alone, so benchmarks can call this first in whatever order
  // they run without making the pictures again.
  if (pictureTable.slots) return;
  CreatePictureTable(8);
  SetPixelFormat(Rgb565);
  SetColourKey(MakeColour(132, 0, 173));
  CreatePicture(BackBuffer, 240, 320, 16);
  FillPicture(BackBuffer, MakeColour(30, 90, 40), 0);
  pictureTable.drawTarget = BackBuffer;
  // A tile face with a keyed rim, as tile pictures have.
  CreatePicture(Tile, 22, 28, 16);
  // Column 0 and the bottom row hold the key: 28 + 22 - 1 = 49 of the 616 pixels. The products
  // stay within a byte, 21 * 11 = 231 and 27 * 9 = 243 at most.
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 22; ++x)
      PicturePixels(Tile)[y * 22 + x] = (x == 0 || y == 27) ? GetColourKey() : MakeColour(uint8_t(x * 11), uint8_t(y * 9), 200);
  CreatePicture(Screen, 240, 320, 16);
  FillPicture(Screen, MakeColour(200, 180, 150), 0);
}

void BM_DrawTile(benchmark::State& state) {
  SetUpTable();
  const uint32_t mode = uint32_t(state.range(0));
  const int16_t alpha = int16_t(state.range(1));
  int i = 0;
  for (auto _ : state) {
    // The masks move the tile over x 10 to 73 and y 20 to 147, so it reaches column 94 and row 174
    // at most. That is inside the 240 x 320 back buffer, and no draw is cut at an edge.
    DrawPicture(Tile, 10 + (i & 63), 20 + (i & 127), mode, ColourBlack, alpha);
    ++i;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 22 * 28);
}
BENCHMARK(BM_DrawTile)
    ->ArgNames({"mode", "alpha"})
    ->Args({BlitKeyed, 50})
    ->Args({BlitOpaque, 50})
    ->Args({BlitSilhouette, 50})
    ->Args({BlitShade, 50})
    ->Args({BlitShade, 30})
    ->Args({BlitBlend, 50})
    ->Args({BlitBlend, 30})
    ->Args({BlitTint, 50})
    ->Args({BlitTint, 30});

// A picture of the given width, 28 rows high, drawn in one mode: the table
// shows where a width that is no multiple of eight costs more per pixel.
constexpr uint32_t Strip = 4;

void BM_DrawWidth(benchmark::State& state) {
  SetUpTable();
  const uint32_t mode = uint32_t(state.range(0));
  const int16_t alpha = int16_t(state.range(1));
  const uint16_t width = uint16_t(state.range(2));
  CreatePicture(Strip, width, 28, 16);
  // Along a row every fifth pixel is keyed, shifted by one from row to row, so solid runs are at
  // most four pixels long. x reaches 239 at the widest strip and still fits the byte.
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < width; ++x)
      PicturePixels(Strip)[y * width + x] =
          (x + y) % 5 == 0 ? GetColourKey() : MakeColour(uint8_t(x), uint8_t(y * 9), 90);
  for (auto _ : state) {
    DrawPicture(Strip, 0, 40, mode, ColourBlack, alpha);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * width * 28);
  // Empties the slot for the next run, which creates the strip again at its own width.
  ReleasePicture(Strip);
}
void DrawWidthTable(benchmark::internal::Benchmark* b) {
  b->ArgNames({"mode", "alpha", "width"});
  const int64_t modes[][2] = {{BlitKeyed, 50}, {BlitSilhouette, 50}, {BlitShade, 50},
                              {BlitBlend, 50}, {BlitBlend, 30},      {BlitTint, 30}};
  // Six pairs of mode and alpha by twelve widths make 72 runs. Widths 7, 8 and 9 together show the
  // cost on either side of a multiple of eight.
  for (const auto& m : modes)
    for (int64_t width : {1, 3, 7, 8, 9, 15, 22, 31, 64, 100, 229, 240}) b->Args({m[0], m[1], width});
}
BENCHMARK(BM_DrawWidth)->Apply(DrawWidthTable);

void BM_FullScreenOpaque(benchmark::State& state) {
  SetUpTable();
  for (auto _ : state) {
    DrawPicture(Screen, 0, 0, BlitOpaque, ColourWhite, 50);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 240 * 320);
}
BENCHMARK(BM_FullScreenOpaque);

void BM_FullScreenKeyed(benchmark::State& state) {
  SetUpTable();
  for (auto _ : state) {
    // The fill colour of Screen differs from the key, so no pixel is left out: this times the
    // keyed mode on a picture that is solid throughout.
    DrawPicture(Screen, 0, 0, BlitKeyed, ColourWhite, 50);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 240 * 320);
}
BENCHMARK(BM_FullScreenKeyed);

// A frame in memory with the device's steps.
class MemoryWindow : public PlatformWindow {
 public:
  // The steps are bytes from one pixel to the next along x and along y. Turned, pixel (0, 0) lies
  // at 239 * 640 = 152960, (239, 0) at 0 and (0, 319) at 152960 + 638 = 153598, all within the
  // 155648 bytes allocated.
  MemoryWindow(int32_t xStep, int32_t yStep, size_t origin) : frame(2 * 240 * 320 + 2048), origin(origin) {
    properties = DisplayProperties{240, 320, xStep, yStep, 16, DisplayFormat565};
  }
  void SystemScreenSize(uint16_t& w, uint16_t& h) override { w = 240, h = 320; }
  bool CreateWindow(uint16_t, uint16_t, const char*) override { return true; }
  bool OpenDisplay() override { return true; }
  bool GetDisplayProperties(DisplayProperties& p) override {
    p = properties;
    return true;
  }
  // Gives the address of pixel (0, 0), not of the buffer's start, because a negative x step walks
  // back from it.
  uint8_t* BeginDraw() override { return frame.data() + origin; }
  void EndDraw() override {}
  void CloseDisplay() override {}
  void DestroyWindow() override {}
  void PollNativeEvents() override {}

  DisplayProperties properties;
  std::vector<uint8_t> frame;
  size_t origin;
};

void BM_PresentFrame(benchmark::State& state) {
  const bool turned = state.range(0) != 0;
  MemoryWindow window(turned ? -640 : 2, turned ? 2 : 480, turned ? 239 * 640 : 0);
  ReleaseAllPictures();
  ResetGraphicsDefaults();
  InstallPlatformWindow(&window);
  SetScreenMode(240, 320, 16, 1);
  StartGraphics();
  FillPicture(BackBuffer, MakeColour(10, 200, 30), 0);
  for (auto _ : state) {
    PresentFrame();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 240 * 320);
  StopGraphics();
  // The window is a local of this function, so it is taken out once graphics have stopped and
  // before it is destroyed; otherwise a dangling pointer would stay installed.
  InstallPlatformWindow(nullptr);
  ResetGraphicsDefaults();
}
BENCHMARK(BM_PresentFrame)->ArgName("turned")->Arg(0)->Arg(1);

// Loads the picture file at path into the scratch slot once an iteration,
// counting its pixels.
void LoadRepeatedly(benchmark::State& state, const std::string& path) {
  ReleaseAllPictures();
  ResetGraphicsDefaults();
  ClearDataRoot();
  SetUpTable();
  for (auto _ : state) {
    // The slot is not released between iterations, so from the second one on the load goes into a
    // slot that already holds the sheet.
    if (!LoadPicture(Scratch, path.c_str())) {
      state.SkipWithError("the sheet did not load");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * PictureWidth(Scratch) * PictureHeight(Scratch));
}

void BM_LoadCodedSheet(benchmark::State& state) {
  // A sheet of 198 x 196 like the game's tile sheets: faces on a keyed ground.
  RgbaImage sheet(198, 196);
  for (uint32_t y = 0; y < 196; ++y)
    for (uint32_t x = 0; x < 198; ++x) {
      uint8_t* p = sheet.At(x, y);
      // Cells of 22 x 28 make 9 x 7 = 63 faces of 20 x 26, each with two ground pixels at its left
      // and top. At (47, 30) the cell is column 2, row 1 and the offsets are 3 and 2, so the pixel
      // is a face of red 231, green 226 and blue 200 + 3 * 10 = 230.
      bool face = (x % 22) > 1 && (y % 28) > 1;
      p[0] = face ? uint8_t(240 - (x % 22) * 3) : 0;
      p[1] = face ? uint8_t(230 - (y % 28) * 2) : 0;
      p[2] = face ? uint8_t(200 + ((x / 22 + y / 28) % 4) * 10) : 0;
      p[3] = face ? 255 : 0;
    }
  std::string path = (std::filesystem::temp_directory_path() / "vemra_bench_sheet.qpf").string();
  std::string error;
  if (!WriteQpf(path, sheet, false, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  LoadRepeatedly(state, path);
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadCodedSheet);

// The tile wall's own sheet, whose white faces often dither past 255. A copy
// in the temporary folder: the loader lower-cases the path it is given.
void BM_LoadTheWallSheet(benchmark::State& state) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "vemra_bench_wall.qpf";
  std::error_code error;
  // Overwriting lets the copy succeed when an interrupted run has left its file behind, and the
  // error code turns a failure into a skipped benchmark instead of an exception.
  std::filesystem::copy_file(std::filesystem::path(VEMRA_SOURCE_DIR) / "data" / "tileimages24.qpf", path,
                             std::filesystem::copy_options::overwrite_existing, error);
  if (error) return state.SkipWithError(error.message().c_str());
  LoadRepeatedly(state, path.string());
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadTheWallSheet);

}  // namespace
