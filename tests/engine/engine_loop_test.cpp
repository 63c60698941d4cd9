// The engine's start-up, main loop, frame pacing and close, run on the
// headless backend with this file's game.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/run_state.h"
#include "engine/core/window.h"
#include "engine/graphics/display.h"
#include "engine/graphics/pictures.h"
#include "engine/host/host.h"
#include "engine/sound/playback.h"
#include "engine/storage/settings.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_wave.h"

namespace fs = std::filesystem;

namespace {

struct FakeGame {
  uint32_t framesPerSecond = 30;
  bool initResult = true;
  bool sound = false;  // asks for sound output, so the start-up opens it
  std::function<void()> init;
  std::function<void()> frame;
  std::vector<uint32_t> frameTimes;
  std::vector<std::pair<uint32_t, bool>> aways;  // when the player left, and whether the window hid
  std::vector<uint32_t> closes;
} game;

void TestConfigure() {
  SetScreenMode(240, 320, 16, 1);
  SetFrameRate(game.framesPerSecond);
  SetSettingsFileName("data/loop.prefs");
  if (game.sound) SetSoundFormat(1, 8, 22050);
}

bool TestInit() {
  if (game.init) game.init();
  return game.initResult;
}

void TestFrame() {
  game.frameTimes.push_back(TicksSinceStart());
  if (game.frame) game.frame();
  PresentFrame();
}

void TestAway(bool hidden) { game.aways.push_back({TicksSinceStart(), hidden}); }

void TestClose() {
  // The game closes while what it may use is still open.
  EXPECT_NE(PicturePixels(BackBuffer), nullptr);
  game.closes.push_back(TicksSinceStart());
}

const GameFunctions TestGame{TestConfigure, TestInit, TestFrame, TestAway, TestClose};

// Counts the writes of the settings file: each one puts a new file in place
// of the old with a rename.
class CountingServices : public HeadlessPlatformServices {
 public:
  using HeadlessPlatformServices::HeadlessPlatformServices;
  bool FileRename(const char* from, const char* to) override {
    if (std::string(to).ends_with("loop.prefs")) ++settingsWrites;
    return HeadlessPlatformServices::FileRename(from, to);
  }
  // Every sleep asked for; with shortSleeps the system wakes the thread after
  // half of it (at least 1 ms), as a signal may.
  void SleepFor(uint32_t milliseconds) override {
    sleeps.push_back(milliseconds);
    HeadlessPlatformServices::SleepFor(shortSleeps ? std::max(1u, milliseconds / 2) : milliseconds);
  }
  int settingsWrites = 0;
  bool shortSleeps = false;
  std::vector<uint32_t> sleeps;
};

class EngineLoop : public testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(testing::TempDir()) / ("engine_loop_" + std::to_string(::getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "data");
    std::ofstream(root / "data" / "data.bin") << "marks the installation folder";
    options.headless = true;
    options.dataDir = root.string();
    game = FakeGame();
  }
  void TearDown() override {
    InstallWaveOutput(nullptr);
    InstallPlatformWindow(nullptr);
    InstallPlatformServices(nullptr);
    fs::remove_all(root);
  }

  // Runs the engine to its end with a script; returns the exit code.
  int Run(const std::string& script = "") {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(ParseScript(script, steps, error)) << error;
    services = std::make_unique<CountingServices>(options);
    window = std::make_unique<HeadlessWindow>(options, steps);
    // A sound device as the headless program has one, so that the start-up
    // opens the sound as it would.
    wave = std::make_unique<HeadlessWaveOutput>();
    InstallWaveOutput(wave.get());
    InstallPlatformServices(services.get());
    InstallPlatformWindow(window.get());
    EngineConstruct();
    return EngineMain(TestGame);
  }

  fs::path SettingsFile() const { return root / "data" / "loop.prefs"; }

  fs::path root;
  RunOptions options;
  std::unique_ptr<CountingServices> services;
  std::unique_ptr<HeadlessWindow> window;
  std::unique_ptr<HeadlessWaveOutput> wave;
};

}  // namespace

