// Test installations and program runs: a fresh installation folder made from
// the repository's data, and the built programs run as a user would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

// A new folder under the test's temporary directory holding a copy of the
// repository's data folder (without the files the game writes).
std::filesystem::path MakeInstallation(const std::string& name);

struct ProgramRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// A new, empty folder under the test's temporary directory, named from
// prefix; the path ends in "/". Empty (and the test failed) when it cannot
// be made.
std::string MakeTempFolder(const std::string& prefix);

// Runs a command line through the shell, capturing its output.
ProgramRun RunCommand(const std::string& commandLine);

// As RunCommand, in a child whose files may grow to fileSizeLimit bytes
// (RLIMIT_FSIZE, as ulimit -f sets it) and in which SIGXFSZ has its default
// action, ending the process, whatever this process does with it. A run
// that a signal ended has exit code 128 + the signal's number.
ProgramRun RunCommandLimited(const std::string& commandLine, uint64_t fileSizeLimit);

// Runs the built vemra-tool with arguments (already quoted for the shell).
ProgramRun RunTool(const std::string& arguments);

// The built vemra and vemra-tool, quoted for the shell.
std::string VemraProgram();
std::string ToolProgram();

std::string ReadFileText(const std::filesystem::path& path);
void WriteFileText(const std::filesystem::path& path, const std::string& text);

// A test of vemra-tool in a fresh temporary folder (dir, ending in "/"),
// removed afterwards.
class ToolFolderTest : public testing::Test {
 protected:
  explicit ToolFolderTest(const char* prefix) : prefix(prefix) {}
  void SetUp() override {
    dir = MakeTempFolder(prefix);
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  // The tool's exit code; Output() is what it printed.
  int Tool(const std::string& arguments) {
    last = RunTool(arguments);
    return last.exitCode;
  }
  std::string Output() const { return last.output; }

  std::string dir;
  ProgramRun last;

 private:
  const char* prefix;
};
