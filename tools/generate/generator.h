// vemra-generate makes the game's data files from our own code. Each source
// file registers its generators with a static Generator, so adding one touches
// no other file. Output must be deterministic: the same program writes the
// same bytes on every run.
#pragma once

#include <string>

struct Generator {
  const char* name;   // e.g. "font24": the file it makes, without folder or extension
  const char* about;  // for --help: the files it writes and what they are
  // Writes its file(s) into outDir (the data folder); false with a one-line
  // reason in error.
  bool (*run)(const std::string& outDir, std::string& error);
  // Made in a run that names no generator: the game's data files. Others
  // (the desktop icons) only when named.
  bool dataFile = true;

  Generator(const char* name, const char* about, bool (*run)(const std::string&, std::string&),
            bool dataFile = true);
};
