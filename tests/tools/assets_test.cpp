// The committed pictures and sounds of the font, banner sheet, shadow pieces,
// wood, icons and effects load through the engine as the game loads them, and
// the generator reproduces every one of them byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/graphics/blit.h"
#include "engine/graphics/font.h"
#include "engine/graphics/picture_file.h"
#include "engine/graphics/pictures.h"
#include "engine/sound/archive.h"
#include "engine/sound/playback.h"
#include "engine/sound/wave.h"
#include "engine/storage/streams.h"
#include "platform/desktop/desktop_services.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/installation.h"
#include "tools/common/loudness.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t Scratch = 2, Composed = 700, Clean = 1003;

class PictureAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    // Data paths are resolved below the data root as on the desktop.
    InstallPlatformServices(&services);
    pictureTable = PictureTable();
    ASSERT_TRUE(CreatePictureTable(5000));
    CreateFontTable();
    SetPixelFormat(Rgb565);
    SetColourKey(MakeColour(132, 0, 173));
    SetDataRoot(VEMRA_SOURCE_DIR "/");
  }
  void TearDown() override {
    DestroyFontTable();
    ReleaseAllPictures();
    ClearDataRoot();
    InstallPlatformServices(nullptr);
  }
  DesktopPlatformServices services{RunOptions()};
  static uint16_t Pixel(uint32_t slot, int x, int y) { return PicturePixels(slot)[y * PictureWidth(slot) + x]; }
  static bool IsKey(uint32_t slot, int x, int y) { return Pixel(slot, x, y) == GetColourKey(); }
  static int KeyCount(uint32_t slot) {
    int n = 0;
    for (int y = 0; y < PictureHeight(slot); ++y)
      for (int x = 0; x < PictureWidth(slot); ++x) n += IsKey(slot, x, y);
    return n;
  }
  // The largest channel step between two pixels, in 8-bit units.
  static int Step(uint16_t a, uint16_t b) {
    return std::max({std::abs(RedOf(a) - RedOf(b)), std::abs(GreenOf(a) - GreenOf(b)), std::abs(BlueOf(a) - BlueOf(b))});
  }
  // A seam shows when the step from the last column to the first (or the
  // last row to the first) is larger than any step between neighbouring
  // columns (rows) inside the picture; a regular pattern repeats its own steps.
  static double LineStep(uint32_t slot, bool columns, int a, int b) {
    int n = columns ? PictureHeight(slot) : PictureWidth(slot);
    double sum = 0;
    for (int i = 0; i < n; ++i)
      sum += columns ? Step(Pixel(slot, a, i), Pixel(slot, b, i)) : Step(Pixel(slot, i, a), Pixel(slot, i, b));
    return sum / n;
  }
  static void ExpectRepeatsWithoutSeam(uint32_t slot, bool across, bool down, const char* what) {
    for (int pass = 0; pass < 2; ++pass) {
      bool columns = pass == 0;
      if (columns ? !across : !down) continue;
      int n = columns ? PictureWidth(slot) : PictureHeight(slot);
      double inside = 0;
      for (int i = 0; i + 1 < n; ++i) inside = std::max(inside, LineStep(slot, columns, i, i + 1));
      EXPECT_LE(LineStep(slot, columns, n - 1, 0), 1.25 * inside + 2)
          << what << ": seam between repeats " << (columns ? "side by side" : "one above another");
    }
  }
};

