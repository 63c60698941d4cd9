// What every vemra-tool command promises about files: a bad invocation gets
// one line and its exit code and changes nothing, no command writes over one
// of its own inputs, a failed write (a full disk) leaves the target as it
// was and nothing behind, and --help is help, never a file name.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/mount.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/png/png_io.h"
#include "tests/sound/wave_images.h"
#include "tests/support/installation.h"

namespace {
namespace fs = std::filesystem;

using FolderContents = std::map<std::string, std::string>;

// Every file below folder, by relative name, with its size and a digest of
// its bytes (short enough to read in a failure).
FolderContents Contents(const std::string& folder) {
  FolderContents files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::string bytes = ReadFileText(entry.path());
    files[fs::relative(entry.path(), folder).string()] =
        std::to_string(bytes.size()) + " bytes, digest " + std::to_string(std::hash<std::string>()(bytes));
  }
  return files;
}

size_t Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// A PNG file's first bytes with the size its header claims, and no pixels.
std::string PngClaiming(uint32_t width, uint32_t height) {
  RgbaImage one(1, 1);
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(EncodePngRgba(one, bytes, error)) << error;
  // The IHDR chunk follows the 8-byte signature and its own length and type.
  for (int i = 0; i < 4; ++i) {
    bytes[16 + i] = uint8_t(width >> (24 - 8 * i));
    bytes[20 + i] = uint8_t(height >> (24 - 8 * i));
  }
  uLong crc = crc32(0, bytes.data() + 12, 17);
  for (int i = 0; i < 4; ++i) bytes[29 + i] = uint8_t(crc >> (24 - 8 * i));
  return std::string(bytes.begin(), bytes.end());
}

class ToolOutputsTest : public ToolFolderTest {
 protected:
  ToolOutputsTest() : ToolFolderTest("vemra_tool_outputs") {}
  void SetUp() override {
    ToolFolderTest::SetUp();
    for (const char* name : {"speakera.qpf", "speakerb.qpf", "font24.qpf", "mahjongg.qpf"})
      fs::copy_file(fs::path(VEMRA_SOURCE_DIR) / "data" / name, dir + name);
    WriteBytes(dir + "a.wav", MakeWave(PcmSpec(1, 8, 22050, Silence(4000))));
    WriteBytes(dir + "b.wav", MakeWave(PcmSpec(1, 8, 22050, Silence(3000))));
    WriteFileText(dir + "note.txt", "a note to seal\n");
    ASSERT_EQ(Tool("dar build " + Quoted(dir + "sounds.dar") + " " + Quoted(dir + "a.wav")), 0) << Output();
    RgbaImage picture(30, 20);
    for (uint8_t& byte : picture.pixels) byte = 200;
    std::string error;
    ASSERT_TRUE(WritePngRgba(dir + "picture.png", picture, error)) << error;
    WriteFileText(dir + "huge.png", PngClaiming(100000, 100000));
    WriteFileText(dir + "wide.png", PngClaiming(65535, 65535));
    fs::create_hard_link(dir + "speakera.qpf", dir + "linked.qpf");
  }
  // The command with every {} replaced by the test's folder.
  std::string In(std::string arguments) {
    for (size_t at; (at = arguments.find("{}")) != std::string::npos;) arguments.replace(at, 2, dir);
    return arguments;
  }
};

