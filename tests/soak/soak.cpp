// vemra-soak [--frames N] [--seed S] [--data DIR]: the game on the headless
// backend plays N frames of random taps, keys, characters and waits from a
// seeded generator, on a copy of the installation folder. Taps land anywhere,
// far off the screen too; between them come aimed taps, at the middle of a
// region the screen has registered and in play often at the two tiles of a
// pair that can be taken, so boards are played to their end and every screen
// the game has is reached. "Exit Game" is as likely as any other region: the
// program then starts again,
// as a user would start it (every other time straight into a random board
// and tile set, as with --board and --tileset), with the files the last run
// wrote, until the frames are played. The game's state report is written at
// every look at the memory. (A program holds its installation's lock until it
// ends, so each start gets a fresh copy of the folder.)
//
// The memory manager's block table and the resident size are sampled as it
// plays. They may rise and fall with the screens, but they must stay flat:
// the second half of the soak may not need more than the first half did. At
// the end of every run no engine block may be left. A breach prints one line
// on stderr and exits 1. With --every-screen, so does a soak that never
// reached one of the game's screens.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/platform_seam.h"
#include "engine/core/run_state.h"
#include "engine/core/touch.h"
#include "engine/core/window.h"
#include "engine/host/host.h"
#include "game/core/game_state.h"
#include "game/core/play_regions.h"
#include "game/core/screen_state.h"
#include "game/core/state_report.h"
#include "game/screens/game_functions.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_wave.h"
#include "support/text/whole_number.h"

#ifdef VEMRA_ADDRESS_SANITIZER
// A small quarantine, so that freed memory is reused and the resident size
// shows what the game keeps rather than what the sanitizer holds back.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=4"; }
#endif

namespace fs = std::filesystem;