TEST_F(PictureAssets, WholeFilesLoadWithTheirSizes) {
  struct File {
    uint32_t slot;
    const char* path;
    int width, height;
    bool opaque;  // drawn opaque, so no key pixel may show
  };
  const File files[] = {
      {799, "data/selogo.qpf", 199, 16, false},  {650, "data/wooda24.qpf", 80, 80, true},
      {651, "data/woodb24.qpf", 80, 80, true},   {652, "data/woodc24.qpf", 80, 80, true},
      {701, "data/speakera.qpf", 11, 17, false}, {702, "data/speakerb.qpf", 11, 17, false},
      {1011, "data/texture.qpf", 18, 18, true},
  };
  for (const File& f : files) {
    ASSERT_TRUE(LoadPicture(f.slot, f.path)) << f.path;
    EXPECT_EQ(PictureWidth(f.slot), f.width) << f.path;
    EXPECT_EQ(PictureHeight(f.slot), f.height) << f.path;
    if (f.opaque)
      EXPECT_EQ(KeyCount(f.slot), 0) << f.path;
    else
      EXPECT_GT(KeyCount(f.slot), 0) << f.path << " has no transparent surround";
    EXPECT_LT(KeyCount(f.slot), f.width * f.height) << f.path << " is empty";
  }
  // Three across and four down cover the screen without a visible join.
  for (uint32_t slot : {650u, 651u, 652u}) ExpectRepeatsWithoutSeam(slot, true, true, "wood");
  // Light, medium and dark, in that order.
  auto brightness = [](uint32_t slot) {
    double sum = 0;
    for (int i = 0; i < 80 * 80; ++i) {
      uint16_t p = PicturePixels(slot)[i];
      sum += RedOf(p) + GreenOf(p) + BlueOf(p);
    }
    return sum;
  };
  EXPECT_GT(brightness(650), brightness(651));
  EXPECT_GT(brightness(651), brightness(652));
  // The two speaker pictures differ, or the switch would not show.
  EXPECT_FALSE(std::equal(PicturePixels(701), PicturePixels(701) + 11 * 17, PicturePixels(702)));
}

TEST_F(PictureAssets, SheetPiecesAtTheirRectangles) {
  ASSERT_TRUE(LoadPicture(Scratch, "data/otherstuff24.qpf"));
  ASSERT_TRUE(GrabPicture(464, Scratch, 24, 1, 2, 30, true));
  ASSERT_TRUE(GrabPicture(465, Scratch, 2, 29, 24, 2, true));
  ASSERT_TRUE(GrabPicture(800, Scratch, 0, 32, 229, 52, false));
  ASSERT_TRUE(GrabPicture(466, Scratch, 46, 13, 60, 18, true));
  ASSERT_TRUE(GrabPicture(666, Scratch, 107, 0, 70, 30, true));
  ASSERT_TRUE(GrabPicture(667, Scratch, 177, 0, 70, 30, true));
  ASSERT_TRUE(LoadPicture(799, "data/selogo.qpf"));

  // The tile sides are mostly solid; only their far corners are cut away.
  EXPECT_LE(KeyCount(464), 4);
  EXPECT_LE(KeyCount(465), 4);
  EXPECT_FALSE(IsKey(464, 0, 10));
  EXPECT_FALSE(IsKey(465, 10, 0));
  // Drawn opaque: no key may show, and the bar repeats across, the preview
  // surface one above the other.
  EXPECT_EQ(KeyCount(466), 0);
  EXPECT_EQ(KeyCount(666), 0);
  ExpectRepeatsWithoutSeam(466, true, false, "menu bar");
  ExpectRepeatsWithoutSeam(666, false, true, "preview surface");
  // The banner fills its area, as the name entry's layout expects (it
  // places its lines by the banner's height).
  EXPECT_EQ(PictureHeight(800), 52);
  EXPECT_GE(PictureWidth(800), 220);
  // The sub-title is drawn at (20, 43) over the banner drawn at (5, 10):
  // every pixel of its lettering must lie on the banner, not on the wall.
  Picture* banner = PictureRecord(800);
  int ink = 0;
  for (int y = 0; y < PictureHeight(799); ++y)
    for (int x = 0; x < PictureWidth(799); ++x) {
      if (IsKey(799, x, y)) continue;
      ++ink;
      int bx = 20 - 5 + x + banner->originX, by = 43 - 10 + y + banner->originY;
      ASSERT_TRUE(bx >= 0 && by >= 0 && bx < PictureWidth(800) && by < PictureHeight(800)) << x << "," << y;
      EXPECT_FALSE(IsKey(800, bx, by)) << "sub-title pixel " << x << "," << y << " hangs off the banner";
    }
  EXPECT_GT(ink, 200);
}

