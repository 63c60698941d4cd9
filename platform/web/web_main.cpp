// vemra in a browser page. The browser drives the loop: every animation frame
// runs one pass of it once the game's frame period has passed. The page's
// address may carry:
//   ?script=TEXT     play that script (the headless runner's commands) on a
//                    virtual clock, frame for frame as a headless run plays
//                    it, listening to no input of the page's own
//   ?quit-after=MS   close after MS milliseconds of engine time
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/platform_seam.h"
#include "engine/core/run_state.h"
#include "engine/host/host.h"
#include "engine/sound/playback.h"
#include "game/screens/game_functions.h"
#include "platform/script/script_player.h"
#include "platform/web/web_services.h"
#include "platform/web/web_wave.h"
#include "platform/web/web_window.h"

namespace {

const GameFunctions Vemra{GameConfigure, GameInit, GameFrame};

// A scripted page plays its frames in batches of about this much of the
// browser's time, so the page stays responsive while the script runs.
constexpr double ScriptBatchMs = 12;

// A parameter of the page's address, or null when it has none.
EM_JS(char*, AddressParameter, (const char* name), {
  var value = new URLSearchParams(location.search).get(UTF8ToString(name));
  return value === null ? 0 : allocateUTF8(value);
});

// What the page keeps for whoever watches it (the tests, the notice).
EM_JS(void, PageSoundStarted, (uint32_t time, uint32_t slot, uint32_t volume), {
  Module.vemraSounds.push([time, slot, volume]);
});
EM_JS(void, PageStarted, (), { Module.vemraRunning(); });
EM_JS(void, PageError, (const char* text), { Module.vemraError(UTF8ToString(text)); });
EM_JS(void, PageEnded, (int code), { Module.vemraEnd(code); });

struct WebProgram {
  std::unique_ptr<WebPlatformServices> services;
  std::unique_ptr<WebWindow> window;
  std::unique_ptr<WebWaveOutput> wave;
  bool scripted = false;
  bool framesRun = false;
  uint32_t frameStart = 0;
};

WebProgram program;

void ReportSoundStart(uint32_t slot, uint32_t volumePercent) {
  PageSoundStarted(TicksSinceStart(), slot, volumePercent);
}

void End(int code) {
  emscripten_cancel_main_loop();
  if (const ScriptPlayer* script = program.window->Script()) {
    for (const std::string& error : script->Errors()) PageError(error.c_str());
    if (code == 0 && !script->Errors().empty()) code = 1;
  }
  EngineShutdown();
  PageEnded(code);
}

void RealTimePass() {
  uint32_t now = TicksSinceStart();
  if (program.framesRun && engineCore.framePeriod != FramePeriodNoWait &&
      static_cast<int32_t>(now - program.frameStart) < engineCore.framePeriod)
    return;
  program.framesRun = true;
  program.frameStart = now;
  if (!EngineLoopPass(false)) End(engineHost.exitCode);
}

void ScriptedPass() {
  double until = emscripten_get_now() + ScriptBatchMs;
  do {
    if (!EngineLoopPass(true)) {
      End(engineHost.exitCode);
      return;
    }
  } while (emscripten_get_now() < until);
}

bool Parameter(const char* name, std::string& value) {
  char* text = AddressParameter(name);
  if (!text) return false;
  value = text;
  free(text);
  return true;
}

// A bad address ends the page with its reason, as a bad command line ends
// the desktop program.
int AddressError(const std::string& what) {
  PageError(what.c_str());
  PageEnded(2);
  return 2;
}

}  // namespace

int main() {
  std::vector<ScriptStep> steps;
  std::string text, error;
  program.scripted = Parameter("script", text);
  if (program.scripted && !ParseScript(text, steps, error)) return AddressError("the script: " + error);
  int32_t quitAfterMs = -1;
  if (Parameter("quit-after", text)) {
    char* end = nullptr;
    long ms = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || ms < 0 || ms > 2000000000) return AddressError("quit-after needs milliseconds");
    quitAfterMs = static_cast<int32_t>(ms);
  }
  program.services = std::make_unique<WebPlatformServices>(program.scripted);
  program.window = std::make_unique<WebWindow>(program.scripted, std::move(steps), quitAfterMs);
  program.wave = std::make_unique<WebWaveOutput>();
  program.window->SetWaveOutput(program.wave.get());
  InstallPlatformServices(program.services.get());
  InstallPlatformWindow(program.window.get());
  InstallWaveOutput(program.wave.get());
  EngineConstruct();
  SetSoundStartHook(ReportSoundStart);
  if (!EngineBegin(Vemra)) {
    PageError(engineCore.startFailure);
    PageEnded(1);
    return 1;
  }
  PageStarted();
  // Frames follow the browser's animation frames; the passes pace themselves.
  emscripten_set_main_loop(program.scripted ? ScriptedPass : RealTimePass, 0, false);
  return 0;
}
