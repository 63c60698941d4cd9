// The real program on SDL's dummy video driver and its disk audio driver:
// frames reach the window, the start-up sound reaches the audio output, and a
// second copy on the same installation folder refuses to run.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/png/png_io.h"

namespace {

namespace fs = std::filesystem;

const fs::path Program = fs::path(VEMRA_BINARY_DIR) / "vemra";
const fs::path Tool = fs::path(VEMRA_BINARY_DIR) / "vemra-tool";
const fs::path ShippedData = fs::path(VEMRA_SOURCE_DIR) / "data";

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& path) {
  std::vector<uint8_t> bytes = ReadAll(path);
  return std::string(bytes.begin(), bytes.end());
}

struct WaveFormatChunk {
  uint32_t tag = 0, channels = 0, rate = 0, bits = 0;
};

// The format chunk of a WAVE image; false when it has none.
bool ReadWaveFormat(const std::vector<uint8_t>& wave, WaveFormatChunk& format) {
  auto u16 = [&](size_t at) { return uint32_t(wave[at] | wave[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (wave.size() < 12 || std::string(wave.begin(), wave.begin() + 4) != "RIFF") return false;
  for (size_t at = 12; at + 8 <= wave.size();) {
    size_t size = u32(at + 4);
    size_t body = at + 8;
    if (size > wave.size() - body) return false;
    if (std::string(wave.begin() + at, wave.begin() + at + 4) == "fmt " && size >= 16) {
      format = {u16(body), u16(body + 2), u32(body + 4), u16(body + 14)};
      return true;
    }
    at = body + size + (size & 1);
  }
  return false;
}

// Where samples stand in output, each within one step of the expected value
// (the engine's conversion from 16 to 8 bits may round either way).
bool FoundNear(const std::vector<uint8_t>& output, const std::vector<int>& samples) {
  if (samples.empty() || output.size() < samples.size()) return false;
  for (size_t at = 0; at + samples.size() <= output.size(); ++at) {
    size_t i = 0;
    while (i < samples.size() && std::abs(int(output[at + i]) - samples[i]) <= 1) ++i;
    if (i == samples.size()) return true;
  }
  return false;
}

class SdlSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Program)) GTEST_SKIP() << "the vemra program is not built";
    if (!fs::exists(ShippedData / "data.bin")) GTEST_SKIP() << "the game's data files are not made yet";
    root = fs::temp_directory_path() / ("vemra_sdl_smoke_" + std::to_string(std::random_device{}()));
    fs::create_directories(root);
    fs::copy(ShippedData, root / "data", fs::copy_options::recursive);
    for (const char* own : {"hiscores.dat", "vemra.prefs", "keptgame.dat", ".vemra.lock"}) fs::remove(root / "data" / own);
  }
  void TearDown() override {
    if (root.empty()) return;
    // A copy left running by a failed check is ended with the test.
    const std::string pid = ReadText(root / "first.pid");
    if (!pid.empty() && ReadText(root / "first.rc").empty()) ::kill(static_cast<pid_t>(std::stol(pid)), SIGTERM);
    fs::remove_all(root);
  }

  // The shell command that runs the program on the test drivers; name tells
  // its capture, audio, output and exit-code files apart. The disk audio
  // driver writes the output to a file (and says so on stderr); the dummy
  // one is silent.
  std::string Command(const std::string& name, const std::string& arguments, bool audioToFile = true) const {
    fs::path base = root / name;
    std::string audio = audioToFile ? "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + base.string() + ".raw' "
                                    : std::string("SDL_AUDIODRIVER=dummy ");
    return "SDL_VIDEODRIVER=dummy " + audio +
           "VEMRA_SDL_CAPTURE='" + base.string() + ".png' '" + Program.string() + "' --data '" + root.string() +
           "' " + arguments + " >'" + base.string() + ".out' 2>'" + base.string() + ".err'; echo $? >'" +
           base.string() + ".rc'";
  }

  int Run(const std::string& name, const std::string& arguments, bool audioToFile = true) const {
    std::system(Command(name, arguments, audioToFile).c_str());
    return std::stoi(ReadText(root / (name + ".rc")));
  }

  // The exit code of a copy started in the background, once it has ended.
  bool WaitForExit(const std::string& name, int& code) const {
    fs::path rc = root / (name + ".rc");
    for (int i = 0; i < 800; ++i) {
      std::string text = ReadText(rc);
      if (text.find('\n') != std::string::npos) {
        code = std::stoi(text);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

  fs::path root;
};

TEST_F(SdlSmokeTest, FramesArePresentedAndTheStartUpSoundIsPlayed) {
  ASSERT_EQ(Run("run", "--quit-after 2500 --scale 2"), 0) << ReadText(root / "run.err");

  RgbaImage shot;
  std::string error;
  ASSERT_TRUE(ReadPng((root / "run.png").string(), shot, error)) << error;
  EXPECT_EQ(shot.width, 480u);  // the frame at twice its size
  EXPECT_EQ(shot.height, 640u);
  bool varied = false;
  for (size_t i = 4; i < shot.pixels.size() && !varied; i += 4)
    varied = !std::equal(shot.pixels.begin() + i, shot.pixels.begin() + i + 3, shot.pixels.begin());
  EXPECT_TRUE(varied) << "the last frame presented is one flat colour";

  std::vector<uint8_t> audio = ReadAll(root / "run.raw");
  ASSERT_FALSE(audio.empty()) << "nothing reached the audio output";
  EXPECT_TRUE(std::any_of(audio.begin(), audio.end(), [](uint8_t s) { return s != 0x80; }))
      << "the audio output heard only silence";

  // With the tool at hand, the start-up jingle itself must be in the output,
  // decoded and in the output's 8-bit format, from its first loud part on.
  fs::path sounds = root / "sounds";
  fs::path jingle = sounds / "s-oooooo.wav";
  std::string extract = "'" + Tool.string() + "' dar extract '" + (root / "data" / "sound.dar").string() + "' '" +
                        sounds.string() + "' >/dev/null 2>&1";
  WaveFormatChunk format;
  if (!fs::exists(Tool) || std::system(extract.c_str()) != 0 || !ReadWaveFormat(ReadAll(jingle), format) ||
      format.channels != 1 || format.rate != 22050)
    return;  // a jingle in another rate or channel count is resampled: no byte check
  bool eightBit = format.tag == 1 && format.bits == 8;
  if (!eightBit && !(format.tag == 1 && format.bits == 16) && format.tag != 2) return;
  // PCM as it stands, Microsoft ADPCM (tag 2) decoded to 16 bits.
  fs::path raw = sounds / "jingle.raw";
  ASSERT_EQ(std::system(("'" + Tool.string() + "' wav2raw '" + jingle.string() + "' '" + raw.string() + "'").c_str()), 0);
  std::vector<uint8_t> bytes = ReadAll(raw);
  std::vector<int> expected;
  if (eightBit) {
    expected.assign(bytes.begin(), bytes.end());
  } else {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      expected.push_back((static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8) >> 8) + 128);
  }
  auto loud = std::find_if(expected.begin(), expected.end(), [](int s) { return std::abs(s - 128) > 16; });
  ASSERT_NE(loud, expected.end()) << "the jingle is silent";
  std::vector<int> part(loud, loud + std::min<ptrdiff_t>(expected.end() - loud, 2000));
  EXPECT_TRUE(FoundNear(audio, part)) << "the start-up sound's samples are not in the audio output";
}

TEST_F(SdlSmokeTest, SecondCopyOnTheSameInstallationEndsItsStartUp) {
  // The first copy would run for a minute; it is told to close (SIGTERM, which
  // the program turns into a close request) as soon as the second has been
  // refused.
  // It writes its process id first, then becomes the program.
  std::string first = Command("first", "--quit-after 60000 --scale 1", false);
  const std::string program = "'" + Program.string() + "'";
  first.replace(first.find(program), program.size(),
                "sh -c 'echo $$ >\"$0\"; exec \"$@\"' '" + (root / "first.pid").string() + "' " + program);
  std::system(("(" + first + ") &").c_str());
  // The first copy holds the lock from before its window opens.
  fs::path lock = root / "data" / ".vemra.lock";
  for (int i = 0; i < 200 && !fs::exists(lock); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_TRUE(fs::exists(lock));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  EXPECT_EQ(Run("second", "--quit-after 6000", false), 1);
  std::string message = ReadText(root / "second.err");
  EXPECT_NE(message.find("another copy"), std::string::npos) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_FALSE(fs::exists(root / "second.png")) << "the second copy presented frames";

  const pid_t firstPid = static_cast<pid_t>(std::stol("0" + ReadText(root / "first.pid")));
  ASSERT_GT(firstPid, 0);
  ::kill(firstPid, SIGTERM);
  int firstCode = -1;
  ASSERT_TRUE(WaitForExit("first", firstCode)) << "the first copy did not end";
  EXPECT_EQ(firstCode, 0) << ReadText(root / "first.err");
  RgbaImage shot;
  std::string error;
  ASSERT_TRUE(ReadPng((root / "first.png").string(), shot, error)) << error;
  EXPECT_EQ(shot.width, 240u);
  EXPECT_EQ(shot.height, 320u);
}

}  // namespace

// Without a sound device the game plays silently and says so in one line,
// whatever the sound library has to say about it.
TEST_F(SdlSmokeTest, NoSoundDeviceIsOneLineAndASilentGame) {
  const char* cases[] = {
      "SDL_AUDIODRIVER=alsa AUDIODEV=vemra-no-such-device ",  // the library's own lines on a failed open
      "SDL_AUDIODRIVER=vemra-no-such-driver ",                // no sound system at all
  };
  for (const char* audio : cases) {
    std::string command = Command("silent", "--quit-after 1500 --scale 1", false);
    command.replace(command.find("SDL_AUDIODRIVER=dummy "), std::strlen("SDL_AUDIODRIVER=dummy "), audio);
    std::system(command.c_str());
    EXPECT_EQ(ReadText(root / "silent.rc"), "0\n") << audio;
    std::string message = ReadText(root / "silent.err");
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << audio << message;
    EXPECT_EQ(message.find("vemra: no sound device ("), 0u) << audio << message;
    EXPECT_NE(message.find("; the game plays silently\n"), std::string::npos) << audio << message;
  }
}