TEST_F(PictureAssets, FontCellsHoldCleanWhiteGlyphsOnOneBaseline) {
  ASSERT_TRUE(LoadPicture(Scratch, "data/font24.qpf"));
  BuildFont(Scratch, 1, 1, 12, 15, 16, 33, 126);
  const Font& font = fontTable.fonts[0];
  ASSERT_TRUE(font.loaded);
  const uint16_t white = MakeColour(255, 255, 255);
  auto glyph = [&](char c) { return font.firstSlot + uint32_t(c - 33); };
  for (int c = 33; c <= 126; ++c) {
    uint32_t slot = glyph(char(c));
    Picture* p = PictureRecord(slot);
    ASSERT_TRUE(PictureValid(slot)) << char(c);
    // Every character has ink, and ink is pure white: a pixel mixed with the
    // key colour would show as a purple fringe.
    int inkPixels = 0;
    for (int y = 0; y < p->height; ++y)
      for (int x = 0; x < p->width; ++x) {
        uint16_t v = Pixel(slot, x, y);
        if (v == GetColourKey()) continue;
        ++inkPixels;
        EXPECT_EQ(v, white) << "'" << char(c) << "' at " << x << "," << y;
      }
    EXPECT_GT(inkPixels, 0) << "'" << char(c) << "' has no ink";
    // Each glyph stands at the left of its cell, so advances space it evenly.
    EXPECT_EQ(p->originX, 0) << char(c);
  }
  // Proportional: narrow letters advance less than wide ones.
  auto advance = [&](char c) { return font.advance[c - 33]; };
  EXPECT_LT(advance('i'), advance('W'));
  EXPECT_LT(advance('l'), advance('m'));
  EXPECT_LT(advance('.'), advance('0'));
  // One baseline: letters without descenders end on the same row, those with
  // descenders below it, and capitals reach higher than the x-height.
  auto bottom = [&](char c) { return -PictureRecord(glyph(c))->originY + PictureHeight(glyph(c)); };
  auto top = [&](char c) { return -PictureRecord(glyph(c))->originY; };
  for (char c : std::string("aHx1.mEz")) EXPECT_EQ(bottom(c), bottom('H')) << c;
  for (char c : std::string("gjpqy")) EXPECT_GT(bottom(c), bottom('H')) << c;
  EXPECT_LT(top('H'), top('x'));
  EXPECT_LE(bottom('g'), 15);
}

