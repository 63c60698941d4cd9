// Files that are not what they claim: a pipe, a folder or a sparse giant in
// place of a game file, a link left where a save writes its temporary file,
// saves that cannot be made, a lock that cannot be taken, and scripts and
// tool inputs without bounds. Each run must end at once (a hang is a
// failure: the runs are cut off after 20 s), say what it must and change no
// file but the intended one.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/installation.h"

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

enum class Door { Fifo, Folder, Sparse3G, Sparse2G, Junk };

void Make(const fs::path& path, Door door) {
  fs::remove_all(path);
  switch (door) {
    case Door::Junk: WriteFileText(path, "not what it claims"); break;
    case Door::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
    case Door::Folder: fs::create_directory(path); break;
    case Door::Sparse3G: fs::resize_file((WriteFileText(path, ""), path), uint64_t{3} << 30); break;
    case Door::Sparse2G: fs::resize_file((WriteFileText(path, ""), path), uint64_t{2} << 30); break;
  }
}

bool RegularOfSize(const fs::path& path, uintmax_t low, uintmax_t high) {
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(path, error))) return false;
  uintmax_t size = fs::file_size(path, error);
  return size >= low && size <= high;
}

class StorageDoorsTest : public testing::Test {
 protected:
  void SetUp() override {
    root = MakeInstallation("doors");
    user = MakeTempFolder("vemra_doors_user");
    ASSERT_FALSE(user.empty());
  }
  void TearDown() override {
    fs::remove_all(root);
    fs::remove_all(user);
  }
  // The game run headless for a moment of engine time, its user folder our
  // own.
  ProgramRun Game(const std::string& prefix = "", const std::string& options = "--quit-after 300") {
    return RunCommand(GameCommand(prefix, options));
  }
  std::string GameCommand(const std::string& prefix = "", const std::string& options = "--quit-after 300") const {
    return prefix + "env XDG_DATA_HOME=" + Quoted(user) + " timeout 20 " + VemraProgram() + " --headless --data " +
           Quoted(root) + " " + options;
  }
  fs::path Data(const char* name) const { return root / "data" / name; }
  // Whether the account nobody can run the built program on this
  // installation: a checkout below a folder that only root may enter (a
  // mktemp -d folder, say) cannot be.
  bool NobodyCanRun() const {
    return RunCommand(std::string(Nobody) + "sh -c \"test -x " + Quoted(VemraProgram()) + " && test -r " +
                      Quoted(Data("data.bin")) + "\"")
               .exitCode == 0;
  }
  static constexpr const char* Nobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";

  fs::path root;
  std::string user;
};

}  // namespace

