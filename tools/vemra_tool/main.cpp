#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/vemra_tool/tool_command.h"

namespace {
std::vector<const ToolCommand*>& Commands() {
  static std::vector<const ToolCommand*> commands;
  return commands;
}

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: vemra-tool COMMAND [ARGS]\n\ncommands:\n");
  for (const ToolCommand* c : Commands()) std::fprintf(out, "  %s\n", c->usage);
}
}  // namespace

ToolCommand::ToolCommand(const char* n, const char* u, int (*r)(int, char**)) : name(n), usage(u), run(r) {
  Commands().push_back(this);
}

void ToolError(const char* name, const char* message) {
  std::fprintf(stderr, "vemra-tool %s: %s\n", name, message);
}

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return ToolUsage;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
    PrintUsage(stdout);
    return ToolOk;
  }
  for (const ToolCommand* c : Commands()) {
    if (std::strcmp(argv[1], c->name) == 0) return c->run(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "vemra-tool: unknown command '%s' (vemra-tool --help lists them)\n", argv[1]);
  return ToolUsage;
}
