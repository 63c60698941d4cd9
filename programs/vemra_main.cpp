// vemra: the game on the desktop (SDL2) or headless, on a virtual clock, for
// tests and scripted play.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/platform_seam.h"
#include "engine/core/run_state.h"
#include "engine/graphics/font.h"
#include "engine/host/host.h"
#include "engine/sound/playback.h"
#include "game/core/state_report.h"
#include "game/screens/game_functions.h"
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/run_options.h"
#include "platform/desktop/stop_signals.h"
#include "platform/headless/audio_log.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_wave.h"
#include "support/text/whole_number.h"
#include "support/version/version.h"
#ifdef VEMRA_WITH_SDL
#include "platform/sdl/sdl_backend.h"
#endif

namespace {

// Both RunHeadless and RunDesktop hand this one table to EngineMain, so a scripted run and a
// windowed one go through the same game code. The entries are matched by position, so their order
// must stay that of GameFunctions' members.
const GameFunctions Vemra{GameConfigure, GameInit, GameFrame, GameAway, GameClose};

// The ranges quoted here are written again as the limits ParseOptions passes to ParseWholeNumber
// (scale 1 to 8, board 0 to 29, tile set 0 to 3) and in its error texts. Changing one means
// changing all three places.
constexpr const char* Usage =
    "usage: vemra [OPTIONS]\n"
    "\n"
    "Plays Vemra in a window, or headless for tests and scripted play.\n"
    "\n"
    "options:\n"
    "  --data DIR         the installation folder (the one holding data/data.bin);\n"
    "                     default: $VEMRA_HOME, else the program's folder, the one above\n"
    "                     it, ../share/vemra or ../share/games/vemra beside it, the\n"
    "                     folder it was built for\n"
    "  --scale N          window scale, 1 to 8 (default 2; at most what fits the screen)\n"
    "  --fullscreen       start in fullscreen (F11 toggles)\n"
    "  --renderer R       auto (default): a GPU renderer only on a real GPU;\n"
    "                     software: our own scaling, no OpenGL; gpu: SDL's renderer\n"
    "  --quit-after MS    close after MS milliseconds of engine time\n"
    "  --board N          start straight into a game on board N (0 to 29)\n"
    "  --tileset K        with --board: tile set 0 Classic, 1 Vemra Special (default),\n"
    "                     2 Poker Cards, 3 a random one\n"
    "  --headless         run without a window, on a virtual clock\n"
    "  --script FILE      headless: the script of input to play (scripting.md, beside\n"
    "                     the player's guide)\n"
    "  --audio-log FILE   headless: write a line per sound started (time, slot, volume)\n"
    "  --555              headless: the display reports the 5-5-5 pixel layout of some\n"
    "                     devices (5 bits of green) instead of the usual 5-6-5\n"
    "  --version          show the version\n"
    "  --help             show this text\n";

// The help ends with where the rest is written down.
void PrintUsage() {
  std::fputs(Usage, stdout);
  // The folder is looked up here because ParseOptions prints the help before main has filled
  // options.executableDir.
  DocumentFiles documents = FindDocumentFiles(ExecutableFolder());
  std::fputs("\nMore in the manual page (man vemra), the README and the player's guide\n", stdout);
  if (documents.readme.empty()) {
    std::fputs("(share/doc/vemra of the installation, with the other documents).\n", stdout);
  } else {
    std::printf("(the other documents lie beside the guide):\n  %s\n  %s\n", documents.readme.c_str(),
                documents.guide.c_str());
  }
}

// Prints to stderr, while the help and the version go to stdout, and returns 2 so that a caller
// can report and leave in one statement. RunHeadless uses the same code for a script or audio log
// it cannot use.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "vemra: %s (vemra --help lists the options)\n", message.c_str());
  return 2;
}

