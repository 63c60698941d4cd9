#include "engine/graphics/picture_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/graphics/pictures.h"
#include "engine/storage/streams.h"
#include "platform/desktop/desktop_services.h"

namespace {

namespace fs = std::filesystem;

bool Decode(std::vector<uint8_t>& buffer, uint32_t length, uint32_t capacity, uint32_t& decoded) {
  return DecodeRuns(buffer.data(), length, capacity, decoded);
}

TEST(DecodeRunsTest, TokensOfEveryKind) {
  std::vector<uint8_t> b = {2, 0xAA, 0xBB, 0xBB, 7, 0xAA, 3, 9, 0xAA, 0, 5};
  b.resize(16, 0xEE);
  uint32_t decoded = 0;
  ASSERT_TRUE(Decode(b, 11, 16, decoded));
  EXPECT_EQ(decoded, 6u);
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 6), (std::vector<uint8_t>{7, 9, 9, 9, 0xAA, 5}));
  // Without markers every byte is a literal.
  std::vector<uint8_t> plain = {0, 4, 0xAA, 4};
  ASSERT_TRUE(Decode(plain, 4, 4, decoded));
  EXPECT_EQ(decoded, 3u);
  EXPECT_EQ(plain[1], 0xAA);
  // A long run of 255 and a short run whose length is the marker's place.
  std::vector<uint8_t> runs = {3, 1, 2, 3, 1, 255, 8, 3, 6};
  runs.resize(300);
  ASSERT_TRUE(Decode(runs, 9, 300, decoded));
  EXPECT_EQ(decoded, 257u);
  EXPECT_EQ(runs[254], 8);
  EXPECT_EQ(runs[255], 6);
  EXPECT_EQ(runs[256], 6);
}

TEST(DecodeRunsTest, DamagedStreamsStopWithinTheBuffer) {
  struct Case {
    const char* what;
    std::vector<uint8_t> coded;
    uint32_t capacity;
  };
  const Case cases[] = {
      {"marker count above 32", {33, 1, 2, 3}, 8},
      {"markers cut off", {4, 1, 2}, 8},
      {"long run without its count", {1, 0xAA, 5, 0xAA}, 8},
      {"long run without its value", {1, 0xAA, 5, 0xAA, 3}, 8},
      {"short run without its value", {2, 0xAA, 0xBB, 0xBB}, 8},
      {"run past the buffer", {1, 0xAA, 1, 2, 0xAA, 7, 9}, 8},
      {"literals past the buffer", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 8},
      {"no marker count", {}, 8},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = c.coded;
    b.resize(std::max<size_t>(b.size(), c.capacity) + 8, 0xEE);
    uint32_t decoded = 0;
    EXPECT_FALSE(Decode(b, uint32_t(c.coded.size()), c.capacity, decoded)) << c.what;
    EXPECT_LE(decoded, c.capacity) << c.what;
    for (size_t i = std::max<size_t>(c.coded.size(), c.capacity); i < b.size(); ++i) EXPECT_EQ(b[i], 0xEE) << c.what;
  }
}

// The stream read token by token, as the format has it: after the marker
// count and the markers, a byte that is no marker is itself; the first marker
// is followed by a count (0: the marker itself) and a value, marker i > 0 by
// a value it repeats i times. The bytes after a marker are its count and
// value whatever they are, markers included.
bool ReferenceDecode(const std::vector<uint8_t>& in, uint32_t capacity, std::vector<uint8_t>& out) {
  out.clear();
  if (in.empty() || in[0] > 32 || in[0] + 1u > in.size()) return false;
  const uint32_t n = in[0];
  auto markerIndex = [&](uint8_t b) {
    for (uint32_t i = 0; i < n; ++i)
      if (in[1 + i] == b) return int(i);
    return -1;
  };
  for (size_t read = n + 1; read < in.size();) {
    const uint8_t b = in[read++];
    const int i = markerIndex(b);
    uint32_t count = 1;
    uint8_t value = b;
    if (i == 0) {
      if (read >= in.size()) return false;
      count = in[read++];
      if (count == 0) {
        count = 1;
      } else {
        if (read >= in.size()) return false;
        value = in[read++];
      }
    } else if (i > 0) {
      if (read >= in.size()) return false;
      count = uint32_t(i);
      value = in[read++];
    }
    for (uint32_t k = 0; k < count; ++k) {
      if (out.size() == capacity) return false;
      out.push_back(value);
    }
  }
  return true;
}