TEST_F(StorageDoorsTest, GameFilesThatAreNotFilesEndAsDamagedOnesDo) {
  const uintmax_t scoreFileSize = 44803;  // the default lists, sealed
  const std::string own = user + "vemra/data/", installed = Data("").string();
  struct Case {
    const char* file;
    Door door;
    int exitCode;
    std::string says;                    // empty: nothing on stderr
    uintmax_t afterLow, afterHigh;       // the file's size afterwards; 0, 0: left as made
    bool ownCopy = false;                // the player's copy in their folder, the installation's intact
    bool gone = false;                   // removed by the run
  } cases[] = {
      // The score file and the settings file are rewritten by the rename.
      {"hiscores.dat", Door::Fifo, 0, "", scoreFileSize, scoreFileSize},
      {"hiscores.dat", Door::Sparse3G, 0, "", scoreFileSize, scoreFileSize},
      {"vemra.prefs", Door::Fifo, 0, "", 40, 40},
      {"vemra.prefs", Door::Sparse3G, 0, "", 40, 40},
      // A kept game: what is not a file is left as it is, said in one line;
      // a file that is no kept game (too large, damaged) is dropped.
      {"keptgame.dat", Door::Fifo, 0, "cannot load data/keptgame.dat: it is not a regular file", 0, 0},
      {"keptgame.dat", Door::Folder, 0, "cannot load data/keptgame.dat: it is a folder", 0, 0},
      {"keptgame.dat", Door::Sparse3G, 0, "cannot be continued: it is too large; it is dropped", 0, 0, false, true},
      {"keptgame.dat", Door::Junk, 0, "cannot be continued: it is damaged; it is dropped", 0, 0, false, true},
      // The game data file ends the start-up with one line.
      {"data.bin", Door::Fifo, 1, "data/data.bin is not a regular file", 0, 0},
      {"data.bin", Door::Folder, 1, "data/data.bin is a folder", 0, 0},
      {"data.bin", Door::Sparse2G, 1, "2147483648 bytes long, a sealed game data file has 750152", 0, 0},
      // A picture is a load failure that names its reason; without its
      // sound archive the game plays silently and says why.
      {"font24.qpf", Door::Fifo, 1, "cannot load data/font24.qpf: it is not a regular file", 0, 0},
      {"font24.qpf", Door::Folder, 1, "cannot load data/font24.qpf: it is a folder", 0, 0},
      {"font24.qpf", Door::Sparse3G, 1, "cannot load data/font24.qpf: it is too large", 0, 0},
      {"font24.qpf", Door::Junk, 1, "cannot load data/font24.qpf: it is damaged", 0, 0},
      {"sound.dar", Door::Fifo, 0, "cannot load data/sound.dar: it is not a regular file; the game plays without sound",
       0, 0},
      {"sound.dar", Door::Sparse3G, 0, "cannot load data/sound.dar: it is too large; the game plays without sound", 0,
       0},
      {"sound.dar", Door::Junk, 0, "cannot load data/sound.dar: it is damaged; the game plays without sound", 0, 0},
      // The player's own tile set: one that cannot be opened gives way to
      // the installation's, one that is damaged to no faces, and either says so.
      {"tileimages24.qpf", Door::Fifo, 0,
       "cannot load " + own + "tileimages24.qpf: it is not a regular file; " + installed +
           "tileimages24.qpf is used instead",
       0, 0, true},
      {"tileimages24.qpf", Door::Junk, 0, "cannot load data/tileimages24.qpf: it is damaged", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file));
    fs::remove(Data("hiscores.dat"));
    fs::remove(Data("vemra.prefs"));
    fs::path saved = root / "saved";
    const fs::path file = c.ownCopy ? fs::path(own) / c.file : Data(c.file);
    fs::create_directories(file.parent_path());
    const bool had = fs::exists(file);
    if (had) fs::rename(file, saved);
    Make(file, c.door);
    ProgramRun run = Game();
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    if (!c.says.empty()) {
      EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
      EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    } else {
      EXPECT_EQ(run.output, "");
    }
    if (c.afterHigh) {
      EXPECT_TRUE(RegularOfSize(file, c.afterLow, c.afterHigh));
    }
    EXPECT_EQ(fs::exists(fs::symlink_status(file)), !c.gone);
    fs::remove_all(file);
    if (had) fs::rename(saved, file);
  }
}

TEST_F(StorageDoorsTest, AGameKeptOverAPipeReplacesItAndOverAFolderSaysWhy) {
  Make(Data("keptgame.dat"), Door::Fifo);
  ProgramRun run = Game("", "--quit-after 300 --board 0");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(RegularOfSize(Data("keptgame.dat"), 1000, 2000)) << run.output;
  fs::remove(Data("keptgame.dat"));
  Make(Data("keptgame.dat"), Door::Folder);
  run = Game("", "--quit-after 300 --board 0");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("vemra: cannot save " + Data("keptgame.dat").string() + ": Is a directory"),
            std::string::npos)
      << run.output;
  EXPECT_TRUE(fs::is_directory(Data("keptgame.dat")));
}

TEST_F(StorageDoorsTest, ALinkLeftAtTheTemporaryNameIsNeverWrittenThrough) {
  fs::path victim = fs::path(user) / "victim.txt";
  WriteFileText(victim, "not yours");
  for (const char* name : {"hiscores.dat.tmp", "vemra.prefs.tmp", "hiscores.dat.AbC123.tmp"}) {
    fs::create_symlink(victim, Data(name));
  }
  fs::create_directory(Data("hiscores.dat.Zz9999.tmp"));  // a folder of that name stays
  WriteFileText(Data("hiscores.dat.notours"), "kept");
  ProgramRun run = Game();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadFileText(victim), "not yours");
  EXPECT_TRUE(RegularOfSize(Data("hiscores.dat"), 44803, 44803));
  EXPECT_TRUE(RegularOfSize(Data("vemra.prefs"), 40, 40));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Data("hiscores.dat.tmp"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Data("hiscores.dat.AbC123.tmp"))));
  EXPECT_TRUE(fs::is_directory(Data("hiscores.dat.Zz9999.tmp")));
  EXPECT_EQ(ReadFileText(Data("hiscores.dat.notours")), "kept");
  for (const auto& entry : fs::directory_iterator(root / "data")) {
    std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.ends_with(".tmp") && name != "hiscores.dat.Zz9999.tmp") << name;
  }
}