// The board renderer composes a cell's shadow from these pieces in a 22 x 28
// scratch; composed here the same way, the bands fall where the neighbours are.
TEST_F(PictureAssets, ShadowPiecesComposeBandsOnTheNeighboursSides) {
  ASSERT_TRUE(LoadPicture(Scratch, "data/tileshadows24.qpf"));
  struct Cut {
    uint32_t slot;
    uint16_t x, y, w, h;
  };
  const Cut cuts[] = {{450, 2, 2, 22, 3},    {1000, 2, 2, 3, 28},   {451, 27, 2, 2, 2},    {1001, 27, 4, 3, 26},
                      {452, 52, 2, 2, 2},    {1002, 54, 2, 20, 28}, {453, 77, 2, 22, 28},  {454, 102, 2, 22, 28},
                      {455, 127, 2, 22, 28}, {456, 152, 2, 22, 28}, {660, 2, 55, 22, 6},   {1005, 19, 33, 5, 22},
                      {661, 44, 33, 5, 24},  {1006, 45, 57, 4, 4},  {662, 52, 55, 17, 6},  {1007, 69, 56, 5, 5},
                      {663, 94, 33, 5, 28},  {664, 102, 55, 22, 6}, {665, 144, 55, 5, 6}};
  for (const Cut& c : cuts) {
    ASSERT_TRUE(GrabPicture(c.slot, Scratch, c.x, c.y, c.w, c.h, false)) << c.slot;
    EXPECT_LT(KeyCount(c.slot), PictureWidth(c.slot) * PictureHeight(c.slot)) << "piece " << c.slot << " is empty";
  }
  ASSERT_TRUE(CreatePicture(Clean, 22, 28, 16));
  FillPicture(Clean, GetColourKey(), 0);
  ASSERT_TRUE(CreatePicture(Composed, 22, 28, 16));

  struct Draw {
    uint32_t slot;
    int x, y;
    uint32_t mode;
  };
  struct Case {
    const char* what;
    std::vector<Draw> draws;
    bool top, left, bottom, right;  // which border rows and columns are darkened (mostly)
  };
  const Case cases[] = {
      {"N W NW", {{450, 0, 0, BlitOpaque}, {1000, 0, 0, BlitOpaque}}, true, true, false, false},
      {"W", {{451, 0, 0, BlitKeyed}, {1001, 0, 2, BlitOpaque}}, false, true, false, false},
      {"N", {{452, 0, 0, BlitKeyed}, {1002, 2, 0, BlitOpaque}}, true, false, false, false},
      {"W NW", {{453, 0, 0, BlitOpaque}}, false, true, false, false},
      {"N NW", {{454, 0, 0, BlitOpaque}}, true, false, false, false},
      {"NW", {{456, 0, 0, BlitOpaque}}, false, false, false, false},
      {"S E", {{660, 0, 22, BlitOpaque}, {1005, 17, 0, BlitOpaque}}, false, false, true, true},
      {"E", {{661, 17, 0, BlitOpaque}, {1006, 18, 24, BlitKeyed}}, false, false, false, true},
      {"S", {{662, 0, 22, BlitOpaque}, {1007, 17, 23, BlitKeyed}}, false, false, true, false},
      {"E SE", {{663, 17, 0, BlitOpaque}}, false, false, false, true},
      {"S SE", {{664, 0, 22, BlitOpaque}}, false, false, true, false},
      {"SE", {{665, 17, 22, BlitOpaque}}, false, false, false, false},
  };
  for (const Case& c : cases) {
    CopyPicture(Clean, Composed, 0);
    SetDrawTarget(Composed);
    for (const Draw& d : c.draws) DrawPicture(d.slot, d.x, d.y, d.mode, pictureTable.colourWhite, 50);
    SetDrawTarget(BackBuffer);
    auto dark = [&](int x, int y) { return !IsKey(Composed, x, y); };
    int topCount = 0, leftCount = 0, bottomCount = 0, rightCount = 0;
    for (int x = 0; x < 22; ++x) topCount += dark(x, 0), bottomCount += dark(x, 27);
    for (int y = 0; y < 28; ++y) leftCount += dark(0, y), rightCount += dark(21, y);
    EXPECT_EQ(topCount >= 18, c.top) << c.what << " top " << topCount;
    EXPECT_EQ(leftCount >= 24, c.left) << c.what << " left " << leftCount;
    EXPECT_EQ(bottomCount >= 18, c.bottom) << c.what << " bottom " << bottomCount;
    EXPECT_EQ(rightCount >= 24, c.right) << c.what << " right " << rightCount;
    // The middle of the tile top is never shaded, and each combination casts something.
    int any = 0;
    for (int y = 0; y < 28; ++y)
      for (int x = 0; x < 22; ++x) any += dark(x, y);
    EXPECT_GT(any, 0) << c.what;
    for (int y = 7; y < 20; ++y)
      for (int x = 6; x < 15; ++x) EXPECT_FALSE(dark(x, y)) << c.what << " at " << x << "," << y;
    // A corner neighbour alone darkens its corner.
    if (std::string(c.what) == "NW") {
      EXPECT_TRUE(dark(0, 0));
    }
    if (std::string(c.what) == "SE") {
      EXPECT_TRUE(dark(21, 27));
    }
  }
}

