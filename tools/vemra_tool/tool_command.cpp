/*
 * Keeps the list of subcommands, which each ToolCommand joins as it is constructed, and gives the
 * commands shared error printing, extension matching and a check that the output is not an input.
 */
#include "tools/vemra_tool/tool_command.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "tools/common/output_file.h"
#include "tools/vemra_tool/tool_registry.h"

std::vector<const ToolCommand*>& ToolCommands() {
  // Built on the first call, so a ToolCommand constructed in another file finds the list ready,
  // whichever file is initialized first.
  static std::vector<const ToolCommand*> commands;
  return commands;
}

ToolCommand::ToolCommand(const char* n, const char* u, const char* h, int (*r)(int, char**))
    : name(n), usage(u), help(h), run(r) {
  ToolCommands().push_back(this);
}

void ToolError(const char* name, const char* message) {
  std::fprintf(stderr, "vemra-tool %s: %s\n", name, message);
}

void ToolError(const char* name, const std::string& message) { ToolError(name, message.c_str()); }

bool HasExtension(const std::string& path, const char* extension) {
  size_t length = std::strlen(extension);
  if (path.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    // Only the path is lowered, so extension must be given in lower case: "A.QPF" matches ".qpf".
    if (std::tolower(static_cast<unsigned char>(path[path.size() - length + i])) != extension[i]) return false;
  }
  return true;
}

bool OutputSparesInputs(const char* name, const std::string& out, const std::vector<std::string>& inputs) {
  for (const std::string& in : inputs) {
    if (in == out || SameFile(in, out)) {
      ToolError(name, "the output " + out + " is the input " + in + "; it would be written over");
      return false;
    }
  }
  return true;
}
