// vemra-tool's subcommands register themselves: each source file of the tool
// defines one static ToolCommand, so a new subcommand touches no other file.
#pragma once

struct ToolCommand {
  const char* name;   // "seal", "dar", ...
  const char* usage;  // one line: "seal FILE  append the seal trailer"
  int (*run)(int argc, char** argv);  // argv[0] is the subcommand's name

  ToolCommand(const char* name, const char* usage, int (*run)(int, char**));
};

// Exit codes of every subcommand.
enum : int {
  ToolOk = 0,
  ToolFailed = 1,  // the input was refused, the check did not hold
  ToolUsage = 2,   // wrong arguments, or a file that cannot be read or written
};

// Prints "vemra-tool NAME: MESSAGE" on stderr.
void ToolError(const char* name, const char* message);
