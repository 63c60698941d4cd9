#include "game/screens/loading_screen.h"

#include <cstdio>

#include "engine/core/run_state.h"
#include "engine/core/window.h"
#include "engine/graphics/display.h"
#include "engine/graphics/font.h"
#include "engine/graphics/pictures.h"
#include "engine/storage/streams.h"
#include "game/rules/game_data.h"

void LoadGameData() {
  // The frame loop does not run during start-up, so the text is presented
  // here and stays on the display while the file is read.
  FillPicture(BackBuffer, ColourBlack, 0);
  DrawString(120, 140, "Please Wait", StyleCentre | StyleShadow, ColourWhite, 100);
  DrawString(120, 155, "Loading Game Data", StyleCentre | StyleShadow, ColourWhite, 100);
  PresentFrame();
  char problem[200];
  if (!ReadGameData(GameDataPath, problem, sizeof problem)) {
    // The program still closes as it always did; the run then counts as a
    // failure, so whoever started it learns why it ended.
    char path[MaxPathLength + 1];
    if (!PlatformPathOf(GameDataPath, path)) std::snprintf(path, sizeof path, "%s", GameDataPath);
    NoteRunFailure(path, problem);
    RequestClose();
  }
}