// Parses the command line; returns -1 to go on, else the exit code.
int ParseOptions(int argc, char** argv, RunOptions& options) {
  // Remembers that the option was given, not its value: "--renderer auto" asks for the default, so
  // options.renderer alone could not show that it must be refused beside --headless.
  bool windowGiven = false;  // --scale or --renderer
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument as the option's value and steps i past it, so the loop does not read
    // it again as an option. On failure i stays put, which lets missing look at the same argument.
    // A single dash passes as a value: "--data -x" names the folder "-x".
    auto value = [&](const char*& out) {
      // An option where the value should be is a value forgotten, not a
      // folder or file named "--quit-after".
      if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) return false;
      out = argv[++i];
      return true;
    };
    // To be called right after value has failed, while i still stands on the option. "--data
    // --headless" then gives "--data needs a folder, but --headless is an option"; with --data as
    // the last argument the message ends after "a folder".
    auto missing = [&](const std::string& what) {
      std::string message = arg + " needs " + what;
      if (i + 1 < argc) message += ", but " + std::string(argv[i + 1]) + " is an option";
      return UsageError(message);
    };
    const char* v = nullptr;
    // Help and version act as soon as the loop reaches them, so a mistake earlier on the command
    // line is reported instead, and a later one is not looked at.
    if (arg == "--help" || arg == "-h") {
      PrintUsage();
      return 0;
    } else if (arg == "--version") {
      std::printf("vemra %s\n", VEMRA_VERSION);
      return 0;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--555") {
      options.format555 = true;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--data") {
      if (!value(v)) return missing("a folder");
      options.dataDir = v;
    } else if (arg == "--script") {
      // A second script is refused, whereas a repeated --data, --board or --scale simply replaces
      // the value before it.
      if (!options.script.empty()) return UsageError("only one --script can be played");
      if (!value(v)) return missing("a file");
      options.script = v;
    } else if (arg == "--audio-log") {
      if (!value(v)) return missing("a file");
      options.audioLog = v;
    } else if (arg == "--quit-after") {
      if (!value(v)) return missing("milliseconds");
      // The upper limit stays below 2147483647, the largest signed 32-bit number.
      if (!ParseWholeNumber(v, 0, 2000000000, options.quitAfterMs)) return UsageError("--quit-after needs milliseconds");
    } else if (arg == "--renderer") {
      if (!value(v)) return missing("auto, software or gpu");
      const std::string name = v;
      if (name == "auto") {
        options.renderer = RendererAuto;
      } else if (name == "software") {
        options.renderer = RendererSoftware;
      } else if (name == "gpu") {
        options.renderer = RendererGpu;
      } else {
        return UsageError("--renderer needs auto, software or gpu");
      }
      windowGiven = true;
    } else if (arg == "--board") {
      if (!value(v)) return missing("a board number");
      if (!ParseWholeNumber(v, 0, 29, options.board)) return UsageError("--board needs a board from 0 to 29");
    } else if (arg == "--tileset") {
      if (!value(v)) return missing("a tile set number");
      if (!ParseWholeNumber(v, 0, 3, options.tileSet)) return UsageError("--tileset needs a set from 0 to 3");
    } else if (arg == "--scale") {
      // A forgotten value and a bad number share one message here, so missing is not used.
      if (!value(v) || !ParseWholeNumber(v, 1, 8, options.scale)) return UsageError("--scale needs a number from 1 to 8");
      windowGiven = true;
    } else {
      return UsageError("unknown option '" + arg + "'");
    }
  }
  // The combinations are checked after the loop, so the order of the options does not matter:
  // "--script FILE --headless" is as good as the reverse.
  if (!options.headless && (!options.script.empty() || !options.audioLog.empty() || options.format555))
    return UsageError("--script, --audio-log and --555 go with --headless");
  if (options.headless && (windowGiven || options.fullscreen))
    return UsageError("--scale, --renderer and --fullscreen are for the window; a --headless run has none");
  // A negative number stands for "not given", since the parser accepts none below 0. Board 0 is
  // therefore a real choice, and "--board 0 --tileset 2" passes.
  if (options.tileSet >= 0 && options.board < 0) return UsageError("--tileset goes with --board");
  return -1;
}

// The game reads where to start in its start-up.
void SetGameStart(const RunOptions& options) {
  // The narrowing loses nothing: the parser lets through at most 29 for the board and 3 for the
  // tile set.
  gameStartOption.board = static_cast<int16_t>(options.board);
  gameStartOption.tileSet = static_cast<int16_t>(options.tileSet);
}

// DescribeGameState fills the static buffer and its result gives the length of the text. The
// string returned is a copy, so the next call, which overwrites the buffer, leaves it unchanged.
std::string GameStateText() {
  static char text[StateReportCapacity];
  return std::string(text, DescribeGameState(text, sizeof text));
}
// Passes code through unchanged, so it can wrap the call of EngineMain. At most one cause is
// printed, the first that applies in the order below; if none does, a failing code is returned
// without a message.
int Finish(const RunOptions& options, int code) {
  if (code == 0) return code;
  // A run that failed after it started says why; a start-up that found no
  // installation says where it looked; any other start-up failure its cause.
  if (engineCore.runFailure[0]) {
    std::fprintf(stderr, "vemra: %s\n", engineCore.runFailure);
  } else if (std::string missing = MissingDataRootMessage(options); !missing.empty()) {
    std::fprintf(stderr, "vemra: %s\n", missing.c_str());
  } else if (engineCore.startFailure[0]) {
    std::fprintf(stderr, "vemra: %s\n", engineCore.startFailure);
  }
  return code;
}

