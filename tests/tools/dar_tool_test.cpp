// vemra-tool dar and wav2raw, run as the program itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "tests/sound/wave_images.h"

namespace {
namespace fs = std::filesystem;

struct ToolRun {
  int code;
  std::string out;
};

// Each test works in its own folder, named from the test and the process id, so tests running in
// parallel do not meet. Every Tool() call overwrites stderr.txt, so Error() tells about the latest
// run only and must be read before the next.
class DarToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vemra_dar_tool_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  ToolRun Tool(const std::string& args) {
    // Stdout comes back through the pipe and stderr goes to a file, so that a test can check each
    // by itself. Nothing is quoted here: a path with a space would split into two arguments.
    std::string command = std::string(VEMRA_BINARY_DIR) + "/vemra-tool " + args + " 2>" + Path("stderr.txt");
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    int status = pclose(pipe);
    // A run that a signal ended gives -1, which matches none of the exit codes the tests expect.
    return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  }
  std::string Error() {
    std::vector<uint8_t> bytes = ReadBytes(Path("stderr.txt"));
    return std::string(bytes.begin(), bytes.end());
  }
  std::string Path(const std::string& name) { return (dir / name).string(); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteBytes(Path(name), bytes);
    return Path(name);
  }

  fs::path dir;
};

// A sawtooth around the 8-bit midpoint 128, repeating every 40 bytes: byte 0 is 108, byte 20 is
// 128, byte 39 is 147, and byte 40 is 108 again.
std::vector<uint8_t> Tone(uint32_t bytes) {
  std::vector<uint8_t> data(bytes);
  for (uint32_t i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>(128 + (i % 40) - 20);
  return data;
}

TEST_F(DarToolTest, BuildListExtractRoundTrip) {
  std::vector<uint8_t> pop = MakeWave(PcmSpec(1, 8, 22050, Tone(300)));
  std::vector<uint8_t> blip = MakeWave(PcmSpec(2, 16, 11025, Tone(64)));
  fs::create_directories(dir / "in");
  std::string popPath = Write("in/s-pop.wav", pop), blipPath = Write("in/s-blip.wav", blip);
  ToolRun build = Tool("dar build " + Path("sound.dar") + " " + popPath + " " + blipPath);
  ASSERT_EQ(build.code, 0) << Error();

  ToolRun list = Tool("dar list " + Path("sound.dar"));
  ASSERT_EQ(list.code, 0) << Error();
  // Each line holds name, size and offset. Offsets count from the start of the sound data, not of
  // the archive, so the first is 0 and the second equals the first file's size.
  EXPECT_EQ(list.out, "s-pop.wav " + std::to_string(pop.size()) + " 0\n" + "s-blip.wav " +
                          std::to_string(blip.size()) + " " + std::to_string(pop.size()) + "\n");

  ASSERT_EQ(Tool("dar extract " + Path("sound.dar") + " " + Path("out")).code, 0) << Error();
  EXPECT_EQ(ReadBytes(Path("out/s-pop.wav")), pop);
  EXPECT_EQ(ReadBytes(Path("out/s-blip.wav")), blip);
}

TEST_F(DarToolTest, Wav2RawWritesThePlayableSamples) {
  std::vector<uint8_t> data = Tone(1000);
  WaveSpec spec = PcmSpec(1, 8, 22050, data);
  // A chunk ahead of the samples, of odd length, which RIFF pads to an even one. A reader that
  // took the samples from a fixed place, or missed the padding, would not give back exactly data.
  spec.chunksBefore = {{"LIST", {1, 2, 3}}};
  ASSERT_EQ(Tool("wav2raw " + Write("pcm.wav", MakeWave(spec)) + " " + Path("pcm.raw")).code, 0) << Error();
  EXPECT_EQ(ReadBytes(Path("pcm.raw")), data);

  // ADPCM: the same samples as sox decodes them.
  std::vector<uint8_t> pcm16;
  // The two channels follow different patterns, so swapped channels would show in the comparison.
  // The first starts at -10000, then -9963; the cast keeps the two's complement bits.
  for (int i = 0; i < 3000; ++i) {
    PutLE(pcm16, static_cast<uint16_t>((i * 37) % 20000 - 10000), 2);
    PutLE(pcm16, static_cast<uint16_t>((i * 91) % 16000 - 8000), 2);
  }
  Write("source.wav", MakeWave(PcmSpec(2, 16, 22050, pcm16)));
  // ADPCM loses detail, so pcm16 itself cannot be the reference. Sox encodes once, then its own
  // decoding of that same file is compared with the tool's.
  ASSERT_EQ(std::system(("sox " + Path("source.wav") + " -e ms-adpcm " + Path("adpcm.wav")).c_str()), 0);
  ASSERT_EQ(std::system(("sox " + Path("adpcm.wav") + " -t raw -e signed -b 16 -L " + Path("sox.raw")).c_str()), 0);
  ASSERT_EQ(Tool("wav2raw " + Path("adpcm.wav") + " " + Path("adpcm.raw")).code, 0) << Error();
  std::vector<uint8_t> ours = ReadBytes(Path("adpcm.raw"));
  EXPECT_FALSE(ours.empty());
  EXPECT_EQ(ours, ReadBytes(Path("sox.raw")));
}

// A full-scale square wave at 8 bits: its mean square is 1, so a second of
// it reads about 0 dB; a tenth of a second of it at half scale reads 6 dB
// (half the amplitude) and 6 dB (a quarter of the window) lower.
TEST_F(DarToolTest, LoudnessPrintsEachEntrysLoudestWindowPlayingTimeAndPeak) {
  // The sign flips every 11 samples, so a period is 22 samples, about 1002 Hz at 22050. With
  // amplitude 127 the bytes are 1 and 255, even about 128.
  auto square = [](uint32_t bytes, int amplitude) {
    std::vector<uint8_t> data(bytes);
    for (uint32_t i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>(128 + ((i / 11) % 2 ? amplitude : -amplitude));
    return data;
  };
  std::string loud = Write("loud.wav", MakeWave(PcmSpec(1, 8, 22050, square(22050, 127))));
  std::string soft = Write("soft.wav", MakeWave(PcmSpec(1, 8, 22050, square(2205, 64))));
  ASSERT_EQ(Tool("dar build " + Path("sound.dar") + " " + loud + " " + soft).code, 0) << Error();
  ToolRun run = Tool("dar loudness " + Path("sound.dar"));
  ASSERT_EQ(run.code, 0) << Error();
  char first[64], second[64];
  double l1, ms1, p1, l2, ms2, p2;
  // All eight fields must be read before any is compared. The width 63 leaves room for the
  // terminator in the 64-byte names.
  ASSERT_EQ(std::sscanf(run.out.c_str(), "%63s %lf %lf %lf\n%63s %lf %lf %lf", first, &l1, &ms1, &p1, second, &l2, &ms2,
                        &p2),
            8)
      << run.out;
  EXPECT_STREQ(first, "loud.wav");
  EXPECT_STREQ(second, "soft.wav");
  // A 1 kHz square: the weighting adds a little (its harmonics are lifted).
  EXPECT_NEAR(l1, 0.5, 1.0);
  // The amplitude ratio 64/127 gives -5.95 dB and the quarter-filled window -6.02 dB, together
  // -11.97.
  EXPECT_NEAR(l2, l1 - 12.0, 0.5);
  EXPECT_NEAR(ms1, 1000, 1);
  EXPECT_NEAR(ms2, 100, 1);
  // The peak is 127/128 of full scale, -0.07 dB, so the tolerance has to be wider than that; the
  // soft one is 64/128, -6.02 dB.
  EXPECT_NEAR(p1, 0.0, 0.1);
  EXPECT_NEAR(p2, -6.0, 0.1);
  EXPECT_EQ(Tool("dar loudness " + Path("missing.dar")).code, 2);
}

// An archive written field by field, names and all.
std::vector<uint8_t> RawArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
  // The layout is a big-endian count, then size, offset and zero-terminated name for each entry,
  // then the data in the same order. An entry named "a.wav" takes 4 + 4 + 6 = 14 bytes of the
  // table. Names are not checked, so a test can make an archive that the tool must refuse.
  std::vector<uint8_t> out;
  auto put32 = [&out](uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put32(static_cast<uint32_t>(entries.size()));
  uint32_t offset = 0;
  for (const auto& [name, data] : entries) {
    put32(static_cast<uint32_t>(data.size()));
    put32(offset);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    offset += static_cast<uint32_t>(data.size());
  }
  for (const auto& entry : entries) out.insert(out.end(), entry.second.begin(), entry.second.end());
  return out;
}

TEST_F(DarToolTest, RefusesBadInput) {
  std::vector<uint8_t> wave = MakeWave(PcmSpec(1, 8, 22050, Tone(100)));
  std::string good = Write("good.wav", wave);
  std::vector<uint8_t> adpcmTag = wave;
  // Byte 20 is the low byte of the format tag, after the 12-byte RIFF header and the 8-byte head
  // of the fmt chunk.
  adpcmTag[20] = 2;  // claims ADPCM without its format fields
  std::vector<uint8_t> truncatedArchive = RawArchive({{"a.wav", wave}});
  // Only sample data is cut off: the table stays whole but promises ten bytes more than the
  // archive holds.
  truncatedArchive.resize(truncatedArchive.size() - 10);
  struct Case {
    const char* what;
    std::string args;
    int code;
  };
  // The Write calls run while the table is being built, in row order, so the files exist before
  // the first run; the wav2raw row uses the notes.wav written by the first row. Code 1 stands for
  // input that was refused, 2 for a file that is missing or a wrong command line. The long name is
  // 60 + 4 = 64 characters.
  const Case cases[] = {
      {"a text file as a WAVE", "dar build " + Path("a.dar") + " " + Write("notes.wav", {'h', 'i', '\n'}), 1},
      {"ADPCM without its fields", "dar build " + Path("a.dar") + " " + Write("odd.wav", adpcmTag), 1},
      {"a 64-character name", "dar build " + Path("a.dar") + " " + Write(std::string(60, 'n') + ".wav", wave), 1},
      {"two files of one name", "dar build " + Path("a.dar") + " " + good + " " + good, 1},
      {"a missing file", "dar build " + Path("a.dar") + " " + Path("missing.wav"), 2},
      {"a truncated archive", "dar list " + Write("short.dar", truncatedArchive), 1},
      {"a name with a folder", "dar extract " + Write("up.dar", RawArchive({{"../escaped.wav", wave}})) + " " + Path("x"), 1},
      {"wav2raw of a text file", "wav2raw " + Path("notes.wav") + " " + Path("notes.raw"), 1},
      {"no subcommand", "dar", 2},
  };
  for (const Case& c : cases) {
    ToolRun run = Tool(c.args);
    EXPECT_EQ(run.code, c.code) << c.what;
    std::string error = Error();
    // One newline means a single line of error text, with no usage listing after it.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << c.what << ": " << error;
  }
  // Checked after the loop, since several rows name a.dar as their output and none may leave it
  // behind.
  EXPECT_FALSE(fs::exists(Path("a.dar")));
  // The extraction goes to the folder x, so "../escaped.wav" would have landed here.
  EXPECT_FALSE(fs::exists(dir / "escaped.wav"));
  EXPECT_FALSE(fs::exists(Path("notes.raw")));
}
}  // namespace
