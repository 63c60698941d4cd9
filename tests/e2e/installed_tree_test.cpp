// The installed game: what "cmake --install" puts below a prefix, that the
// desktop's own checkers accept its entry and metadata, that the installed
// program runs from any folder (as another user where the test may), and
// that uninstalling takes exactly what was installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "support/png/png_io.h"
#include "support/version/version.h"
#include "tests/support/installation.h"

namespace fs = std::filesystem;

namespace {

// Single quotes make the shell take spaces, $ and % as they stand, which the prefixes tried below
// depend on. The path must hold no single quote of its own.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Goes by the exit code of the shell's own lookup. The name is put in unquoted, so pass plain
// program names only.
bool OnPath(const char* program) { return RunCommand(std::string("command -v ") + program).exitCode == 0; }

// Every file below root, by its path from root.
std::set<std::string> Files(const fs::path& root) {
  // Paths are kept relative to root so that they can be compared with literals, or with a set
  // taken from the same tree earlier.
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  return files;
}

// Every folder below root.
std::set<std::string> Folders(const fs::path& root) {
  std::set<std::string> folders;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_directory()) folders.insert(fs::relative(entry.path(), root).string());
  return folders;
}

// A fresh installation for every test: a run may write into a tree its user
// owns.
class InstalledTree : public testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests can rely on a complete
  // tree below prefix.
  void SetUp() override {
    prefix = MakeTempFolder("vemra_installed");
    ASSERT_FALSE(prefix.empty());
    ProgramRun run = RunCommand("cmake --install '" VEMRA_BINARY_DIR "' --prefix " + Quoted(prefix));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Readable by every user, as an installation is.
    ASSERT_EQ(RunCommand("chmod -R a+rX " + Quoted(prefix)).exitCode, 0);
  }
  // Runs after a failed test or SetUp too, so whatever a test leaves below prefix goes with it.
  void TearDown() override { fs::remove_all(prefix); }

  fs::path prefix;
};

TEST_F(InstalledTree, HoldsTheProgramsTheDataAndTheDesktopFilesOnly) {
  std::set<std::string> files = Files(prefix);
  for (const char* file : {"bin/vemra", "bin/vemra-tool", "share/vemra/data/data.bin",
                           "share/vemra/data/tileimages24.qpf", "share/vemra/data/sound.dar",
                           "share/applications/org.vemra.Vemra.desktop", "share/metainfo/org.vemra.Vemra.metainfo.xml",
                           "share/man/man6/vemra.6", "share/doc/vemra/README.md", "share/doc/vemra/guide.md"}) {
    EXPECT_EQ(files.count(file), 1u) << file;
  }
  // Every document of docs/ beside the README and the guide.
  for (const auto& entry : fs::directory_iterator(fs::path(VEMRA_SOURCE_DIR) / "docs")) {
    // Only the top level of docs/ is walked, and the installed documents are looked for by bare
    // file name beside the README.
    if (entry.path().extension() == ".md") {
      EXPECT_EQ(files.count("share/doc/vemra/" + entry.path().filename().string()), 1u) << entry.path();
    }
  }
  for (const char* file : {"share/vemra/data/vemra.prefs", "share/vemra/data/hiscores.dat",
                           "share/vemra/data/keptgame.dat", "share/vemra/data/.vemra.lock"}) {
    EXPECT_EQ(files.count(file), 0u) << file << " is the player's, never installed";
  }
  // The folder name is built from the size, so 24 looks in 24x24/apps, and the picture there must
  // really measure 24 by 24. Reading is an ASSERT because the dimensions of an unread image mean
  // nothing.
  for (uint32_t size : {16u, 24u, 32u, 48u, 64u, 128u, 256u}) {
    std::string dim = std::to_string(size) + "x" + std::to_string(size);
    fs::path icon = prefix / "share/icons/hicolor" / dim / "apps/org.vemra.Vemra.png";
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(ReadPng(icon.string(), image, error)) << error;
    EXPECT_EQ(image.width, size) << icon;
    EXPECT_EQ(image.height, size) << icon;
  }
}

