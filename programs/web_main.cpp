// vemra in a browser page. A timer runs each pass of the loop at the end of
// the game's frame period since the pass before began. The page's
// address may carry:
//   ?script=TEXT     play that script (the headless runner's commands) on a
//                    virtual clock, frame for frame as a headless run plays
//                    it, listening to no input of the page's own
//   ?quit-after=MS   close after MS milliseconds of engine time
//   ?board=N         start straight into a game on board N (0 to 29), with
//   &tileset=K       tile set choice K (0 to 3)
// The page's Module.vemraGameState() gives the game's state as the headless
// runner's "state" command writes it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/platform_seam.h"
#include "engine/core/run_state.h"
#include "engine/core/window.h"
#include "engine/graphics/font.h"
#include "engine/host/host.h"
#include "engine/sound/playback.h"
#include "game/core/key_commands.h"
#include "game/core/state_report.h"
#include "game/screens/game_functions.h"
#include "platform/script/script_player.h"
#include "platform/web/web_page.h"
#include "platform/web/web_services.h"
#include "platform/web/web_wave.h"
#include "platform/web/web_window.h"
#include "support/text/whole_number.h"

namespace {

const GameFunctions Vemra{GameConfigure, GameInit, GameFrame, GameAway, GameClose};

// A scripted page plays its frames in batches of about this much of the
// browser's time, so the page stays responsive while the script runs.
constexpr double ScriptBatchMs = 12;

struct WebProgram {
  std::unique_ptr<WebPlatformServices> services;
  std::unique_ptr<WebWindow> window;
  std::unique_ptr<WebWaveOutput> wave;
  bool scripted = false;
  bool inPass = false;  // a pass of the loop runs (and may wait, letting the page's events in)
  bool asleep = false;  // the page is hidden: no pass is planned until it shows
  char stateText[StateReportCapacity] = {};
};

WebProgram program;

void ReportSoundStart(uint32_t slot, uint32_t volumePercent) {
  PageSoundStarted(TicksSinceStart(), slot, volumePercent);
}

void End(int code) {
  StopPageLoop();
  if (const ScriptPlayer* script = program.window->Script()) {
    for (const std::string& error : script->Errors()) PageError(error.c_str());
    if (code == 0 && !script->Errors().empty()) code = 1;
  }
  EngineShutdown();
  PageEnded(code);
}

// One pass, then a timer for the next at the frame's deadline: the page
// wakes once a frame, not at every animation frame of the browser, and a
// pass that drew nothing new leaves the canvas alone.
void RealTimePass() {
  const uint32_t start = TicksSinceStart();
  program.inPass = true;
  const bool running = EngineLoopPass(false);
  program.inPass = false;
  if (!running) {
    End(engineHost.exitCode);
    return;
  }
  // A hidden page runs no frames: the next pass waits for it to show.
  if (platformState.windowHidden) {
    program.asleep = true;
    return;
  }
  const int32_t period = engineCore.framePeriod == FramePeriodNoWait ? 0 : engineCore.framePeriod;
  const int32_t rest = period - static_cast<int32_t>(TicksSinceStart() - start);
  RunPageAfter(RealTimePass, rest > 0 ? rest : 0);
}

// The page was hidden or shows again. Hidden, its message is handled at
// once (the game pauses and keeps what it must before the browser may end
// the page), unless a pass is running, which handles it itself; shown, the
// passes start again.
void PageVisibility(bool visible) {
  if (!visible) {
    if (!program.inPass)
      while (PumpMessage()) {
      }
    return;
  }
  if (program.asleep) {
    program.asleep = false;
    RealTimePass();
  }
}

void ScriptedPass() {
  double until = PageNowMs() + ScriptBatchMs;
  do {
    if (!EngineLoopPass(true)) {
      End(engineHost.exitCode);
      return;
    }
  } while (PageNowMs() < until);
}

// A bad address ends the page with its reason, as a bad command line ends
// the desktop program.
int AddressError(const std::string& what) {
  PageError(what.c_str());
  PageEnded(2);
  return 2;
}

// The game's state as JSON text, for the page (Module.vemraGameState) and a
// script's "state" steps.
const char* GameStateText() {
  if (DescribeGameState(program.stateText, sizeof program.stateText) == 0) program.stateText[0] = '\0';
  return program.stateText;
}

}  // namespace

int main() {
  std::vector<ScriptStep> steps;
  std::string text, error;
  program.scripted = PageParameter("script", text);
  if (program.scripted && !ParseScript(text, steps, error)) return AddressError("the script: " + error);
  long quitAfterMs = -1, board = -1, tileSet = -1;
  if (PageParameter("quit-after", text) && !ParseWholeNumber(text, 0, 2000000000, quitAfterMs))
    return AddressError("quit-after needs milliseconds");
  if (PageParameter("board", text) && !ParseWholeNumber(text, 0, 29, board))
    return AddressError("board needs a board from 0 to 29");
  if (PageParameter("tileset", text) && (!ParseWholeNumber(text, 0, 3, tileSet) || board < 0))
    return AddressError("tileset needs a set from 0 to 3, and a board");
  gameStartOption.board = static_cast<int16_t>(board);
  gameStartOption.tileSet = static_cast<int16_t>(tileSet);
  program.services = std::make_unique<WebPlatformServices>(program.scripted);
  program.window = std::make_unique<WebWindow>(program.scripted, std::move(steps), static_cast<int32_t>(quitAfterMs));
  program.window->SetStateHook(GameStateText);
  program.window->SetChordHook(KeyKeptFromBrowser);
  program.window->SetVisibilityHook(PageVisibility);
  SetPageState(GameStateText);
  program.wave = std::make_unique<WebWaveOutput>();
  program.window->SetWaveOutput(program.wave.get());
  InstallPlatformServices(program.services.get());
  InstallPlatformWindow(program.window.get());
  InstallWaveOutput(program.wave.get());
  EngineConstruct();
  SetSoundStartHook(ReportSoundStart);
  SetTextDrawHook(NoteFrameText);  // the state names the texts of the last frame, as headless
  if (!EngineBegin(Vemra)) {
    PageStartFailed(engineCore.startFailure);
    return 1;
  }
  PageStarted();
  if (program.scripted) {
    // A script's frames go in batches on the browser's animation frames.
    RunPageLoop(ScriptedPass);
  } else {
    RealTimePass();
  }
  return 0;
}