TEST(DecodeRunsTest, RandomStreamsDecodeAsReadTokenByToken) {
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return uint8_t(seed >> 16);
  };
  for (int round = 0; round < 400; ++round) {
    // Few byte values, so that markers (some listed twice) are met often,
    // as literals' neighbours and as counts and values of runs.
    const uint32_t markers = next() % 6, values = 3 + next() % 6, length = 1 + next() % 300;
    std::vector<uint8_t> in = {uint8_t(markers)};
    for (uint32_t i = 0; i < markers; ++i) in.push_back(uint8_t(next() % values));
    while (in.size() < length) in.push_back(uint8_t(next() % values));
    const uint32_t capacity = next() % 2 ? 4096 : next() % 200;
    std::vector<uint8_t> expected;
    const bool expectedOk = ReferenceDecode(in, capacity, expected);
    std::vector<uint8_t> buffer = in;
    buffer.resize(std::max<size_t>(in.size(), capacity));
    uint32_t decoded = 0;
    const bool ok = Decode(buffer, uint32_t(in.size()), capacity, decoded);
    ASSERT_EQ(ok, expectedOk) << "round " << round;
    if (ok) {
      ASSERT_EQ(decoded, expected.size()) << "round " << round;
      ASSERT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + decoded), expected) << "round " << round;
    }
  }
}

TEST(DecodeRunsTest, LargeDecodesDoNotKeepAHugeScratch) {
  std::vector<uint8_t> b(500000, 7);
  b[0] = 0;
  uint32_t decoded = 0;
  ASSERT_TRUE(Decode(b, 500000, 500000, decoded));
  EXPECT_EQ(pictureLoader.scratch, nullptr);
  b[0] = 0;
  ASSERT_TRUE(Decode(b, 1000, 1000, decoded));
  EXPECT_EQ(pictureLoader.scratchSize, ScratchMinimum);  // small ones keep it
  ReleaseDecodeScratch();
}

