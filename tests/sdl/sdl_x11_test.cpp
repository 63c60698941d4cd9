// The real program's window on a real X server (Xvfb, with no window
// manager): its title and class as the desktop reads them, and a scale too
// large for the screen reduced to fit; and the window's keys as the server
// sends them, typed by xdotool. Skipped where Xvfb or the X utilities are
// missing.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/input.h"
#include "engine/core/run_state.h"
#include "engine/core/window.h"
#include "game/core/key_commands.h"
#include "platform/sdl/sdl_window.h"
#include "tests/support/installation.h"

// SDL's X11 video opens the system's D-Bus library, which keeps a buffer
// for the life of the process; the leak checker of the sanitized build is
// told it is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

bool OnPath(const char* program) { return RunCommand(std::string("command -v ") + program).exitCode == 0; }

class X11Window : public testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xprop") || !OnPath("xwininfo")) GTEST_SKIP() << "no Xvfb or X utilities";
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    server = fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
      close(pipeEnds[0]);
      std::string fd = std::to_string(pipeEnds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipeEnds[1]);
    // Xvfb writes its display number and a newline once it accepts clients;
    // the number may come in more than one piece, and the pipe stays open
    // until the newline is in, or Xvfb would fail writing the rest.
    std::string number;
    char c = 0;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeEnds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display = ":" + number;
  }
  void TearDown() override {
    if (game > 0) kill(game, SIGTERM);
    if (!folder.empty()) std::filesystem::remove_all(folder);
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
  }
  std::string X(const std::string& command) { return "DISPLAY=" + display + " " + command; }

  pid_t server = -1;
  pid_t game = -1;
  std::string display;
  std::filesystem::path folder;
};

TEST_F(X11Window, TheTitleIsTheGamesAndTheClassTheEnginesAndTheWindowFits) {
  folder = MakeInstallation("x11");
  std::string log = (folder / "run.log").string();
  ProgramRun started = RunCommand(X("SDL_AUDIODRIVER=dummy " + VemraProgram() + " --data '" + folder.string() +
                                    "' --scale 8 --quit-after 10000 > '" + log + "' 2>&1 & echo $!"));
  ASSERT_EQ(started.exitCode, 0);
  game = std::stoi(started.output);
  std::string window;
  for (int attempt = 0; attempt < 100 && window.empty(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string tree = RunCommand(X("xwininfo -root -tree")).output;
    size_t at = tree.find("\"Vemra\"");
    if (at == std::string::npos) continue;
    size_t start = tree.rfind("0x", at);
    window = tree.substr(start, tree.find(' ', start) - start);
  }
  ASSERT_FALSE(window.empty()) << "no window titled Vemra appeared";
  std::string properties = RunCommand(X("xprop -id " + window + " WM_CLASS _NET_WM_NAME")).output;
  EXPECT_NE(properties.find("WM_CLASS(STRING) = \"QuorinApp\", \"QuorinApp\""), std::string::npos) << properties;
  EXPECT_NE(properties.find("_NET_WM_NAME(UTF8_STRING) = \"Vemra\""), std::string::npos) << properties;
  std::string geometry = RunCommand(X("xwininfo -id " + window)).output;
  // 800 x 600 holds the 240 x 320 frame once.
  EXPECT_NE(geometry.find("Width: 240"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Height: 320"), std::string::npos) << geometry;
  // The notice is written as the window is made, before it appears.
  EXPECT_NE(ReadFileText(log).find("--scale 8 does not fit the screen's 800 x 600; the window opens at scale 1"),
            std::string::npos)
      << ReadFileText(log);
}

// Hands every message the window posted to the window procedure, as the
// engine's loop does between frames.
void TakeWindowMessages() {
  while (platformState.queueCount) {
    const WindowMessage message = platformState.queue[platformState.queueRead];
    platformState.queueRead = (platformState.queueRead + 1) % MessageQueueSize;
    --platformState.queueCount;
    WindowProcedure(message);
  }
}

// Key events as the X server sends them to our window, through the window
// procedure to the game's commands. The keys follow each other with no
// pause, so Z is held for well under 50 ms.
TEST_F(X11Window, ChordsTypedOnTheServerActHoweverQuickAndWhicheverKeyGoesUpFirst) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "no xdotool";
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  ResetPlatformState();
  engineCore = EngineCore();
  ResetInput();
  RunOptions options;
  options.scale = 1;
  {
    SdlWindow window(options);
    ASSERT_TRUE(window.CreateWindow(240, 320, "QuorinApp"));
    ASSERT_TRUE(window.OpenDisplay());
    // The frames the engine would run meanwhile: the window's events go
    // through the window procedure, and each frame reads one command.
    auto commandAfter = [&](const std::string& keys) {
      ProgramRun typed = RunCommand(X("xdotool " + keys));
      EXPECT_EQ(typed.exitCode, 0) << typed.output;
      for (int frame = 0; frame < 50; ++frame) {
        window.PollNativeEvents();
        TakeWindowMessages();
        ReadKeyCommand();
        const KeyCommand command = TakeKeyCommand();
        if (command != KeyCommand::None) return command;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      return KeyCommand::None;
    };
    // The keys go to the window that has the focus: ours, once it shows.
    bool focused = false;
    for (int attempt = 0; attempt < 50 && !focused; ++attempt) {
      window.PollNativeEvents();
      focused = RunCommand(X("xdotool search --name '^Vemra$' windowfocus --sync")).exitCode == 0;
      if (!focused) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(focused) << "the window never took the focus";
    TakeWindowMessages();
    const struct {
      const char* keys;
      KeyCommand command;
    } cases[] = {
        {"keydown ctrl keydown z keyup z keyup ctrl", KeyCommand::Undo},
        {"keydown ctrl keydown z keyup ctrl keyup z", KeyCommand::Undo},
        {"keydown u keyup u", KeyCommand::Undo},
        {"keydown shift keydown ctrl keydown z keyup shift keyup z keyup ctrl", KeyCommand::Redo},
        {"keydown ctrl keydown y keyup ctrl keyup y", KeyCommand::Redo},
        {"keydown ctrl keydown n keyup n keyup ctrl", KeyCommand::NewDeal},
        {"keydown F5 keyup F5", KeyCommand::Restart},
        {"keydown ctrl keydown q keyup q keyup ctrl", KeyCommand::Exit},
    };
    for (const auto& c : cases) {
      for (int time = 0; time < 3; ++time) EXPECT_EQ(commandAfter(c.keys), c.command) << c.keys << ", time " << time;
    }
    // Z alone is nothing; the one after it counts.
    EXPECT_EQ(commandAfter("keydown z keyup z keydown ctrl keydown z keyup z keyup ctrl"), KeyCommand::Undo);
    EXPECT_EQ(commandAfter("keydown z keyup z"), KeyCommand::None);
  }
  SDL_Quit();
}

}  // namespace