// Reads and parses the whole script before anything is installed, so a bad script ends with code 2
// before the engine is constructed. The services, window and wave output are locals installed by
// pointer, so they must outlive EngineMain.
int RunHeadless(const RunOptions& options) {
  std::vector<ScriptStep> steps;
  if (!options.script.empty()) {
    std::error_code folder;
    // The error_code form does not throw. For a path that does not exist it answers false, and the
    // open below reports the failure.
    if (std::filesystem::is_directory(options.script, folder)) {
      std::fprintf(stderr, "vemra: the script %s is a folder; name a script file\n", options.script.c_str());
      return 2;
    }
    // Binary mode keeps line ends as they are in the file, so the size counted is the file's own.
    std::ifstream in(options.script, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "vemra: cannot read the script %s\n", options.script.c_str());
      return 2;
    }
    // At most one byte past the largest script is read: /dev/zero or a huge
    // file is refused without being held.
    std::string text(ScriptLargest + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the stream's fail bit although all of it was read, so
    // the byte count is used rather than the stream's state. A 10-byte script leaves a text of 10
    // bytes.
    text.resize(static_cast<size_t>(in.gcount()));
    std::string error;
    if (!ParseScript(text, steps, error)) {
      std::fprintf(stderr, "vemra: %s: %s\n", options.script.c_str(), error.c_str());
      return 2;
    }
  }
  HeadlessPlatformServices services(options);
  HeadlessWindow window(options, std::move(steps));
  HeadlessWaveOutput wave;
  // The hook holds a reference to wave, so the window must not be polled once this function's
  // locals are gone.
  window.SetPollHook([&wave] { wave.PostFinished(); });
  window.SetStateHook(GameStateText);
  SetTextDrawHook(NoteFrameText);  // the state names the texts of the last frame
  InstallPlatformServices(&services);
  InstallPlatformWindow(&window);
  InstallWaveOutput(&wave);
  EngineConstruct();
  if (!options.audioLog.empty() && !StartAudioLog(options.audioLog)) {
    std::fprintf(stderr, "vemra: cannot write the audio log %s\n", options.audioLog.c_str());
    return 2;
  }
  // Set after the log has been opened and cleared before StopAudioLog, so LogSoundStart is called
  // only between the two.
  if (!options.audioLog.empty()) SetSoundStartHook(LogSoundStart);
  int code = Finish(options, EngineMain(Vemra));
  SetSoundStartHook(nullptr);
  SetTextDrawHook(nullptr);
  StopAudioLog();
  // Script errors are printed whatever the exit code, and while window, which holds them, still
  // exists.
  for (const std::string& error : window.Errors()) std::fprintf(stderr, "vemra: %s: %s\n", options.script.c_str(), error.c_str());
  InstallWaveOutput(nullptr);
  InstallPlatformWindow(nullptr);
  InstallPlatformServices(nullptr);
  // A script step that failed turns a successful run into exit code 1, so a test notices it; a
  // code that already tells of a failure is kept.
  if (code == 0 && !window.Errors().empty()) code = 1;
  return code;
}

// The services are installed before the SDL backend starts, so a failed start has to uninstall
// them before returning, as they are a local of this function. A build without SDL reports that
// and returns 1.
int RunDesktop(const RunOptions& options) {
#ifdef VEMRA_WITH_SDL
  DesktopPlatformServices services(options);
  InstallPlatformServices(&services);
  std::string error;
  if (!StartSdlBackend(options, error)) {
    std::fprintf(stderr, "vemra: %s\n", error.c_str());
    InstallPlatformServices(nullptr);
    return 1;
  }
  // A long wait of the game (a sound heard out) keeps the window alive.
  services.SetSleepHook(KeepSdlWindowAlive);
  EngineConstruct();
  int code = Finish(options, EngineMain(Vemra));
  // Cleared before the backend stops, so that a later sleep cannot call into a window that is
  // gone.
  services.SetSleepHook(nullptr);
  StopSdlBackend();
  InstallPlatformServices(nullptr);
  return code;
#else
  (void)options;
  std::fprintf(stderr, "vemra: this build has no desktop window; run it with --headless\n");
  return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  RunOptions options;
  // Zero counts as an end too: --help and --version return 0, and only -1 lets the program go on.
  if (int code = ParseOptions(argc, argv, options); code >= 0) return code;
  SetGameStart(options);
  options.executableDir = ExecutableFolder();
  // Before SDL starts: it then leaves the signals to us, and both backends
  // close on them alike.
  CatchStopSignals();
  return options.headless ? RunHeadless(options) : RunDesktop(options);
}