TEST_F(StorageDoorsTest, ASaveThatFailsSaysWhichFileAndWhy) {
  // The score file a folder: each save says so, the run still closes with 0.
  fs::create_directory(Data("hiscores.dat"));
  ProgramRun run = Game();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("vemra: cannot save " + Data("hiscores.dat").string() + ": Is a directory"),
            std::string::npos)
      << run.output;
  EXPECT_TRUE(fs::is_directory(Data("hiscores.dat")));
  fs::remove(Data("hiscores.dat"));

  // Files limited to 1 KB, the limit's signal left to end the process: the
  // game ignores it, so the write of the lists fails with "File too large",
  // the damaged file they were to replace stays as it was and the temporary
  // file is gone.
  WriteFileText(Data("hiscores.dat"), "damaged");
  run = RunCommandLimited(GameCommand(), 1024);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("cannot save " + Data("hiscores.dat").string() + ": File too large"), std::string::npos)
      << run.output;
  EXPECT_EQ(ReadFileText(Data("hiscores.dat")), "damaged");
  EXPECT_TRUE(RegularOfSize(Data("vemra.prefs"), 40, 40));  // small enough to fit
  for (const auto& entry : fs::directory_iterator(root / "data")) {
    EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
  }
}

TEST_F(StorageDoorsTest, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  fs::path disk = root / "disk";
  fs::create_directory(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  // The user's folder is on the small disk; the installation cannot be
  // written by the user (nobody).
  fs::permissions(disk, fs::perms::all);
  std::string home = user;
  user = (disk / "xdg").string();
  fs::create_directories(user);
  RunCommand("chown -R nobody " + Quoted(disk));
  WriteFileText(disk / "filler", std::string(40 * 1024, 'x'));  // 24 KB left, the lists need 44
  if (!NobodyCanRun()) {
    umount(disk.c_str());
    GTEST_SKIP() << "the account nobody cannot reach the built program";
  }
  ProgramRun run = Game(Nobody);
  umount(disk.c_str());
  user = home;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("cannot save " + (disk / "xdg" / "vemra" / "data" / "hiscores.dat").string() +
                            ": No space left on device"),
            std::string::npos)
      << run.output;
  EXPECT_FALSE(fs::exists(Data("hiscores.dat")));
}

TEST_F(StorageDoorsTest, TheLockIsNeverSkippedSilently) {
  // The lock file a folder, the folder writable: the start-up ends as for a
  // second copy, saying why.
  fs::create_directory(Data(".vemra.lock"));
  ProgramRun run = Game();
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("cannot lock " + Data(".vemra.lock").string() + ": Is a directory"), std::string::npos)
      << run.output;
  EXPECT_FALSE(fs::exists(Data("hiscores.dat")));
  fs::remove(Data(".vemra.lock"));

  // Nothing writable anywhere (the installation and the user's folder are
  // not the user's): the game runs unlocked, says so, and says each save
  // fails.
  // The installation is root's, the user's folder root's alone.
  if (geteuid() != 0) GTEST_SKIP() << "running as another account needs root";
  if (!NobodyCanRun()) GTEST_SKIP() << "the account nobody cannot reach the built program";
  run = Game(Nobody);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("running without the lock, as no file can be saved"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("cannot save"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(Data("hiscores.dat")));
}

TEST_F(StorageDoorsTest, ScriptsHaveABound) {
  struct Case {
    std::string script;  // a path, or the text to write
    bool isPath;
    const char* says;
  } cases[] = {
      {"/dev/zero", true, "the script is larger than 4 MB"},
      {std::string(5 << 20, '#'), false, "the script is larger than 4 MB"},
      {"wait 10\n" + std::string(4097, ' ') + "\n", false, "line 2: longer than 4096 bytes"},
      {"wait 10\nshot a" + std::string(1, '\0') + "b.png\n", false, "line 2: holds a 0 byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    fs::path script = c.isPath ? fs::path(c.script) : root / "script.txt";
    if (!c.isPath) WriteFileText(script, c.script);
    ProgramRun run = Game("", "--script " + Quoted(script));
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(root / "a"));
  }
}