const char* const EffectNames[] = {
    "s-yeehaa.wav", "s-blip.wav",     "s-gameover.wav", "s-hooray.wav",        "s-matte.wav",       "s-oooooo.wav",
    "s-pop.wav",    "s-splosh.wav",   "s-ticks.wav",    "s-beamer.wav",        "s-tock.wav",        "s-bye.wav",
    "s-helpavailable.wav", "s-nothingleft.wav", "s-savescore.wav", "s-badmove.wav", "s-badselect.wav",
    "s-undo.wav",  // slot 18, taken by Undo
};

class SoundAssets : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    SetDataRoot(VEMRA_SOURCE_DIR "/");
    ASSERT_TRUE(LoadSoundArchive(archive, "data/sound.dar"));
  }
  void TearDown() override {
    ClearDataRoot();
    SoundFixture::TearDown();
  }
  const SoundArchiveEntry* Entry(const char* name) {
    for (uint32_t i = 0; i < archive.count; ++i)
      if (std::string(archive.entries[i].name) == name) return &archive.entries[i];
    return nullptr;
  }
  SoundArchive archive;
};

TEST_F(SoundAssets, EveryEffectRegistersAndIsShortMonoAndUnclipped) {
  Open();
  // The game's effects and the undo sound.
  EXPECT_EQ(archive.count, 18u);
  int adpcm = 0;
  uint32_t slot = 0;
  for (const char* name : EffectNames) {
    if (slot == 13) ++slot;  // the game leaves slot 13 empty
    EXPECT_TRUE(RegisterSound(archive, slot, name)) << name;
    EXPECT_TRUE(sampleBank.slots[slot].prepared) << name;
    ++slot;

    const SoundArchiveEntry* e = Entry(name);
    ASSERT_NE(e, nullptr) << name;
    WaveSound s;
    ASSERT_TRUE(DecodeWaveImage(archive.data + e->offset, e->size, s)) << name;
    const uint8_t* image = archive.data + e->offset;
    adpcm += (image[20] | image[21] << 8) == WaveFormatAdpcm;
    EXPECT_EQ(s.channels, 1) << name;
    EXPECT_EQ(s.sampleRate, 22050u) << name;
    EXPECT_GE(s.durationMs, 40u) << name;
    EXPECT_LE(s.durationMs, 3000u) << name;
    FreeBlock(s.buffer);
  }
  EXPECT_GE(adpcm, 2);
}

// Each effect at the loudness of its role (the loudest 400 ms, K-weighted,
// dB to full scale, as libebur128 measures it), within 1 dB: a wrong move
// must not outshout the match, nor the match drown under the click of
// selecting. Nothing reaches full scale.
TEST_F(SoundAssets, EveryEffectSitsAtTheLoudnessOfItsRole) {
  struct Role {
    const char* name;
    double loudness;
  };
  const Role roles[] = {
      {"s-hooray.wav", -14},      {"s-yeehaa.wav", -14},       {"s-gameover.wav", -16},    {"s-bye.wav", -16},
      {"s-helpavailable.wav", -16}, {"s-nothingleft.wav", -16}, {"s-savescore.wav", -16}, {"s-oooooo.wav", -16},
      {"s-matte.wav", -18},       {"s-beamer.wav", -20},       {"s-splosh.wav", -20},      {"s-blip.wav", -23},
      {"s-pop.wav", -23},         {"s-badselect.wav", -23},    {"s-badmove.wav", -23},     {"s-ticks.wav", -23},
      {"s-tock.wav", -23},        {"s-undo.wav", -23},
  };
  EXPECT_EQ(std::size(roles), size_t(archive.count));
  for (const Role& role : roles) {
    const SoundArchiveEntry* e = Entry(role.name);
    ASSERT_NE(e, nullptr) << role.name;
    std::vector<double> samples;
    double rate = 0;
    std::string error;
    ASSERT_TRUE(WaveSamples(archive.data + e->offset, e->size, samples, rate, error)) << role.name << ": " << error;
    double loudness = MaxMomentaryLoudness(samples, rate);
    EXPECT_NEAR(loudness, role.loudness, 1.0) << role.name;
    double peak = 0;
    for (double s : samples) peak = std::max(peak, std::fabs(s));
    EXPECT_LT(peak, 0.97) << role.name << " is clipped";
  }
}