TEST_F(ToolOutputsTest, BadInvocationsChangeNoFileAndSayOneLine) {
  struct Case {
    const char* arguments;
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      // A forgotten OUT: the last input would have been written over.
      {"sheet {}speakera.qpf {}speakerb.qpf", 2, "names a picture file"},
      {"sheet {}speakera.qpf {}speakera.qpf.png {}speakera.qpf", 2, "names a picture file"},
      {"dar build {}a.wav {}b.wav", 2, "names a WAVE file"},
      // OUT is IN, by name or by another name for the same file.
      {"qpf2png {}speakera.qpf {}speakera.qpf", 2, "is the input"},
      {"qpf2png {}speakera.qpf {}linked.qpf", 2, "is the input"},
      {"qpf2png {}speakera.qpf {}./speakera.qpf", 2, "is the input"},
      {"png2qpf {}picture.png {}picture.png", 2, "is the input"},
      {"wav2raw {}a.wav {}a.wav", 2, "is the input"},
      {"dar build {}sounds.dar {}sounds.dar", 2, "is the input"},
      {"sheet {}speakera.qpf {}font24.qpf {}linked.png --faces", 0, nullptr},  // a PNG named like one: fine
      // A header that claims more pixels than the file could hold.
      {"png2qpf {}huge.png {}out.qpf", 2, "too large"},
      {"png2qpf {}wide.png {}out.qpf", 2, "too large"},
      // Wrong arguments.
      {"qpf2png {}speakera.qpf", 2, "usage"},
      {"png2qpf {}picture.png {}out.qpf --fast", 2, "unknown option '--fast' (usage"},
      {"png2qpf {}picture.png {}out.qpf {}more.qpf", 2, "one file too many, "},
      {"seal {}note.txt {}speakera.qpf", 2, "usage"},
      {"seal --again", 2, "usage"},
      {"dar extract {}sounds.dar", 2, "usage"},
      {"deals generate", 2, "usage"},
      {"wav2raw {}missing.wav {}out.raw", 2, "cannot read"},
      {"sheet {}missing.qpf {}out.png", 1, "missing"},
  };
  for (const Case& c : cases) {
    std::string arguments = In(c.arguments);
    FolderContents before = Contents(dir);
    EXPECT_EQ(Tool(arguments), c.exitCode) << arguments << "\n" << Output();
    if (c.says == nullptr) {
      fs::remove(dir + "linked.png");
      continue;
    }
    EXPECT_EQ(Contents(dir), before) << arguments;
    EXPECT_EQ(Lines(Output()), 1u) << arguments << "\n" << Output();
    EXPECT_NE(Output().find(c.says), std::string::npos) << arguments << "\n" << Output();
  }
}

TEST_F(ToolOutputsTest, SealRefusesASealedFileUnlessAgain) {
  std::string note = Quoted(dir + "note.txt");
  ASSERT_EQ(Tool("seal " + note), 0) << Output();
  std::string sealed = ReadFileText(dir + "note.txt");
  EXPECT_EQ(Tool("seal " + note), 1);
  EXPECT_NE(Output().find("already sealed"), std::string::npos) << Output();
  EXPECT_EQ(ReadFileText(dir + "note.txt"), sealed);
  ASSERT_EQ(Tool("seal --again " + note), 0) << Output();
  EXPECT_EQ(ReadFileText(dir + "note.txt").size(), sealed.size() + 32);
  EXPECT_EQ(Tool("verify " + note), 0) << Output();
  // Sealed through a link, the file it leads to is sealed and the link stays.
  WriteFileText(dir + "plain.txt", "another note\n");
  fs::create_symlink(dir + "plain.txt", dir + "link.txt");
  ASSERT_EQ(Tool("seal " + Quoted(dir + "link.txt")), 0) << Output();
  EXPECT_TRUE(fs::is_symlink(dir + "link.txt"));
  EXPECT_EQ(Tool("verify " + Quoted(dir + "plain.txt")), 0) << Output();
}

TEST_F(ToolOutputsTest, HelpIsHelpForEveryCommand) {
  // A file named like the option must be left alone, never sealed or read.
  WriteFileText(dir + "--help", "not a seal\n");
  const char* commands[] = {"seal", "verify", "qpf2png", "png2qpf", "sheet", "faces", "dar", "wav2raw", "deals"};
  for (const char* command : commands) {
    for (const char* option : {"--help", "-h"}) {
      FolderContents before = Contents(dir);
      std::string arguments = std::string(command) + " " + option;
      ASSERT_EQ(RunCommand("cd " + Quoted(dir) + " && " + ToolProgram() + " " + arguments + " 2>/dev/null")
                    .exitCode,
                0)
          << arguments;
      EXPECT_EQ(Tool(arguments), 0);
      EXPECT_EQ(Output().find(std::string("usage: vemra-tool ") + command), 0u) << arguments << "\n" << Output();
      EXPECT_EQ(Contents(dir), before) << arguments;
    }
  }
  ASSERT_EQ(Tool("png2qpf --help"), 0);
  EXPECT_NE(Output().find("--plain"), std::string::npos);
  ASSERT_EQ(Tool("qpf2png --help"), 0);
  EXPECT_NE(Output().find("--555"), std::string::npos);
  ASSERT_EQ(Tool("deals --help"), 0);
  EXPECT_NE(Output().find("freeing-first the pair"), std::string::npos);
}