TEST_F(StorageDoorsTest, CommandLineNumbersAreStrict) {
  for (const char* options : {"--quit-after ' 4'", "--quit-after +4", "--board 0x1", "--quit-after 4x",
                              "--board ''"}) {
    SCOPED_TRACE(options);
    ProgramRun run = Game("", options);
    EXPECT_EQ(run.exitCode, 2) << run.output;
  }
  EXPECT_EQ(RunCommand(VemraProgram() + " --scale ' 4' --quit-after 1").exitCode, 2);
  // The number is refused before the missing picture is looked for.
  const ProgramRun scale = RunTool("scale a.png b.png ' 4'");
  EXPECT_EQ(scale.exitCode, 2);
  EXPECT_NE(scale.output.find("N from 1 to 8"), std::string::npos) << scale.output;
}

TEST_F(StorageDoorsTest, ToolInputsThatAreNotFilesAreRefusedInOneLine) {
  fs::path odd = root / "odd";
  struct Case {
    std::string command;  // ODD stands for the odd file
    Door door;
    int exitCode;
    const char* says;
  } cases[] = {
      {"scores ODD", Door::Fifo, 2, "not one the game can open"},
      {"scores ODD", Door::Sparse3G, 1, "would be reset to the default lists: the seal does not hold"},
      {"verify ODD", Door::Fifo, 2, "not a regular file"},
      {"verify ODD", Door::Sparse3G, 2, "more than the"},
      {"seal ODD", Door::Sparse3G, 2, "more than the"},
      {"deals check ODD", Door::Sparse2G, 2, "more than the 750152 a game data file can be"},
      {"deals check ODD", Door::Fifo, 2, "is not a regular file"},
      {"dar list ODD", Door::Fifo, 2, "is not a regular file"},
      {"dar list ODD", Door::Sparse3G, 2, "more than the"},
      {"wav2raw ODD out.raw", Door::Folder, 2, "is a folder"},
      {"qpf2png ODD out.png", Door::Fifo, 2, "is not a regular file"},
      {"faces ODD", Door::Fifo, 2, "is not a regular file"},
      {"sheet ODD out.png", Door::Fifo, 1, "is missing or not a picture file the engine loads"},
      {"png2qpf ODD out.qpf", Door::Fifo, 2, "is not a regular file"},
      {"png2qpf ODD out.qpf", Door::Sparse3G, 2, "more than the"},
      {"scale ODD out.png 2", Door::Folder, 2, "is a folder"},
  };
  for (const Case& c : cases) {
    std::string command = c.command;
    command.replace(command.find("ODD"), 3, Quoted(odd));
    SCOPED_TRACE(command);
    Make(odd, c.door);
    ProgramRun run = RunCommand("cd " + Quoted(root) + " && timeout 20 " + ToolProgram() + " " + command);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_FALSE(fs::exists(root / "out.raw") || fs::exists(root / "out.png") || fs::exists(root / "out.qpf"));
    fs::remove_all(odd);
  }
}

namespace {

// A PNG whose header says width x height (8-bit RGBA, interlaced), followed
// by pixel data that is not valid: only a reader that decodes finds out.
std::string PngHeaderOnly(uint32_t width, uint32_t height) {
  auto be = [](std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
  };
  auto chunk = [&](std::string& out, const char* type, const std::string& data) {
    be(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    be(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  be(header, width);
  be(header, height);
  header += std::string("\x08\x06\x00\x00\x01", 5);
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", "not deflate data");
  chunk(png, "IEND", "");
  return png;
}

}  // namespace

TEST_F(StorageDoorsTest, ATileSheetsSizeIsCheckedBeforeItsPixelsAreDecoded) {
  struct Case {
    uint32_t width, height;
    int exitCode;
    const char* says;
  } cases[] = {
      {4096, 4096, 1, "not a whole number of faces"},
      {22 * 100, 28 * 100, 1, "the sheet holds 10000 faces"},
      {22 * 10, 28 * 10, 2, ""},  // the size of a sheet: its pixels are decoded, and fail
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    WriteFileText(root / "sheet.png", PngHeaderOnly(c.width, c.height));
    ProgramRun run = RunCommand("cd " + Quoted(root) + " && " + ToolProgram() + " png2qpf sheet.png out.qpf --tileset");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    if (c.exitCode == 1) {
      EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    EXPECT_FALSE(fs::exists(root / "out.qpf"));
  }
}
