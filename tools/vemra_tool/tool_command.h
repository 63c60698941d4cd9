// vemra-tool's subcommands register themselves: each source file of the tool
// defines one static ToolCommand, so a new subcommand touches no other file.
#pragma once

#include <string>
#include <vector>

struct ToolCommand {
  const char* name;   // "seal", "dar", ...
  const char* usage;  // one line: "seal FILE  append the seal trailer"
  const char* help;   // the text of "vemra-tool NAME --help": its usage, options and output
  int (*run)(int argc, char** argv);  // argv[0] is the subcommand's name

  ToolCommand(const char* name, const char* usage, const char* help, int (*run)(int, char**));
};

// Exit codes of every subcommand.
enum : int {
  ToolOk = 0,
  ToolFailed = 1,  // the input was refused, the check did not hold
  ToolUsage = 2,   // wrong arguments, or a file that cannot be read or written
};

// Prints "vemra-tool NAME: MESSAGE" on stderr.
void ToolError(const char* name, const char* message);
void ToolError(const char* name, const std::string& message);

// Whether path ends in extension (".qpf"), in any case.
bool HasExtension(const std::string& path, const char* extension);

// A command never writes over one of its own inputs, by whatever name it is
// reached. False, with the error printed, when out is one of inputs.
bool OutputSparesInputs(const char* name, const std::string& out, const std::vector<std::string>& inputs);
