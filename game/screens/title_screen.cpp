#include "game/screens/title_screen.h"

#include "game/core/game_resources.h"
#include "game/screens/shared_elements.h"

// The home screen's background: the scrolling wall under the banner. Its menu
// and information panel come with the title screen itself.
void TitleFrame() {
  DrawTileWall();
  DrawTitleBanner();
}

// Every accepted tap clicks, wherever it lands.
void TitleHandleTap() {
  if (!PollTap()) return;
  PlayEffect(SoundPop);
}
