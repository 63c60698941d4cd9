#include "engine/core/clock.h"
#include "engine/core/game_hooks.h"
#include "engine/core/random.h"
#include "engine/graphics/pictures.h"
#include "game/screens/screen_state.h"

// The game's start-up, after window, display and sound are ready and before
// the first frame.
bool GameInit() {
  frontEnd = FrontEndState();
  frontEnd.returnSoundPending = 1;
  SetDrawTarget(0);
  SeedRandom(static_cast<int32_t>(TicksSinceStart()));
  return true;
}
