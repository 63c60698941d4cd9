// What the vemra program was asked to do, shared by its backends.
#pragma once

#include <cstdint>
#include <string>

struct RunOptions {
  bool headless = false;
  std::string dataDir;      // --data DIR (or VEMRA_HOME); empty: probe
  std::string script;       // --script FILE (headless)
  std::string audioLog;     // --audio-log FILE (headless)
  bool format555 = false;   // --555: the display reports the 5-5-5 layout (headless)
  int32_t quitAfterMs = -1; // --quit-after MS: close after MS of engine time
  int32_t scale = 2;        // --scale N (desktop window)
  bool fullscreen = false;  // --fullscreen (desktop window)
  int32_t board = -1;       // --board N: straight into a game on board N
  int32_t tileSet = -1;     // --tileset K: with --board, the tile set choice
  std::string executableDir;  // the folder of the running program
};