class PictureFileTest : public ::testing::TestWithParam<PixelFormat> {
 protected:
  void SetUp() override {
    InstallPlatformServices(&services);
    pictureTable = PictureTable();
    ASSERT_TRUE(CreatePictureTable(4));
    SetPixelFormat(GetParam());
    SetColourKey(MakeColour(132, 0, 173));
    root = fs::temp_directory_path() /
           ("vemra_qpf_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "data");
    SetDataRoot((root.string() + "/").c_str());
  }
  void TearDown() override {
    ReleaseAllPictures();
    ReleaseDecodeScratch();
    ClearDataRoot();
    InstallPlatformServices(nullptr);
    fs::remove_all(root);
  }

  void Write(const std::string& dataPath, const std::vector<uint8_t>& bytes) {
    std::ofstream out(root / dataPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  static std::vector<uint8_t> Header(uint16_t w, uint16_t h, uint8_t bits, uint8_t compression, uint32_t size,
                                     uint8_t palette = 0) {
    return {'Q', 'P', 'F', '1', 0, palette, uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 8), uint8_t(h), bits,
            compression, uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)};
  }

  // The desktop's files, noting the largest request of the memory manager.
  struct WatchedServices : DesktopPlatformServices {
    WatchedServices() : DesktopPlatformServices(RunOptions{}) {}
    void* MemAllocate(uint32_t size, uint32_t tag) override {
      if (size > largestAllocation) largestAllocation = size;
      if (size > refusedAbove) return nullptr;
      return DesktopPlatformServices::MemAllocate(size, tag);
    }
    uint32_t largestAllocation = 0;
    uint32_t refusedAbove = UINT32_MAX;  // larger requests fail, as when memory runs out
  };

  // Coded data of long runs of 0 that decode to exactly bytes bytes.
  static std::vector<uint8_t> ZeroRuns(uint32_t bytes) {
    std::vector<uint8_t> coded = {1, 0xAA};
    while (bytes > 0) {
      uint8_t run = uint8_t(std::min<uint32_t>(bytes, 255));
      coded.insert(coded.end(), {0xAA, run, 0});
      bytes -= run;
    }
    return coded;
  }

  WatchedServices services;
  fs::path root;
};

TEST_P(PictureFileTest, DitherCarriesAndTheKey) {
  uint16_t row[3];
  const uint8_t nines[] = {9, 9, 9, 9, 9, 9};
  ConvertRow(row, nines, 2);
  EXPECT_EQ(row[0], MakeColour(9, 9, 9));
  EXPECT_EQ(row[1], MakeColour(9, 9, 9));  // carries (1, 1, 1) halve to 0
  const uint8_t fifteens[] = {15, 15, 15, 15, 15, 15};
  ConvertRow(row, fifteens, 2);
  // Carries (7, 3, 7) in 5-6-5, (7, 7, 7) in 5-5-5, halved before use.
  uint8_t green = GetParam() == Rgb565 ? 16 : 18;
  EXPECT_EQ(row[1], MakeColour(18, green, 18));
  // A key pixel stays exact after a carry and the next pixel starts afresh.
  const uint8_t keyed[] = {15, 15, 15, 132, 0, 173, 15, 15, 15};
  ConvertRow(row, keyed, 3);
  EXPECT_EQ(row[1], GetColourKey());
  EXPECT_EQ(row[2], MakeColour(15, 15, 15));
  // Near the top the dithered channel is limited to 255.
  const uint8_t bright[] = {255, 255, 255, 255, 255, 255};
  ConvertRow(row, bright, 2);
  EXPECT_EQ(row[1], MakeColour(255, 255, 255));
}

// Channels whose low bits, the ones the layout drops, are zero carry
// nothing, so every pixel of such a row comes out exactly as packed: a row
// of every colour the layout holds (the key's excepted) checks the packing
// for each of them.
TEST_P(PictureFileTest, EveryColourOfTheLayoutPacksExactly) {
  const bool is565 = GetParam() == Rgb565;
  std::vector<uint8_t> source;
  std::vector<uint16_t> expected;
  for (uint32_t r = 0; r < 32; ++r)
    for (uint32_t g = 0; g < (is565 ? 64u : 32u); ++g)
      for (uint32_t b = 0; b < 32; ++b) {
        const uint8_t red = uint8_t(r << 3), green = uint8_t(g << (is565 ? 2 : 3)), blue = uint8_t(b << 3);
        if (MakeColour(red, green, blue) == GetColourKey()) continue;
        source.insert(source.end(), {red, green, blue});
        expected.push_back(MakeColour(red, green, blue));
      }
  std::vector<uint16_t> row(expected.size());
  ConvertRow(row.data(), source.data(), uint32_t(row.size()));
  EXPECT_EQ(row, expected);
}

// The dither channel by channel: each carry is halved, added and limited to
// 255, and gains the bits the layout drops of what it made; a key pixel
// stays exact and starts the carries afresh.
TEST_P(PictureFileTest, DitherOfLongRowsFollowsEachChannel) {
  const bool is565 = GetParam() == Rgb565;
  const uint8_t dropped[3] = {7, uint8_t(is565 ? 3 : 7), 7};
  uint32_t seed = 99;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return uint8_t(seed >> 16);
  };
  for (uint32_t length : {1u, 2u, 7u, 64u, 1000u}) {
    std::vector<uint8_t> source(length * 3);
    for (uint32_t i = 0; i < length; ++i) {
      uint8_t* p = &source[i * 3];
      const uint8_t kind = next() % 8;
      if (kind == 0) p[0] = 132, p[1] = 0, p[2] = 173;  // the key
      else if (kind == 1) p[0] = p[1] = p[2] = uint8_t(250 + next() % 6);  // near the top
      else p[0] = next(), p[1] = next(), p[2] = next();
    }
    std::vector<uint16_t> expected(length), row(length);
    uint32_t carry[3] = {};
    for (uint32_t i = 0; i < length; ++i) {
      const uint8_t* p = &source[i * 3];
      if (MakeColour(p[0], p[1], p[2]) == GetColourKey()) {
        expected[i] = GetColourKey();
        carry[0] = carry[1] = carry[2] = 0;
        continue;
      }
      uint32_t v[3];
      for (int c = 0; c < 3; ++c) {
        carry[c] >>= 1;
        v[c] = std::min<uint32_t>(p[c] + carry[c], 255);
        carry[c] += v[c] & dropped[c];
      }
      expected[i] = MakeColour(uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]));
    }
    ConvertRow(row.data(), source.data(), length);
    EXPECT_EQ(row, expected) << "length " << length;
  }
}

