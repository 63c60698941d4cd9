// Where the vemra program finds its installation, and where it writes when
// that installation is not the user's to write: a copy of the program in the
// folder layouts a user has, started from another folder.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/installation.h"

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The command run with a clean environment for the folders the program
// looks at: no VEMRA_HOME, no XDG_DATA_HOME, HOME as given.
std::string Clean(const fs::path& home, const std::string& command) {
  return "cd / && env -u VEMRA_HOME -u XDG_DATA_HOME HOME=" + Quoted(home) + " " + command;
}

class InstallationTest : public testing::Test {
 protected:
  void SetUp() override {
    base = MakeTempFolder("vemra_layouts");
    ASSERT_FALSE(base.empty());
    fs::permissions(base, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  void TearDown() override {
    if (!base.empty()) {
      // Give back what a read-only test took away, so the folder can go.
      for (const auto& entry : fs::recursive_directory_iterator(base)) {
        std::error_code ignored;
        if (entry.is_directory(ignored)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
      }
      fs::remove_all(base);
    }
  }
  // A copy of the game's data below folder, and the program at exe.
  void Lay(const fs::path& data, const fs::path& exe) {
    fs::path installation = MakeInstallation("layout");
    fs::create_directories(data.parent_path());
    fs::rename(installation / "data", data);
    fs::remove_all(installation);
    fs::create_directories(exe.parent_path());
    fs::copy_file(fs::path(VEMRA_BINARY_DIR) / "vemra", exe);
  }

  fs::path base;
};

TEST_F(InstallationTest, TheProgramFindsItsDataInEveryLayout) {
  struct Layout {
    const char* name;
    const char* data;  // the data folder
    const char* exe;   // the program
  } layouts[] = {
      {"beside the program", "game/data", "game/vemra"},
      {"a build folder in a checkout", "checkout/data", "checkout/build/vemra"},
      {"an installation tree", "prefix/share/vemra/data", "prefix/bin/vemra"},
      {"a games tree, as the Debian package lays it out", "usr/share/games/vemra/data", "usr/games/vemra"},
  };
  for (const Layout& layout : layouts) {
    fs::path home = base / layout.name / "home";
    fs::create_directories(home);
    Lay(base / layout.name / layout.data, base / layout.name / layout.exe);
    ProgramRun run = RunCommand(Clean(home, Quoted(base / layout.name / layout.exe) + " --headless --quit-after 200"));
    EXPECT_EQ(run.exitCode, 0) << layout.name << ": " << run.output;
    EXPECT_TRUE(fs::exists(base / layout.name / layout.data / "vemra.prefs")) << layout.name;
  }
}

TEST_F(InstallationTest, NoDataSaysWhereTheProgramLookedAndWhatToDo) {
  fs::path exe = base / "lonely" / "bin" / "vemra";
  Lay(base / "elsewhere" / "data", exe);
  struct Case {
    std::string arguments;
    std::string says;
  } cases[] = {
      {"", "no installation folder holds data/data.bin (looked in " + (base / "lonely" / "bin").string() + "/, " +
               (base / "lonely").string() + "/, " + (base / "lonely" / "share" / "vemra").string() + "/, " +
               (base / "lonely" / "share" / "games" / "vemra").string() + "/"},
      {"", "name one with --data DIR or VEMRA_HOME"},
      {"--data " + Quoted(base / "elsewhere" / "data"), "is the data folder itself; name the folder above it"},
      {"--data " + Quoted(base / "lonely"), "--data " + (base / "lonely").string() + "/ holds no data/data.bin"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunCommand(Clean(base, Quoted(exe) + " --headless --quit-after 200 " + c.arguments));
    EXPECT_EQ(run.exitCode, 1) << c.arguments;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }
  ProgramRun run = RunCommand("cd / && env VEMRA_HOME=" + Quoted(base / "lonely") + " " + Quoted(exe) +
                              " --headless --quit-after 200");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("VEMRA_HOME " + (base / "lonely").string() + "/ holds no data/data.bin"),
            std::string::npos)
      << run.output;
}

// An installation the user cannot write: as root the program runs as nobody,
// otherwise the installation is made read-only.
class ReadOnlyInstallationTest : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    installation = base / "system";
    Lay(installation / "share" / "vemra" / "data", installation / "bin" / "vemra");
    home = base / "home";
    fs::create_directories(home);
    if (geteuid() == 0) {
      ASSERT_EQ(RunCommand("chown nobody " + Quoted(home)).exitCode, 0);
      asUser = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    } else {
      fs::permissions(installation / "share" / "vemra" / "data", fs::perms::owner_write | fs::perms::group_write |
                      fs::perms::others_write, fs::perm_options::remove);
    }
  }
  ProgramRun Run(const std::string& script) {
    fs::path file = home / "script.txt";
    WriteFileText(file, script);
    fs::permissions(file, fs::perms::others_read, fs::perm_options::add);
    return RunCommand(Clean(home, asUser + Quoted(installation / "bin" / "vemra") + " --headless --script " +
                                      Quoted(file)));
  }
  fs::path UserData() const { return home / ".local" / "share" / "vemra" / "data"; }

  fs::path installation, home;
  std::string asUser;
};

TEST_F(ReadOnlyInstallationTest, SettingsAndLockLiveInTheUsersFolder) {
  fs::path installed = installation / "share" / "vemra" / "data";
  size_t installedFiles = std::distance(fs::directory_iterator(installed), fs::directory_iterator());
  ProgramRun run = Run("wait 500\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(fs::file_size(UserData() / "vemra.prefs"), 40u);
  EXPECT_TRUE(fs::exists(UserData() / ".vemra.lock"));
  EXPECT_EQ(std::distance(fs::directory_iterator(installed), fs::directory_iterator()), long(installedFiles))
      << "the installation was written";

  // A second copy for the same user is refused while the first holds the
  // lock, which is in the user's folder, not the installation's (another
  // installation the user cannot write shares it): the line names it.
  int held = open((UserData() / ".vemra.lock").c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  run = Run("wait 500\n");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("vemra: another copy of the game is running with the files in " + UserData().string() +
                            "/ (it holds " + (UserData() / ".vemra.lock").string() + ")\n"),
            std::string::npos)
      << run.output;
  close(held);
}

TEST_F(ReadOnlyInstallationTest, TheUsersOwnTileSetReplacesTheInstalledOne) {
  std::string shot = "wait 2000\nshot " + (home / "home.png").string() + "\n";
  ASSERT_EQ(Run(shot).exitCode, 0);
  std::string installedLook = ReadFileText(home / "home.png");
  ASSERT_EQ(Run(shot).exitCode, 0);
  ASSERT_EQ(ReadFileText(home / "home.png"), installedLook) << "the home screen differs from run to run";
  // The user's "Vemra Special!": the classic faces under its file name.
  fs::copy_file(installation / "share" / "vemra" / "data" / "mahjongg.qpf", UserData() / "tileimages24.qpf");
  ASSERT_EQ(Run(shot).exitCode, 0);
  std::string ownLook = ReadFileText(home / "home.png");
  ASSERT_FALSE(ownLook.empty());
  EXPECT_NE(ownLook, installedLook) << "the home screen's tile wall shows the installed set";
}

}  // namespace

// A checkout (an installation the user can write): the user's own folder
// still replaces the pictures the game only reads, while the settings and
// the scores stay in the checkout.
TEST_F(InstallationTest, InACheckoutTheUsersOwnTileSetReplacesTheShippedOneAndTheFilesWrittenStay) {
  fs::path checkout = base / "checkout", home = base / "home";
  Lay(checkout / "data", checkout / "build" / "vemra");
  fs::path userData = home / ".local" / "share" / "vemra" / "data";
  fs::create_directories(userData);
  WriteFileText(userData / "vemra.prefs", "an installed game's settings");
  fs::path script = home / "script.txt";
  WriteFileText(script, "wait 2000\nshot " + (home / "home.png").string() + "\n");
  auto run = [&] {
    return RunCommand(Clean(home, Quoted(checkout / "build" / "vemra") + " --headless --script " + Quoted(script)));
  };
  ASSERT_EQ(run().exitCode, 0);
  std::string shippedLook = ReadFileText(home / "home.png");
  fs::copy_file(checkout / "data" / "mahjongg.qpf", userData / "tileimages24.qpf");
  ProgramRun own = run();
  ASSERT_EQ(own.exitCode, 0) << own.output;
  EXPECT_NE(ReadFileText(home / "home.png"), shippedLook) << "the home screen's tile wall shows the shipped set";
  EXPECT_EQ(fs::file_size(checkout / "data" / "vemra.prefs"), 40u);
  EXPECT_EQ(ReadFileText(userData / "vemra.prefs"), "an installed game's settings");
  EXPECT_FALSE(fs::exists(userData / ".vemra.lock"));
}
