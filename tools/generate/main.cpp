// vemra-generate OUTDIR [NAME...]: writes every data file (or the named ones).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/desktop/desktop_services.h"
#include "tools/generate/generator.h"

namespace {
std::vector<const Generator*>& Generators() {
  // Built at the first call: static Generators in other source files register before main starts,
  // in an order the language does not fix between files, so a plain global vector might not exist
  // yet.
  static std::vector<const Generator*> generators;
  return generators;
}

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: vemra-generate OUTDIR [NAME...]\n"
               "\n"
               "Makes the game's data files from our own code into OUTDIR (made when\n"
               "missing): every data file, or those of the generators NAME. The same\n"
               "program always writes the same bytes; `vemra-generate data` remakes the\n"
               "committed data folder.\n"
               "\n"
               "generators (NAME, the files written, what they are):\n");
  for (const Generator* g : Generators()) {
    std::fprintf(out, "  %-14s %s%s\n", g->name, g->about, g->dataFile ? "" : " (only when named)");
  }
}

bool AsksForHelp(const char* argument) {
  return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}
}  // namespace

Generator::Generator(const char* n, const char* a, bool (*r)(const std::string&, std::string&), bool d)
    : name(n), about(a), run(r), dataFile(d) {
  // Keeps the address, not a copy, so a Generator must live until main has finished with the list,
  // as a static one does.
  Generators().push_back(this);
}

int main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  // Looked for in every position before anything else, so a help request never writes files.
  for (int i = 1; i < argc; ++i) {
    if (AsksForHelp(argv[i])) {
      PrintUsage(stdout);
      return 0;
    }
  }
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  std::string outDir = argv[1];
  std::vector<std::string> wanted(argv + 2, argv + argc);
  // All names are checked before the folder is made, so a misspelt one stops the run with nothing
  // written.
  for (const std::string& w : wanted) {
    bool known = false;
    for (const Generator* g : Generators()) known = known || w == g->name;
    if (!known) {
      std::fprintf(stderr, "vemra-generate: no generator named '%s' (vemra-generate --help lists them)\n", w.c_str());
      return 2;
    }
  }
  std::error_code folderError;
  if (!std::filesystem::is_directory(outDir, folderError) &&
      !std::filesystem::create_directories(outDir, folderError)) {
    std::fprintf(stderr, "vemra-generate: cannot make the folder %s: %s\n", outDir.c_str(),
                 folderError.message().c_str());
    return 2;
  }
  // Walks the registered list rather than the arguments: a name given twice runs once, and the
  // order of the names does not matter.
  for (const Generator* g : Generators()) {
    bool selected = wanted.empty() && g->dataFile;
    for (const std::string& w : wanted) selected = selected || w == g->name;
    if (!selected) continue;
    std::string error;
    // The first failure ends the run with status 1, leaving files from earlier generators in
    // place; bad arguments or a folder that cannot be made give 2.
    if (!g->run(outDir, error)) {
      std::fprintf(stderr, "vemra-generate %s: %s\n", g->name, error.c_str());
      return 1;
    }
  }
  return 0;
}
