// The engine core's state lives apart from the start-up code, so that a module
// reading the clock does not pull in the whole start-up and the game with it.
#include <cstdio>

#include "engine/core/lifecycle.h"

EngineCore engineCore;

void NoteStartFailure(const char* what, const char* detail) {
  if (engineCore.startFailure[0] != '\0') return;
  if (detail) {
    std::snprintf(engineCore.startFailure, sizeof engineCore.startFailure, "%s %s", what, detail);
  } else {
    std::snprintf(engineCore.startFailure, sizeof engineCore.startFailure, "%s", what);
  }
}