TEST(FrameRate, PeriodsAndMarkers) {
  struct Case {
    uint32_t fps;
    int32_t period;
  } cases[] = {{30, 31}, {60, 15}, {0, 2000}, {950, 1}, {2000, 0}, {26214, 26214}, {30583, 30583},
               {0x10000 + 30, 31}};
  for (const Case& c : cases) {
    SetFrameRate(c.fps);
    EXPECT_EQ(engineCore.framePeriod, c.period) << c.fps;
  }
}

// Only 0 < ms < 300000 reaches the platform's sleep.
TEST(SleepMs, SleepsOnlyForZeroToThreeHundredThousandExclusive) {
  struct SleepLog : PlatformServices {
    std::vector<uint32_t> sleeps;
    void SleepFor(uint32_t milliseconds) override { sleeps.push_back(milliseconds); }
  } log;
  InstallPlatformServices(&log);
  for (int32_t ms : {0, -5, INT32_MIN, 300000, 300001, 1, 299999}) SleepMs(ms);
  InstallPlatformServices(nullptr);
  EXPECT_EQ(log.sleeps, (std::vector<uint32_t>{1, 299999}));
}

TEST_F(EngineLoop, FramesArePacedAtTheirPeriod) {
  EXPECT_EQ(Run("wait 310"), 0);
  ASSERT_GE(game.frameTimes.size(), 10u);
  for (size_t i = 1; i < game.frameTimes.size(); ++i) EXPECT_EQ(game.frameTimes[i] - game.frameTimes[i - 1], 31u);
  // Start-up draws twice: the display test and the first black screen.
  EXPECT_EQ(window->PresentedFrames(), game.frameTimes.size() + 2);
}

TEST_F(EngineLoop, ASlowFrameIsFollowedAtOnce) {
  auto* clock = &services;
  game.frame = [clock] { (*clock)->virtualClock += 50; };
  Run("wait 200");
  ASSERT_GE(game.frameTimes.size(), 3u);
  for (size_t i = 1; i < game.frameTimes.size(); ++i) EXPECT_EQ(game.frameTimes[i] - game.frameTimes[i - 1], 50u);
  // Only the display's close waits.
  EXPECT_EQ(services->sleeps, std::vector<uint32_t>{200});
}

// A frame waits out the rest of its period in one sleep; a sleep the system
// cuts short is followed by another for what is left, never by a frame early.
TEST_F(EngineLoop, TheRestOfThePeriodIsOneSleep) {
  struct Case {
    uint32_t frameMs;
    bool shortSleeps;
    std::vector<uint32_t> sleepsPerFrame;
  } cases[] = {{0, false, {31}}, {10, false, {21}}, {30, false, {1}}, {31, false, {}}, {10, true, {21, 11, 6, 3, 2, 1}}};
  for (const Case& c : cases) {
    SetUp();
    game.frame = [this, c] {
      services->shortSleeps = c.shortSleeps;
      services->virtualClock += c.frameMs;
      if (game.frameTimes.size() == 4) RequestClose();
    };
    Run("wait 1000");
    ASSERT_EQ(game.frameTimes.size(), 4u) << c.frameMs;
    for (size_t i = 1; i < game.frameTimes.size(); ++i)
      EXPECT_EQ(game.frameTimes[i] - game.frameTimes[i - 1], std::max(31u, c.frameMs)) << c.frameMs;
    // The frame that asks to close still waits its period out.
    std::vector<uint32_t> expected;
    for (int frame = 0; frame < 4; ++frame) expected.insert(expected.end(), c.sleepsPerFrame.begin(), c.sleepsPerFrame.end());
    expected.push_back(200);  // the display's close
    EXPECT_EQ(services->sleeps, expected) << c.frameMs << (c.shortSleeps ? " cut short" : "");
    TearDown();
  }
}

TEST_F(EngineLoop, NoWaitMarkerRunsFramesBackToBack) {
  game.framesPerSecond = FramePeriodNoWait;
  game.frame = [] {
    if (game.frameTimes.size() == 5) RequestClose();
  };
  Run("wait 1000");
  ASSERT_EQ(game.frameTimes.size(), 5u);
  EXPECT_EQ(game.frameTimes.front(), game.frameTimes.back());
}

