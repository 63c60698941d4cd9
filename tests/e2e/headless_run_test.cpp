// The vemra program run headless on a copy of the game's data, as a user or a
// script would run it.
#include <gtest/gtest.h>
#include <unistd.h>
#include <png.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "tests/support/installation.h"

namespace fs = std::filesystem;

namespace {

// Gives a test its own installation folder. The script and the audio log go into it as well, so
// removing root clears up the whole run.
class HeadlessRun : public testing::Test {
 protected:
  void SetUp() override { root = MakeInstallation(testing::UnitTest::GetInstance()->current_test_info()->name()); }
  void TearDown() override { fs::remove_all(root); }

  // A second Run in the same test replaces script.txt and names the same audio log. The paths are
  // in single quotes for the shell, while extra is appended as it stands and must bring its own
  // quoting.
  ProgramRun Run(const std::string& script, const std::string& extra = "") {
    WriteFileText(root / "script.txt", script);
    return RunCommand(VemraProgram() + " --headless --data '" + root.string() + "' --script '" +
                      (root / "script.txt").string() + "' --audio-log '" + (root / "audio.log").string() +
                      "' " + extra);
  }

  // The audio log as (time, slot, volume) rows.
  std::vector<std::vector<long>> AudioLog() const {
    std::vector<std::vector<long>> rows;
    std::istringstream in(ReadFileText(root / "audio.log"));
    // Reading stops at the end or at the first row that isn't three numbers, so a malformed log
    // shows up as missing rows, not as an error.
    for (long t, slot, volume; in >> t >> slot >> volume;) rows.push_back({t, slot, volume});
    return rows;
  }

  fs::path root;
};

// Reads a PNG as packed RGB bytes, three to a pixel. If the file can't be opened as a PNG, the
// result is empty and width and height keep the caller's values, so callers start them at 0 and
// check them before using the pixels.
std::vector<uint8_t> ReadShot(const fs::path& path, uint32_t& width, uint32_t& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> pixels;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
  // The format must be set before PNG_IMAGE_SIZE, which works out the buffer from it: 240 by 320
  // in RGB takes 230400 bytes.
  image.format = PNG_FORMAT_RGB;
  pixels.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows without padding, so the pixels can be walked in steps of three.
  png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
  width = image.width;
  height = image.height;
  return pixels;
}

}  // namespace

TEST_F(HeadlessRun, NormalRunShowsTheHomeScreenAndWritesTheSettingsOnce) {
  ProgramRun run = Run("wait 1000\nshot " + (root / "home.png").string() + "\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string prefs = ReadFileText(root / "data" / "vemra.prefs");
  ASSERT_EQ(prefs.size(), 40u);
  EXPECT_EQ(prefs.substr(0, 4), "QUOR");

  uint32_t width = 0, height = 0;
  std::vector<uint8_t> shot = ReadShot(root / "home.png", width, height);
  ASSERT_EQ(width, 240u);
  ASSERT_EQ(height, 320u);
  // Every channel as the 5-6-5 display holds it: the low bits are zero.
  bool lowBitsClear = true, anyColour = false;
  for (size_t i = 0; i < shot.size(); i += 3) {
    // Red and blue keep their top 5 bits and green its top 6, hence the masks 7, 3 and 7. A red of
    // 0xF8 passes, 0xFF does not.
    lowBitsClear = lowBitsClear && (shot[i] & 7) == 0 && (shot[i + 1] & 3) == 0 && (shot[i + 2] & 7) == 0;
    // An all-black picture would pass the low-bit check too, so some pixel must be lit.
    anyColour = anyColour || shot[i] || shot[i + 1] || shot[i + 2];
  }
  EXPECT_TRUE(lowBitsClear);
  EXPECT_TRUE(anyColour);

  // The welcome sound starts on the first frame, and once more on the title's
  // first frame because the speaker is on.
  auto log = AudioLog();
  // Stops the test here if there are fewer than two rows, as log[0] and log[1] are read next.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], (std::vector<long>{0, 5, 100}));
  EXPECT_EQ(log[1][1], 5);
  EXPECT_EQ(log[1][0], 31);
}

TEST_F(HeadlessRun, DamagedGameDataClosesBeforeTheFirstFrameAndFails) {
  std::string data = ReadFileText(root / "data" / "data.bin");
  ASSERT_GT(data.size(), 1000u);
  // Flipping one bit leaves the length as it was, so the content checks have to find the damage.
  data[500] ^= 1;
  WriteFileText(root / "data" / "data.bin", data);
  ProgramRun run = Run("wait 1000\n");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  // The output is compared whole, so a further line of output would fail the test as well.
  EXPECT_EQ(run.output, "vemra: " + (root / "data" / "data.bin").string() +
                            ": the seal does not hold; board 0's sum does not match its deals\n");
  EXPECT_TRUE(AudioLog().empty());  // no frame ran, so no sound started
  // The close request did its usual work.
  EXPECT_EQ(fs::file_size(root / "data" / "vemra.prefs"), 40u);

  // 750152 less 100 is the 750052 the message must give. The flipped bit is still in the data, but
  // the length is what gets reported.
  data.resize(data.size() - 100);
  WriteFileText(root / "data" / "data.bin", data);
  run = Run("wait 1000\n");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("750052 bytes long, a sealed game data file has 750152"), std::string::npos)
      << run.output;
}