// The fixture made by png2qpf: 12 x 6, three key columns, even rows grey 96,
// odd rows (16x, 40, 200).
uint16_t FixturePixel(int x, int y) {
  if (x < 3) return MakeColour(132, 0, 173);
  return y % 2 == 0 ? MakeColour(96, 96, 96) : MakeColour(uint8_t(x * 16), 40, 200);
}

TEST_P(PictureFileTest, LoadsTheCodedFixture) {
  SetDataRoot(VEMRA_SOURCE_DIR "/");
  ASSERT_TRUE(LoadPicture(1, "tests/graphics/fixtures/sheet_runs.qpf"));
  ASSERT_EQ(PictureWidth(1), 12);
  ASSERT_EQ(PictureHeight(1), 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(PicturePixels(1)[y * 12 + x], FixturePixel(x, y)) << x << "," << y;
  // The same file cut short is refused before the slot is touched.
  EXPECT_FALSE(LoadPicture(1, "tests/graphics/fixtures/sheet_cut.qpf"));
  EXPECT_EQ(PicturePixels(1)[3], FixturePixel(3, 0));
}

TEST_P(PictureFileTest, PlainPalettedAndSixteenBitFiles) {
  // 24-bit plain behind a palette block: the pixels start at 784.
  std::vector<uint8_t> file = Header(2, 1, 24, 0, 6, 1);
  file.resize(16 + 768, 0x55);
  file.insert(file.end(), {248, 0, 0, 0, 0, 248});
  Write("data/pal.qpf", file);
  ASSERT_TRUE(LoadPicture(1, "data/pal.qpf"));
  EXPECT_EQ(PicturePixels(1)[0], MakeColour(248, 0, 0));
  EXPECT_EQ(PicturePixels(1)[1], MakeColour(0, 0, 248));
  // 16-bit values are stored low byte first and taken over unconverted,
  // plain and coded (a run of six 0x12 bytes, then 0x34 and 0x56).
  Write("data/plain16.qpf", [] {
    auto f = Header(2, 1, 16, 0, 4);
    f.insert(f.end(), {0x34, 0x12, 0xCD, 0xAB});
    return f;
  }());
  ASSERT_TRUE(LoadPicture(2, "data/plain16.qpf"));
  EXPECT_EQ(PicturePixels(2)[0], 0x1234);
  EXPECT_EQ(PicturePixels(2)[1], 0xABCD);
  Write("data/coded16.qpf", [] {
    auto f = Header(4, 1, 16, 1, 7);
    f.insert(f.end(), {1, 0xF0, 0xF0, 6, 0x12, 0x34, 0x56});
    return f;
  }());
  ASSERT_TRUE(LoadPicture(2, "data/coded16.qpf"));
  EXPECT_EQ(PicturePixels(2)[2], 0x1212);
  EXPECT_EQ(PicturePixels(2)[3], 0x5634);
}

TEST_P(PictureFileTest, PathsAreLowerCasedAndMustNameAQpfFile) {
  std::vector<uint8_t> file = Header(1, 1, 24, 0, 3);
  file.insert(file.end(), {1, 2, 3});
  Write("data/font24.qpf", file);
  Write("data/font24.bmp", file);
  EXPECT_TRUE(LoadPicture(1, "DATA/Font24.QPF"));
  EXPECT_FALSE(LoadPicture(1, "data/font24.bmp"));
  EXPECT_FALSE(LoadPicture(1, "data/missing.qpf"));
  EXPECT_FALSE(LoadPicture(4, "data/font24.qpf"));  // past the table
  EXPECT_FALSE(LoadPicture(1, ""));
}

TEST_P(PictureFileTest, DamagedFilesAreRefusedAndTheSlotKept) {
  auto with = [](std::vector<uint8_t> f, std::vector<uint8_t> data) {
    f.insert(f.end(), data.begin(), data.end());
    return f;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  const Case cases[] = {
      {"header cut off", {'Q', 'P', 'F', '1', 0, 0, 0, 2}},
      {"depth 8", with(Header(2, 1, 8, 0, 2), {1, 2})},
      {"depth 32", with(Header(1, 1, 32, 0, 4), {1, 2, 3, 4})},
      {"no pixels", Header(0, 5, 24, 0, 0)},
      {"plain rows missing", with(Header(2, 2, 24, 0, 12), {1, 2, 3, 4, 5, 6})},
      {"palette missing", with(Header(1, 1, 24, 0, 3, 1), {1, 2, 3})},
      {"coded data larger than the picture", with(Header(1, 1, 24, 1, 8), {0, 1, 2, 3, 4, 5, 6, 7})},
      {"data shorter than its size", with(Header(2, 1, 24, 1, 6), {0, 1, 2})},
      {"run past the picture", with(Header(2, 1, 24, 1, 4), {1, 0xAA, 9, 5})},
      {"token cut off", with(Header(2, 1, 24, 1, 4), {1, 0xAA, 1, 0xAA})},
      {"marker count above 32", with(Header(2, 1, 24, 1, 6), {40, 1, 2, 3, 4, 5})},
      {"decodes to too few pixels", with(Header(2, 1, 24, 1, 4), {0, 1, 2, 3})},
      {"16-bit data larger than the picture", with(Header(1, 1, 16, 0, 4), {1, 2, 3, 4})},
      {"16-bit data short of the picture", with(Header(2, 1, 16, 0, 2), {1, 2, 3, 4})},
      {"16-bit without data", Header(2, 1, 16, 0, 0)},
      {"coded data that cannot fill the picture", with(Header(200, 1, 24, 1, 4), {1, 0xAA, 0xAA, 255})},
      {"16-bit run past the picture", with(Header(1, 1, 16, 1, 2), {0, 1})},
  };
  int i = 0;
  for (const Case& c : cases) {
    std::string path = "data/bad" + std::to_string(i++) + ".qpf";
    Write(path, c.file);
    ASSERT_TRUE(CreatePicture(1, 3, 3, 16));
    FillPicture(1, 0x4321, 0);
    FileProblem problem = FileProblemNone;
    EXPECT_FALSE(LoadPicture(1, path.c_str(), &problem)) << c.what;
    EXPECT_EQ(problem, FileProblemDamaged) << c.what;
    if (PictureWidth(1) == 3) {
      EXPECT_EQ(PicturePixels(1)[8], 0x4321) << c.what;  // refused before the slot was touched
    } else {
      // Refused while decoding: a blank picture of the file's size.
      for (uint32_t p = 0; p < uint32_t(PictureWidth(1)) * PictureHeight(1); ++p)
        EXPECT_EQ(PicturePixels(1)[p], 0) << c.what;
    }
  }
}

// A refused load says why: what stands in the file's place, a size no
// picture file has, or memory that ran out (a damaged file: above).
TEST_P(PictureFileTest, AFailedLoadSaysWhy) {
  std::vector<uint8_t> picture = Header(100, 100, 24, 0, 30000);
  picture.resize(picture.size() + 30000, 7);
  Write("data/picture.qpf", picture);
  std::vector<uint8_t> padded = picture;
  padded.resize(QpfLargestFile + 1, 0);
  Write("data/padded.qpf", padded);
  fs::create_directory(root / "data" / "folder.qpf");
  struct Case {
    const char* path;
    uint32_t refusedAbove;
    FileProblem problem;
  } cases[] = {
      {"data/missing.qpf", UINT32_MAX, FileProblemMissing},
      {"data/folder.qpf", UINT32_MAX, FileProblemFolder},
      {"data/padded.qpf", UINT32_MAX, FileProblemTooLarge},
      {"data/picture.qpf", 10000, FileProblemNoMemory},
      {"data/picture.qpf", UINT32_MAX, FileProblemNone},
  };
  for (const Case& c : cases) {
    services.refusedAbove = c.refusedAbove;
    FileProblem problem = FileProblemUnreadable;
    EXPECT_EQ(LoadPicture(1, c.path, &problem), c.problem == FileProblemNone) << c.path;
    EXPECT_EQ(problem, c.problem) << c.path << " with " << c.refusedAbove;
  }
}

// Files of a few bytes whose headers promise gigabytes are refused before
// anything of that size is asked for.
TEST_P(PictureFileTest, SmallFilesCannotAskForHugePictures) {
  auto with = [](std::vector<uint8_t> f, std::vector<uint8_t> data) {
    f.insert(f.end(), data.begin(), data.end());
    return f;
  };
  std::vector<uint8_t> huge = ZeroRuns(513 * 512 * 3);  // decodes to the whole picture
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  const Case cases[] = {
      {"16 bytes: a 32767 x 32767 16-bit picture without data", Header(32767, 32767, 16, 0, 0)},
      {"17 bytes: a 32767 x 32767 coded picture from one byte", with(Header(32767, 32767, 24, 1, 1), {0})},
      {"a coded picture larger than any the game uses", with(Header(513, 512, 24, 1, uint32_t(huge.size())), huge)},
  };
  // The largest picture the loader takes: 512 x 512 (this also makes the
  // stream table, which lives for the run).
  std::vector<uint8_t> largest = ZeroRuns(512 * 512 * 3);
  Write("data/largest.qpf", with(Header(512, 512, 24, 1, uint32_t(largest.size())), largest));
  ASSERT_TRUE(LoadPicture(1, "data/largest.qpf"));
  EXPECT_EQ(PictureWidth(1), 512);
  EXPECT_EQ(PictureHeight(1), 512);
  int i = 0;
  for (const Case& c : cases) {
    std::string path = "data/huge" + std::to_string(i++) + ".qpf";
    Write(path, c.file);
    ASSERT_TRUE(CreatePicture(1, 3, 3, 16));
    FillPicture(1, 0x4321, 0);
    services.largestAllocation = 0;
    EXPECT_FALSE(LoadPicture(1, path.c_str())) << c.what;
    EXPECT_LT(services.largestAllocation, 1024u) << c.what;
    EXPECT_EQ(PictureWidth(1), 3) << c.what;
    EXPECT_EQ(PicturePixels(1)[8], 0x4321) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PictureFileTest, ::testing::Values(Rgb565, Rgb555),
                         [](const auto& info) { return info.param == Rgb565 ? "Rgb565" : "Rgb555"; });

}  // namespace
