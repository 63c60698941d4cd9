// vemra-generate OUTDIR [NAME...]: writes every data file (or the named ones).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/generate/generator.h"

namespace {
std::vector<const Generator*>& Generators() {
  static std::vector<const Generator*> generators;
  return generators;
}
}  // namespace

Generator::Generator(const char* n, bool (*r)(const std::string&, std::string&), bool named)
    : name(n), run(r), onlyWhenNamed(named) {
  Generators().push_back(this);
}

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(argc < 2 ? stderr : stdout, "usage: vemra-generate OUTDIR [NAME...]\n\ngenerators:\n");
    for (const Generator* g : Generators())
      std::fprintf(argc < 2 ? stderr : stdout, "  %s%s\n", g->name, g->onlyWhenNamed ? " (only when named)" : "");
    return argc < 2 ? 2 : 0;
  }
  std::string outDir = argv[1];
  std::vector<std::string> wanted(argv + 2, argv + argc);
  for (const std::string& w : wanted) {
    bool known = false;
    for (const Generator* g : Generators()) known = known || w == g->name;
    if (!known) {
      std::fprintf(stderr, "vemra-generate: no generator named '%s'\n", w.c_str());
      return 2;
    }
  }
  for (const Generator* g : Generators()) {
    bool selected = wanted.empty() && !g->onlyWhenNamed;
    for (const std::string& w : wanted) selected = selected || w == g->name;
    if (!selected) continue;
    std::string error;
    if (!g->run(outDir, error)) {
      std::fprintf(stderr, "vemra-generate %s: %s\n", g->name, error.c_str());
      return 1;
    }
  }
  return 0;
}
