#include <cstdio>
#include <cstring>

#include "platform/desktop/desktop_services.h"
#include "support/version/version.h"
#include "tools/vemra_tool/tool_registry.h"

namespace {
void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: vemra-tool COMMAND [ARGS]\n"
               "       vemra-tool COMMAND --help   what COMMAND does, its options and its output\n"
               "       vemra-tool --version\n\n"
               "commands:\n");
  for (const ToolCommand* c : ToolCommands()) std::fprintf(out, "  %s\n", c->usage);
}

bool AsksForHelp(const char* argument) {
  return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}
}  // namespace

int main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  if (argc < 2) {
    PrintUsage(stderr);
    return ToolUsage;
  }
  if (AsksForHelp(argv[1]) || std::strcmp(argv[1], "help") == 0) {
    PrintUsage(stdout);
    return ToolOk;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("vemra-tool %s\n", VEMRA_VERSION);
    return ToolOk;
  }
  for (const ToolCommand* c : ToolCommands()) {
    if (std::strcmp(argv[1], c->name) != 0) continue;
    // Help anywhere among a command's arguments is the command's help, never
    // a file name: "seal --help" must not seal a file named --help.
    for (int i = 2; i < argc; ++i) {
      if (AsksForHelp(argv[i])) {
        std::fputs(c->help, stdout);
        return ToolOk;
      }
    }
    return c->run(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "vemra-tool: unknown command '%s' (vemra-tool --help lists them)\n", argv[1]);
  return ToolUsage;
}