TEST_F(InstalledTree, ItTellsItsVersionAndWhereItsDocumentsAre) {
  fs::path bin = prefix / "bin";
  for (const char* program : {"vemra", "vemra-tool"}) {
    ProgramRun run = RunCommand(Quoted(bin / program) + " --version");
    EXPECT_EQ(run.exitCode, 0) << program;
    // The whole output is compared, line end included, so one extra line of output fails the test.
    EXPECT_EQ(run.output, std::string(program) + " " VEMRA_VERSION "\n");
  }
  // --help names the installed README and guide, not the checkout's.
  ProgramRun help = RunCommand("cd / && " + Quoted(bin / "vemra") + " --help");
  EXPECT_EQ(help.exitCode, 0);
  // Help was run from /, so these full paths cannot come from the folder the program was started
  // in.
  fs::path docs = prefix / "share/doc/vemra";
  EXPECT_NE(help.output.find((docs / "README.md").string()), std::string::npos) << help.output;
  EXPECT_NE(help.output.find((docs / "guide.md").string()), std::string::npos) << help.output;

  // The manual page has the version and every option --help lists.
  std::string page = ReadFileText(prefix / "share/man/man6/vemra.6");
  EXPECT_NE(page.find("\"Vemra " VEMRA_VERSION "\""), std::string::npos) << page.substr(0, 80);
  // Matches a long option that begins a line after exactly two spaces, and captures the name
  // without its argument. Options mentioned inside a description are passed over.
  std::regex option("\n  (--[a-z0-9-]+)");
  int options = 0;
  for (std::sregex_iterator it(help.output.begin(), help.output.end(), option), end; it != end; ++it, ++options) {
    // Manual page source writes a hyphen as \-, so --quit-after is looked for as \-\-quit\-after.
    // The macro before it is .B for bold alone, or .BI where an argument in italics follows.
    std::string name = std::regex_replace((*it)[1].str(), std::regex("-"), "\\-");
    EXPECT_TRUE(page.find(".B " + name) != std::string::npos || page.find(".BI " + name) != std::string::npos)
        << (*it)[1] << " is not in the manual page";
  }
  // Without a lower bound, a change in the layout of --help could leave the loop above with
  // nothing to check, and it would still pass.
  EXPECT_GE(options, 13);  // the pattern found them all
  for (const char* section : {".SH KEYS", ".SH FILES", "share/doc/vemra/guide.md"})
    EXPECT_NE(page.find(section), std::string::npos) << section;
  std::string metadata = ReadFileText(prefix / "share/metainfo/org.vemra.Vemra.metainfo.xml");
  EXPECT_NE(metadata.find("<release version=\"" VEMRA_VERSION "\""), std::string::npos);
}

// The menu entry starts the installed program whatever the prefix: by name
// where its bin is on every session's PATH, by its whole path elsewhere.
TEST_F(InstalledTree, TheDesktopEntryStartsTheProgramOfItsPrefix) {
  struct Case {
    std::string prefix;
    std::string exec;
  };
  // A space calls for quotes, and % is doubled because a single one starts a field code in Exec.
  // For $ the file holds two backslashes: reading the entry's string turns them into one, and that
  // one then escapes the $ inside the quotes.
  const Case cases[] = {
      {"/usr", "Exec=vemra"},
      {"/usr/local/", "Exec=vemra"},
      {"/opt/vemra", "Exec=/opt/vemra/bin/vemra"},
      {"/opt/my games/50%", "Exec=\"/opt/my games/50%%/bin/vemra\""},
      {"/home/a$b", "Exec=\"/home/a\\\\$b/bin/vemra\""},
  };
  // DESTDIR goes in front of the whole prefix, so an install to /usr lands in this folder and the
  // system's own /usr is not touched.
  fs::path staged = MakeTempFolder("vemra_destdir");
  for (const Case& c : cases) {
    ProgramRun run = RunCommand("DESTDIR=" + Quoted(staged) + " cmake --install '" VEMRA_BINARY_DIR "' --prefix " +
                                Quoted(c.prefix));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // relative_path drops the leading slash. Joining staged with the absolute /usr would give
    // plain /usr and lose the staging folder.
    fs::path entry = staged / fs::path(c.prefix).relative_path() / "share/applications/org.vemra.Vemra.desktop";
    std::string text = ReadFileText(entry);
    // The line ends on both sides make this a match of the whole line, so Exec=vemra is not found
    // in a line that goes on after it.
    EXPECT_NE(text.find("\n" + c.exec + "\n"), std::string::npos) << c.prefix << ":\n" << text;
    if (OnPath("desktop-file-validate")) {
      ProgramRun check = RunCommand("desktop-file-validate " + Quoted(entry));
      EXPECT_EQ(check.output, "") << c.prefix;
    }
  }
  // The fixture's own tree was installed without DESTDIR. Its path is expected unquoted, so the
  // temporary folder's name must need no quoting.
  std::string own = ReadFileText(prefix / "share/applications/org.vemra.Vemra.desktop");
  EXPECT_NE(own.find("\nExec=" + (prefix / "bin/vemra").string() + "\n"), std::string::npos) << own;
  fs::remove_all(staged);
}