// A write that fails part way, as on a full disk: the shell's file size limit
// makes every write past it fail (the signal it would send is ignored), so
// the failure is the same on every run and needs no special rights.
TEST_F(ToolOutputsTest, AFailedWriteLeavesTheTargetAsItWas) {
  ASSERT_EQ(Tool("dar extract " + Quoted(dir + "sounds.dar") + " " + Quoted(dir + "extracted")), 0) << Output();
  const char* commands[] = {
      "qpf2png {}font24.qpf {}target",
      "png2qpf --plain {}picture.png {}target",
      "sheet {}font24.qpf {}target",
      "wav2raw {}a.wav {}target",
      "dar build {}target {}a.wav",
      "dar extract {}sounds.dar {}extracted",
      "deals generate {}target",
  };
  for (const char* command : commands) {
    std::string arguments = In(command);
    WriteFileText(dir + "target", "the good old file\n");
    WriteFileText(dir + "extracted/a.wav", "the good old file\n");
    FolderContents before = Contents(dir);
    ProgramRun run = RunCommand("sh -c \"trap '' XFSZ; ulimit -f 1; exec " + ToolProgram() + " " + arguments +
                                "\"");
    EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.output;
    EXPECT_EQ(Lines(run.output), 1u) << arguments << "\n" << run.output;
    EXPECT_NE(run.output.find("cannot write"), std::string::npos) << arguments << "\n" << run.output;
    EXPECT_EQ(Contents(dir), before) << arguments << ": the target changed or a temporary file stayed";
  }
}

// The same on a real full disk, where the system allows a small one to be
// mounted (as root).
TEST_F(ToolOutputsTest, AFullDiskLeavesTheTargetAsItWas) {
  std::string disk = dir + "disk";
  fs::create_directories(disk);
  if (geteuid() != 0 || mount("vemra-test", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a small disk here";
  WriteFileText(disk + "/sheet.png", "the good old sheet\n");
  FolderContents before = Contents(disk);
  EXPECT_EQ(Tool("sheet " + Quoted(dir + "mahjongg.qpf") + " " + Quoted(disk + "/sheet.png")), 2) << Output();
  EXPECT_NE(Output().find("No space left"), std::string::npos) << Output();
  EXPECT_EQ(Contents(disk), before);
  umount(disk.c_str());
}

TEST_F(ToolOutputsTest, TileSetSheetsAreCheckedBeforeTheyAreWritten) {
  auto sheet = [](uint32_t columns, uint32_t rows, uint32_t width = 0, uint32_t height = 0) {
    RgbaImage image(width ? width : columns * 22, height ? height : rows * 28);
    for (uint32_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = (i % 4 == 3) ? 255 : uint8_t(i * 7);
    return image;
  };
  RgbaImage holed = sheet(9, 7);
  holed.At(22 * 4 + 3, 28 * 2 + 5)[3] = 0;
  RgbaImage keyed = sheet(9, 6);
  uint8_t* key = keyed.At(10, 10);
  key[0] = 132, key[1] = 0, key[2] = 173;
  RgbaImage half = sheet(9, 6);
  half.At(30, 40)[3] = 200;
  struct Case {
    const char* name;
    RgbaImage image;
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {"classic", sheet(9, 7), 0, "wrote {}classic.qpf, a tile set of 63 faces (9 x 7 faces of 22 x 28 pixels)"},
      {"smallest", sheet(9, 6), 0, "a tile set of 54 faces (9 x 6 faces"},
      {"largest", sheet(15, 10), 0, "a tile set of 150 faces (15 x 10 faces"},
      {"one", sheet(1, 1), 1, "the sheet holds 1 face (1 x 1); a tile set has 54 to 150"},
      {"cut", sheet(9, 7, 9 * 22 + 10, 7 * 28), 1, "not a whole number of faces"},
      {"short", sheet(9, 7, 9 * 22, 7 * 28 - 1), 1, "not a whole number of faces"},
      {"few", sheet(53, 1), 1, "53 faces"},
      {"many", sheet(151, 1), 1, "151 faces"},
      {"holed", holed, 1, "face 22 (column 4, row 2) has a transparent pixel"},
      {"keyed", keyed, 1, "face 0 (column 0, row 0) has a key-coloured pixel"},
      {"half", half, 1, "face 10 (column 1, row 1) has a half-transparent pixel at (30, 40) (alpha 200)"},
  };
  for (const Case& c : cases) {
    std::string png = dir + c.name + ".png", qpf = dir + c.name + ".qpf";
    std::string error;
    ASSERT_TRUE(WritePngRgba(png, c.image, error)) << error;
    EXPECT_EQ(Tool("png2qpf --tileset " + Quoted(png) + " " + Quoted(qpf)), c.exitCode) << c.name << Output();
    EXPECT_EQ(fs::exists(qpf), c.exitCode == 0) << c.name;
    EXPECT_EQ(Lines(Output()), 1u) << c.name << ": " << Output();
    EXPECT_NE(Output().find(In(c.says)), std::string::npos) << c.name << ": " << Output();
  }
}

}  // namespace
