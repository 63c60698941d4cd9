// vemra-generate makes the game's data files from our own code. Each source
// file registers its generators with a static Generator, so adding one touches
// no other file. Output must be deterministic: the same program writes the
// same bytes on every run.
#pragma once

#include <string>

struct Generator {
  const char* name;  // e.g. "font24": the file it makes, without folder or extension
  // Writes its file(s) into outDir (the data folder); false with a one-line
  // reason in error.
  bool (*run)(const std::string& outDir, std::string& error);
  // Runs only when asked for by name: its file is not game data.
  bool onlyWhenNamed = false;

  Generator(const char* name, bool (*run)(const std::string&, std::string&), bool onlyWhenNamed = false);
};
