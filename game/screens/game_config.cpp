#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/run_state.h"
#include "engine/core/window.h"
#include "engine/graphics/display.h"
#include "engine/graphics/pictures.h"
#include "engine/sound/playback.h"
#include "engine/storage/settings.h"
#include "game/core/taps.h"
#include "game/screens/game_functions.h"

// The engine's configuration, before anything is opened. Only setters.
void GameConfigure() {
  SetScreenMode(240, 320, 16, 1);  // a 240 x 320 portrait screen, 16 bits per pixel
  SetFrameRate(30);                // frames of 31 ms
  SetPictureCapacity(5000);
  HideSystemCursor();
  SetSoundFormat(1, 8, 22050);     // mono, 8 bits, 22,050 samples a second
  SetInputMode(GameInputMode);     // hardware buttons tap
  SeedRandom(static_cast<int32_t>(TicksSinceStart()));
  SetSettingsFileName("data/vemra.prefs");
}