// The span from the first to the last sample within 30 dB of the peak: how
// long a sound is heard, leaving out its inaudible tail.
double HeardMs(const std::vector<double>& samples, double rate) {
  double peak = 0;
  for (double s : samples) peak = std::max(peak, std::fabs(s));
  size_t first = samples.size(), last = 0;
  for (size_t i = 0; i < samples.size(); ++i)
    if (std::fabs(samples[i]) >= peak * 0.0316) first = std::min(first, i), last = i;
  return first <= last ? 1000.0 * double(last - first + 1) / rate : 0.0;
}

TEST_F(SoundAssets, TheMatchCarriesTheRewardAndTheBadMoveIsBrief) {
  auto samples = [&](const char* name) {
    const SoundArchiveEntry* e = Entry(name);
    std::vector<double> out;
    double rate = 0;
    std::string error;
    EXPECT_TRUE(e && WaveSamples(archive.data + e->offset, e->size, out, rate, error)) << name;
    return out;
  };
  // The select and match sounds of a pair start in the same frame and the
  // second replaces the first: the match alone must be heard as the reward.
  std::vector<double> match = samples("s-matte.wav"), bad = samples("s-badmove.wav"), blip = samples("s-blip.wav");
  EXPECT_GE(HeardMs(match, 22050), 150.0);
  EXPECT_LE(1000.0 * double(bad.size()) / 22050, 300.0);
  EXPECT_GT(MaxMomentaryLoudness(match, 22050), MaxMomentaryLoudness(blip, 22050) + 3);
  EXPECT_GT(MaxMomentaryLoudness(match, 22050), MaxMomentaryLoudness(bad, 22050) + 3);
}

bool OnPath(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(AssetGenerator, ReproducesEveryCommittedFile) {
  const fs::path generator = fs::path(VEMRA_BINARY_DIR) / "vemra-generate";
  if (!fs::exists(generator) || !OnPath("sox") || !OnPath("espeak-ng"))
    GTEST_SKIP() << "vemra-generate, sox or espeak-ng is not available";
  const fs::path base = fs::path(testing::TempDir()) / ("vemra_assets_regenerated_" + std::to_string(getpid()));
  fs::remove_all(base);
  // The generator makes its output folder, however deep.
  const fs::path out = base / "new" / "data";
  ProgramRun run = RunCommand("'" + generator.string() + "' '" + out.string() +
                              "' font24 otherstuff24 tileshadows24 wood icons sound");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto bytes = [](const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  };
  for (const char* file : {"font24.qpf", "otherstuff24.qpf", "selogo.qpf", "tileshadows24.qpf", "wooda24.qpf",
                           "woodb24.qpf", "woodc24.qpf", "speakera.qpf", "speakerb.qpf", "texture.qpf",
                           "sound.dar"}) {
    std::vector<char> made = bytes(out / file), committed = bytes(fs::path(VEMRA_SOURCE_DIR) / "data" / file);
    EXPECT_FALSE(made.empty()) << file;
    EXPECT_TRUE(made == committed) << file << " differs from what the generator makes";
  }
  // The generator's work folder is gone.
  EXPECT_FALSE(fs::exists(out / ".sound-work"));
  // The desktop icons, made only when named.
  EXPECT_FALSE(fs::exists(out / "vemra-16.png"));
  run = RunCommand("'" + generator.string() + "' '" + out.string() + "' appicon");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* size : {"16", "24", "32", "48", "64", "128", "192", "256", "512", "maskable-512"}) {
    std::string file = std::string("vemra-") + size + ".png";
    std::vector<char> made = bytes(out / file),
                      committed = bytes(fs::path(VEMRA_SOURCE_DIR) / "desktop" / "icons" / file);
    EXPECT_FALSE(made.empty()) << file;
    EXPECT_TRUE(made == committed) << file << " differs from what the generator makes";
  }
  fs::remove_all(base);
}

}  // namespace
