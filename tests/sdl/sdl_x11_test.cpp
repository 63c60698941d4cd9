// The real program's window on a real X server (Xvfb, with no window
// manager): its title and class as the desktop reads them, and a scale too
// large for the screen reduced to fit. Skipped where Xvfb or the X utilities
// are missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/installation.h"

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

}  // namespace
