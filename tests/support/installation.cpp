/*
 * Builds throwaway folders for tests and runs shell command lines, collecting what they print into
 * one string. RunTool goes through RunCommand, which leaves the child to popen. RunCommandLimited
 * forks by hand, because the file limit and the signal action must be set in the child between
 * fork and exec.
 */
#include "tests/support/installation.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

// The process id keeps test programs running side by side apart. A second call with the same name
// in one process empties and refills the same folder.
fs::path MakeInstallation(const std::string& name) {
  fs::path root = fs::path(testing::TempDir()) / ("vemra_" + name + "_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "data");
  for (const auto& entry : fs::directory_iterator(fs::path(VEMRA_SOURCE_DIR) / "data")) {
    std::string file = entry.path().filename().string();
    if (file == "hiscores.dat" || file == "vemra.prefs" || file == "keptgame.dat" || file == ".vemra.lock" || file.ends_with(".tmp")) continue;
    if (entry.is_regular_file()) fs::copy_file(entry.path(), root / "data" / file);
  }
  return root;
}

std::string MakeTempFolder(const std::string& prefix) {
  std::string pattern = testing::TempDir() + prefix + "_XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    ADD_FAILURE() << "cannot make a folder like " << pattern;
    return "";
  }
  return std::string(buffer.data()) + "/";
}

ProgramRun RunTool(const std::string& arguments) { return RunCommand(ToolProgram() + " " + arguments); }

ProgramRun RunCommand(const std::string& commandLine) {
  ProgramRun run;
  FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

ProgramRun RunCommandLimited(const std::string& commandLine, uint64_t fileSizeLimit) {
  ProgramRun run;
  int out[2];
  if (pipe(out) != 0) return run;
  pid_t child = fork();
  if (child == 0) {
    // An ignored signal stays ignored across exec, so the default is put back before the shell
    // starts.
    signal(SIGXFSZ, SIG_DFL);
    rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
    setrlimit(RLIMIT_FSIZE, &limit);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit leaves the stdio buffers copied from the parent
    // unflushed.
    _exit(127);
  }
  // While the parent holds a write end, the read loop below would never see end of file.
  close(out[1]);
  if (child < 0) {
    close(out[0]);
    return run;
  }
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  // Waiting comes after reading to the end: a child blocked on a full pipe would never exit.
  waitpid(child, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  return run;
}

std::string VemraProgram() { return std::string("'") + VEMRA_BINARY_DIR + "/vemra'"; }
std::string ToolProgram() { return std::string("'") + VEMRA_BINARY_DIR + "/vemra-tool'"; }

std::string ReadFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFileText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}