TEST_F(EngineLoop, QuitMarkerClosesAfterOneFrame) {
  game.framesPerSecond = FramePeriodQuitMarker;
  EXPECT_EQ(Run("wait 1000"), 0);
  EXPECT_EQ(game.frameTimes.size(), 1u);
}

TEST_F(EngineLoop, CloseRequestedDuringStartUpRunsNoFrame) {
  game.init = [] { RequestClose(); };
  EXPECT_EQ(Run("wait 1000"), 0);
  EXPECT_TRUE(game.frameTimes.empty());
  EXPECT_EQ(services->settingsWrites, 1);
}

TEST_F(EngineLoop, MessagesGoBeforeFrames) {
  int16_t firstX = -1;
  game.frame = [&firstX] {
    if (game.frameTimes.size() == 1) firstX = inputState.stylusX;
  };
  Run("move 10 10\nmove 20 30\nwait 100");
  EXPECT_EQ(firstX, 20);
}

TEST_F(EngineLoop, AHiddenWindowRunsNoFramesAndTheGameHearsOfLeavingAndOfTheClose) {
  EXPECT_EQ(Run("wait 93\nblur\nwait 93\nhide\nwait 310\nhide\nshow\nwait 93"), 0);
  // The focus lost, then the window hidden, each told once and between
  // frames; the second hide finds it hidden already.
  ASSERT_EQ(game.aways.size(), 2u);
  EXPECT_FALSE(game.aways[0].second);
  EXPECT_TRUE(game.aways[1].second);
  const uint32_t hidden = game.aways[1].first;
  // No frame while it was hidden; they run on as it shows, a period apart.
  size_t before = 0;
  while (before < game.frameTimes.size() && game.frameTimes[before] < hidden) ++before;
  ASSERT_LT(before, game.frameTimes.size());
  EXPECT_GE(game.frameTimes[before] - hidden, 310u);
  EXPECT_EQ(game.frameTimes.size() - before, 3u);  // 93 ms of frames
  for (size_t i = before + 1; i < game.frameTimes.size(); ++i)
    EXPECT_EQ(game.frameTimes[i] - game.frameTimes[i - 1], 31u);
  // The close is told once, after the last frame.
  ASSERT_EQ(game.closes.size(), 1u);
  EXPECT_GE(game.closes[0], game.frameTimes.back());
}

TEST_F(EngineLoop, NormalRunWritesTheSettingsFileOnce) {
  EXPECT_EQ(Run("wait 100"), 0);
  EXPECT_EQ(services->settingsWrites, 1);
  ASSERT_TRUE(fs::exists(SettingsFile()));
  EXPECT_EQ(fs::file_size(SettingsFile()), 40u);
}

TEST_F(EngineLoop, FailedStartUpLeavesTheSettingsFileAlone) {
  std::ofstream(SettingsFile()) << "left as it was";
  game.initResult = false;
  game.sound = true;
  game.init = [] { EXPECT_TRUE(soundState.open); };  // opened before the game's start-up
  EXPECT_EQ(Run("wait 100"), 1);
  EXPECT_EQ(services->settingsWrites, 0);
  EXPECT_TRUE(game.frameTimes.empty());
  EXPECT_TRUE(game.closes.empty()) << "a game that never started is told of no close";
  // What the start-up had started is stopped again.
  EXPECT_EQ(PicturePixels(BackBuffer), nullptr);
  EXPECT_FALSE(soundState.open);
  EXPECT_EQ(wave->OpenHandles(), 0u);
  std::ifstream in(SettingsFile());
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "left as it was");
}

TEST_F(EngineLoop, NoInstallationFolderFailsStartUp) {
  fs::remove(root / "data" / "data.bin");
  options.executableDir = root.string();  // not the build folder, which may hold data
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(std::string(engineCore.startFailure).find("data/data.bin"), std::string::npos);
  EXPECT_FALSE(fs::exists(SettingsFile()));
}