TEST_F(InstalledTree, TheDesktopCheckersAcceptTheEntryAndTheMetadata) {
  if (!OnPath("desktop-file-validate") || !OnPath("appstreamcli"))
    GTEST_SKIP() << "desktop-file-utils or appstream is not installed (build.sh installs both)";
  ProgramRun entry = RunCommand("desktop-file-validate " + Quoted(prefix / "share/applications/org.vemra.Vemra.desktop"));
  EXPECT_EQ(entry.exitCode, 0) << entry.output;
  // The validator can print warnings and still exit with 0, so silence is asked for as well.
  EXPECT_EQ(entry.output, "");
  ProgramRun metadata =
      RunCommand("appstreamcli validate --no-net " + Quoted(prefix / "share/metainfo/org.vemra.Vemra.metainfo.xml"));
  EXPECT_EQ(metadata.exitCode, 0) << metadata.output;
}

TEST_F(InstalledTree, TheInstalledProgramRunsFromAnyFolder) {
  fs::path home = MakeTempFolder("vemra_installed_home");
  // Both variables are unset so that a value from the tester's session cannot send the player's
  // files somewhere other than the fresh home.
  ProgramRun run = RunCommand("cd / && env -u VEMRA_HOME -u XDG_DATA_HOME HOME=" + Quoted(home) + " " +
                              Quoted(prefix / "bin/vemra") + " --headless --quit-after 500");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  ProgramRun tool = RunCommand("cd / && " + Quoted(prefix / "bin/vemra-tool") + " verify " +
                               Quoted(prefix / "share/vemra/data/data.bin"));
  EXPECT_EQ(tool.exitCode, 0) << tool.output;
  fs::remove_all(home);
}

TEST_F(InstalledTree, AnotherUserPlaysFromAnotherFolderAndKeepsTheirOwnFiles) {
  // Both the chown and the setpriv below need root.
  if (geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
  fs::path home = MakeTempFolder("vemra_installed_nobody");
  ASSERT_EQ(RunCommand("chown nobody " + Quoted(home)).exitCode, 0);
  // Taken before the run and compared after it. Only names are compared, so this shows files added
  // or removed, not changed contents.
  std::set<std::string> before = Files(prefix);
  fs::path script = home / "script.txt";
  WriteFileText(script, "wait 500\ntap 120 200\nwait 500\n");
  RunCommand("chmod a+r " + Quoted(script));
  ProgramRun run = RunCommand("cd " + Quoted(home) + " && setpriv --reuid=nobody --regid=nogroup --clear-groups " +
                              "env -u VEMRA_HOME -u XDG_DATA_HOME HOME=" + Quoted(home) + " " +
                              Quoted(prefix / "bin/vemra") + " --headless --script " + Quoted(script));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The settings must turn up below the player's own home. file_size throws if the file is
  // missing, which also fails the test.
  EXPECT_EQ(fs::file_size(home / ".local/share/vemra/data/vemra.prefs"), 40u);
  EXPECT_EQ(Files(prefix), before) << "the installation changed";
  fs::remove_all(home);
}

TEST_F(InstalledTree, UninstallTakesWhatWasInstalledAndLeavesThePlayersFiles) {
  // Only a second name for the same folder, not another tree: the uninstall below works on the
  // fixture's installation itself.
  fs::path copy = prefix;
  WriteFileText(copy / "share/vemra/data/hiscores.dat", "the player's scores");
  WriteFileText(copy / "share/vemra/data/vemra.prefs", "the player's settings");
  WriteFileText(copy / "share/vemra/data/keptgame.dat", "the player's game");
  fs::create_directories(copy / "share/applications");
  WriteFileText(copy / "share/applications/other.desktop", "another program's");
  WriteFileText(copy / "share/vemra/data/.vemra.lock", "");
  ProgramRun run = RunCommand("cd '" VEMRA_SOURCE_DIR "' && bash build.sh uninstall " + Quoted(copy));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The lock file written above is not in this set, so the uninstall has to take it along, while
  // the scores, the settings, the kept game and the other program's entry stay.
  EXPECT_EQ(Files(copy), (std::set<std::string>{"share/applications/other.desktop", "share/vemra/data/hiscores.dat",
                                                 "share/vemra/data/keptgame.dat", "share/vemra/data/vemra.prefs"}));
  // The folders the install made go where nothing is left in them.
  EXPECT_EQ(Folders(copy), (std::set<std::string>{"share", "share/applications", "share/vemra", "share/vemra/data"}));

  // With the player's files gone too, nothing of the tree stays.
  fs::path bare = MakeTempFolder("vemra_bare");
  // The prefix is a folder inside the temporary one, so the uninstall can remove the prefix itself
  // and the test can check that it is gone.
  ASSERT_EQ(RunCommand("cmake --install '" VEMRA_BINARY_DIR "' --prefix " + Quoted(bare / "opt")).exitCode, 0);
  ASSERT_EQ(RunCommand("cd '" VEMRA_SOURCE_DIR "' && bash build.sh uninstall " + Quoted(bare / "opt")).exitCode, 0);
  EXPECT_FALSE(fs::exists(bare / "opt"));
  fs::remove_all(bare);
}

}  // namespace