TEST_F(HeadlessRun, MissingPictureFailsStartUpNamingTheFile) {
  fs::remove(root / "data" / "woodc24.qpf");
  // Stands in for real settings. When a picture is missing the file must keep this text, unlike
  // the damaged-data run above, which still writes its 40 bytes on closing.
  WriteFileText(root / "data" / "vemra.prefs", "not touched");
  ProgramRun run = Run("wait 100\n");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.output.find("data/woodc24.qpf"), std::string::npos) << run.output;
  EXPECT_EQ(ReadFileText(root / "data" / "vemra.prefs"), "not touched");
}

TEST_F(HeadlessRun, NoInstallationFolderIsReported) {
  // The folder itself stays. Without data.bin it doesn't count as an installation, and the message
  // has to name that file.
  fs::remove(root / "data" / "data.bin");
  ProgramRun run = Run("wait 100\n");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.output.find("data/data.bin"), std::string::npos) << run.output;
}

TEST_F(HeadlessRun, SpeakerTapSwitchesSoundWithoutReachingTheScreen) {
  // A title tap clicks (sound 6) while the sound is on. The taps on the
  // speaker icon switch it and click nothing.
  ProgramRun run = Run(
      "wait 300\n"
      "tap 230 310\n"   // sound off
      "tap 120 160\n"   // silent
      "tap 230 310\n"   // sound on
      "tap 120 160\n");  // clicks
  ASSERT_EQ(run.exitCode, 0) << run.output;
  int pops = 0;
  // The second column is the slot. Two taps hit the title, one of them while muted, so a count of
  // 1 also shows that the icon taps made no click.
  for (const auto& row : AudioLog()) pops += row[1] == 6;
  EXPECT_EQ(pops, 1);
}

TEST(HeadlessProgram, BadArgumentsGiveOneLineAndExitTwo) {
  struct Case {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--bogus", "unknown option"},
      {"--headless --scale 0", "--scale"},
      {"--headless --script /nonexistent/script.txt", "cannot read the script"},
      {"--script x.txt", "go with --headless"},
      {"--headless --board 30", "--board"},
      {"--headless --board -1", "--board"},
      {"--headless --board 2 --tileset 4", "--tileset"},
      {"--headless --tileset 1", "goes with --board"},
      {"--headless --scale 3", "a --headless run has none"},
      {"--fullscreen --headless", "a --headless run has none"},
      {"--data --quit-after 300", "--data needs a folder, but --quit-after is an option"},
      {"--headless --script", "--script needs a file"},
      {"--headless --script a.txt --script b.txt", "only one --script"},
      {"--headless --script /tmp", "is a folder"},
      {"--renderer fast", "--renderer needs auto, software or gpu"},
      {"--renderer", "--renderer needs"},
      {"--headless --renderer software", "a --headless run has none"},
  };
  for (const Case& c : cases) {
    // None of these runs is given an installation. Exit code 2 stands for a bad command line or
    // script, while damaged game data gives 1.
    ProgramRun run = RunCommand(VemraProgram() + " " + c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.arguments;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    // One newline means one line of output: a usage text after the message would fail here.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }
}

TEST(HeadlessProgram, BadScriptLineIsNamed) {
  // The process id keeps test processes running side by side from sharing the file.
  fs::path script = fs::path(testing::TempDir()) / ("bad_script_" + std::to_string(getpid()) + ".txt");
  WriteFileText(script, "wait 100\njump 3\n");
  ProgramRun run = RunCommand(VemraProgram() + " --headless --script '" + script.string() + "'");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("line 2"), std::string::npos) << run.output;
}