namespace {

constexpr uint32_t FramesPerRun = 50000;  // the program starts afresh at least this often
constexpr uint32_t SampleEvery = 500;     // frames between two looks at the memory
constexpr uint32_t FrameMs = 31;
// What the second half may need beyond the first: a rare peak is not a leak.
constexpr uint32_t BlockSlack = 2;
constexpr uint64_t ByteSlack = 256 * 1024;
constexpr uint64_t ResidentSlack = 8ull * 1024 * 1024;

struct Sample {
  uint32_t frame = 0;  // frames played before it, over every run
  uint32_t blocks = 0;
  uint64_t blockBytes = 0;
  uint64_t resident = 0;
};

uint64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0, residentPages = 0;
  statm >> pages >> residentPages;
  return residentPages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

Sample Look(uint32_t frame) {
  Sample s;
  s.frame = frame;
  s.blocks = blockTable.count;
  for (uint32_t i = 0; i < blockTable.count; ++i) s.blockBytes += blockTable.records[i].size;
  s.resident = ResidentBytes();
  return s;
}

// Random input worth about frames frames. Draws are taken straight from the
// generator so a seed gives the same soak everywhere.
std::vector<ScriptStep> RandomSteps(std::mt19937& random, uint32_t frames) {
  auto below = [&random](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  auto coordinate = [&](int32_t size) {
    // Mostly on the screen, sometimes anywhere a 16-bit position reaches.
    if (below(8) == 0) return static_cast<int32_t>(below(65536)) - 32768;
    return static_cast<int32_t>(below(static_cast<uint32_t>(size) + 40)) - 20;
  };
  std::vector<ScriptStep> steps;
  uint64_t ms = 0;
  const uint64_t wanted = uint64_t(frames) * FrameMs;
  while (ms < wanted) {
    ScriptStep step;
    const uint32_t kind = below(20);
    if (kind < 9) {  // a tap: move, down, a little while, up
      step.kind = ScriptStep::Move;
      step.x = coordinate(HeadlessWindow::Width);
      step.y = coordinate(HeadlessWindow::Height);
      steps.push_back(step);
      ScriptStep down, hold, up;
      down.kind = ScriptStep::Down;
      hold.kind = ScriptStep::Wait;
      hold.milliseconds = below(300);
      up.kind = ScriptStep::Up;
      steps.insert(steps.end(), {down, hold, up});
      ms += hold.milliseconds;
    } else if (kind < 11) {  // the stylus moves, or goes down or up alone
      step.kind = kind == 9 ? ScriptStep::Move : (below(2) ? ScriptStep::Down : ScriptStep::Up);
      step.x = coordinate(HeadlessWindow::Width);
      step.y = coordinate(HeadlessWindow::Height);
      steps.push_back(step);
    } else if (kind < 14) {  // a key, often one of the device's buttons
      static constexpr uint32_t Buttons[] = {13, 32, 37, 38, 39, 40, 0xC1, 0xC2, 0xC3, 0xC4, 0x86};
      step.message = MessageKeyDown;
      step.wParam = below(3) ? Buttons[below(sizeof Buttons / sizeof Buttons[0])] : below(0x10000);
      steps.push_back(step);
      step.message = MessageKeyUp;
      steps.push_back(step);
    } else if (kind < 15) {
      step.message = MessageChar;
      step.wParam = below(256);
      steps.push_back(step);
    } else {  // waits, now and then long enough for the clocks of play to run out
      step.kind = ScriptStep::Wait;
      step.milliseconds = below(10) ? below(2000) : below(120000);
      steps.push_back(step);
      ms += step.milliseconds;
    }
  }
  return steps;
}

// The aimed taps of a run: a press at the middle of a registered region, its
// release a few frames later, then a pause of a few frames.
struct Aim {
  uint32_t nextAt = 0;  // presented frames
  uint32_t upAt = 0;
  bool down = false;
  int32_t x = 0, y = 0;
  int32_t partner = -1;  // the free tile that completes the pair just tapped
  bool idle = false;     // no aimed taps for the rest of this game, so its time can run out
};

// The free tile of a play screen's region (FirstFreeTileRegion and up).
const TilePlace& TileOf(int32_t region) { return gameState.position.free.tiles[region - FirstFreeTileRegion]; }
int16_t Face(int32_t region) { return FaceAt(gameState.position, TileOf(region)); }

// The region to aim at: in play the partner of the tile tapped last, or
// (seven times in eight) the partner of the selected tile (or the selected
// tile itself, to let it go), or one tile of a pair that can be taken;
// otherwise any active region. -1 when none is active.
int32_t AimedRegion(std::mt19937& random, Aim& aim) {
  const bool playing = frontEnd.screenState == ScreenState::Playing;
  const int32_t count = FirstFreeTileRegion + gameState.position.free.count;  // one past the last tile's region
  if (playing && aim.partner >= FirstFreeTileRegion && aim.partner < count) {
    int32_t partner = aim.partner;
    aim.partner = -1;
    return partner;
  }
  aim.partner = -1;
  if (playing && gameState.sel1Set && !gameState.hintShowing && random() % 8 != 0) {
    // A tile is selected already: take its pair, or let it go.
    for (int32_t i = FirstFreeTileRegion; i < count; ++i) {
      if (!SameTile(TileOf(i), gameState.sel1)) continue;
      for (int32_t j = FirstFreeTileRegion; j < count; ++j)
        if (j != i && Face(i) == Face(j)) return j;
      return i;
    }
  }
  if (playing && count > FirstFreeTileRegion && random() % 8 != 0) {
    const int32_t first = FirstFreeTileRegion + static_cast<int32_t>(random() % (count - FirstFreeTileRegion));
    for (int32_t i = first; i < count; ++i)
      for (int32_t j = FirstFreeTileRegion; j < count; ++j)
        if (j != i && Face(i) == Face(j)) {
          aim.partner = j;
          return i;
        }
  }
  std::vector<int32_t> active;
  for (int32_t id = 0; id < TouchRegionCount; ++id)
    if (touchTable.regions[id].active) active.push_back(id);
  if (active.empty()) return -1;
  return active[random() % active.size()];
}

void StepAim(std::mt19937& random, Aim& aim, uint32_t presented) {
  if (aim.down) {
    if (presented < aim.upAt) return;
    PostWindowMessage(MessageButtonUp, 0, PointParam(aim.x, aim.y));
    aim.down = false;
    aim.nextAt = presented + 2 + random() % 30;
    return;
  }
  if (presented < aim.nextAt) return;
  const bool playing = frontEnd.screenState == ScreenState::Playing;
  if (!playing) aim.idle = false;
  // Now and then a game is left alone once its clock runs.
  if (playing && gameState.clockRunning && !aim.idle && random() % 150 == 0) aim.idle = true;
  if (aim.idle) {
    aim.nextAt = presented + 10;
    return;
  }
  const int32_t id = AimedRegion(random, aim);
  if (id < 0) {
    aim.nextAt = presented + 10;
    return;
  }
  const TouchRegion& r = touchTable.regions[id];
  aim.x = (r.x1 + r.x2) / 2;
  aim.y = (r.y1 + r.y2) / 2;
  PostWindowMessage(MessageMouseMove, 0, PointParam(aim.x, aim.y));
  PostWindowMessage(MessageButtonDown, 1, PointParam(aim.x, aim.y));
  aim.down = true;
  aim.upAt = presented + 2;
}

// The data folder of from into a new installation folder to, less the
// files named.
bool CopyData(const fs::path& from, const fs::path& to, const std::vector<std::string>& left) {
  std::error_code error;
  fs::create_directories(to / "data", error);
  for (const auto& entry : fs::directory_iterator(from / "data", error)) {
    const std::string name = entry.path().filename().string();
    if (std::find(left.begin(), left.end(), name) == left.end()) fs::copy(entry.path(), to / "data" / name, error);
    if (error) return false;
  }
  return !error && fs::exists(to / "data" / "data.bin");
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "vemra-soak: %s\n", message.c_str());
  return 1;
}

// The largest of each measure over the samples of frames [from, to).
Sample Peak(const std::vector<Sample>& samples, uint32_t from, uint32_t to) {
  Sample peak;
  for (const Sample& s : samples) {
    if (s.frame < from || s.frame >= to) continue;
    peak.blocks = std::max(peak.blocks, s.blocks);
    peak.blockBytes = std::max(peak.blockBytes, s.blockBytes);
    peak.resident = std::max(peak.resident, s.resident);
  }
  return peak;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t frames = 100000, seed = 1;
  bool everyScreen = false;
  fs::path source = VEMRA_SOURCE_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--frames" && value && ParseWholeNumber(value, 1, 100000000, frames)) {
      ++i;
    } else if (arg == "--seed" && value && ParseWholeNumber(value, 0, UINT32_MAX, seed)) {
      ++i;
    } else if (arg == "--every-screen") {
      everyScreen = true;
    } else if (arg == "--data" && value) {
      source = value;
      ++i;
    } else {
      return Fail("usage: vemra-soak [--frames N] [--seed S] [--data DIR] [--every-screen]");
    }
  }
  // A copy of the installation, so the files the game writes stay there.
  std::error_code error;
  const fs::path root = fs::temp_directory_path() / ("vemra_soak_" + std::to_string(getpid()));
  fs::remove_all(root, error);
  if (!CopyData(source, root / "start-1", {"vemra.prefs", "hiscores.dat", "keptgame.dat", ".vemra.lock"}))
    return Fail("cannot copy " + (source / "data").string());

  const GameFunctions game{GameConfigure, GameInit, GameFrame, GameAway, GameClose};
  std::mt19937 random(static_cast<uint32_t>(seed));
  std::vector<Sample> samples;
  std::vector<uint32_t> screensSeen;  // the screen states the soak reached
  uint32_t played = 0, runs = 0;
  std::string breach;
  while (played < frames && breach.empty()) {
    const fs::path folder = root / ("start-" + std::to_string(runs + 1));
    if (runs > 0) {
      const fs::path previous = root / ("start-" + std::to_string(runs));
      if (!CopyData(previous, folder, {".vemra.lock"})) {
        breach = "cannot copy the installation for start " + std::to_string(runs + 1);
        break;
      }
      fs::remove_all(previous, error);
    }
    RunOptions options;
    options.headless = true;
    options.dataDir = folder.string();
    const uint32_t budget = static_cast<uint32_t>(std::min<uint64_t>(frames - played, FramesPerRun));
    // Every other start goes straight into a game.
    gameStartOption = GameStartOption();
    if (runs % 2 == 1) {
      gameStartOption.board = static_cast<int16_t>(random() % 30);
      gameStartOption.tileSet = static_cast<int16_t>(random() % 4);
    }
    HeadlessPlatformServices services(options);
    HeadlessWindow window(options, RandomSteps(random, budget));
    HeadlessWaveOutput wave;
    uint32_t nextSample = 0;
    bool closing = false;
    Aim aim;
    window.SetPollHook([&] {
      wave.PostFinished();
      if (!closing) StepAim(random, aim, window.PresentedFrames());
      const uint32_t screen = static_cast<uint32_t>(frontEnd.screenState);
      if (std::find(screensSeen.begin(), screensSeen.end(), screen) == screensSeen.end()) screensSeen.push_back(screen);
      const uint32_t presented = window.PresentedFrames();
      if (presented >= nextSample) {
        samples.push_back(Look(played + presented));
        nextSample = presented + SampleEvery;
        static char report[StateReportCapacity];
        uint32_t length = DescribeGameState(report, sizeof report);
        while (length > 0 && report[length - 1] == '\n') --length;
        if (breach.empty() && (length == 0 || report[0] != '{' || report[length - 1] != '}'))
          breach = "the state report is not one object: " + std::string(report, length);
      }
      // The budget is spent: the program is asked to close, as at the end of a script.
      if (presented >= budget && !closing) {
        RequestClose();
        closing = true;
      }
    });
    InstallPlatformServices(&services);
    InstallPlatformWindow(&window);
    InstallWaveOutput(&wave);
    EngineConstruct();
    const int32_t code = EngineMain(game);
    InstallWaveOutput(nullptr);
    InstallPlatformWindow(nullptr);
    InstallPlatformServices(nullptr);
    ++runs;
    if (code != 0) {
      breach = "run " + std::to_string(runs) + " ended with " + std::to_string(code) + ": " + engineCore.startFailure;
    } else if (window.PresentedFrames() == 0) {
      breach = "run " + std::to_string(runs) + " presented no frame";
    } else if (blockTable.count != 0) {
      breach = "run " + std::to_string(runs) + " left " + std::to_string(blockTable.count) + " engine blocks of";
      for (uint32_t i = 0; i < blockTable.count && i < 8; ++i)
        breach += " " + std::to_string(blockTable.records[i].size) + " bytes";
    }
    played += window.PresentedFrames();
  }
  fs::remove_all(root, error);
  if (!breach.empty()) return Fail(breach);

  const Sample first = Peak(samples, 0, played / 2), second = Peak(samples, played / 2, played);
  std::sort(screensSeen.begin(), screensSeen.end());
  std::string screens;
  for (uint32_t screen : screensSeen) screens += (screens.empty() ? "" : " ") + std::to_string(screen);
  std::printf("vemra-soak: %u frames, %u starts, seed %llu, screen states %s; peaks in the first and second half: "
              "%u / %u blocks, %llu / %llu block bytes, %llu / %llu KB resident\n",
              played, runs, static_cast<unsigned long long>(seed), screens.c_str(), first.blocks, second.blocks,
              static_cast<unsigned long long>(first.blockBytes), static_cast<unsigned long long>(second.blockBytes),
              static_cast<unsigned long long>(first.resident / 1024),
              static_cast<unsigned long long>(second.resident / 1024));
  if (second.blocks > first.blocks + BlockSlack) return Fail("the block table grew");
  if (second.blockBytes > first.blockBytes + ByteSlack) return Fail("the engine's blocks grew");
  if (second.resident > first.resident + ResidentSlack) return Fail("the resident size grew");
  if (everyScreen) {
    for (ScreenState state : {ScreenState::Start, ScreenState::Title, ScreenState::BoardChooser,
                              ScreenState::BoardCompleted, ScreenState::Playing, ScreenState::Paused,
                              ScreenState::OutOfTime, ScreenState::NoMoves, ScreenState::GameAborted,
                              ScreenState::NameEntry}) {
      if (std::find(screensSeen.begin(), screensSeen.end(), static_cast<uint32_t>(state)) == screensSeen.end())
        return Fail("screen state " + std::to_string(static_cast<uint32_t>(state)) + " was never reached");
    }
  }
  return 0;
}
