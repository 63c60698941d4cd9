// The functions the game hands to the engine: the program puts them in a
// GameFunctions (engine/host/host.h) and passes it to EngineMain.
#pragma once

void GameConfigure();  // only calls the engine's configuration setters
bool GameInit();       // loads the game's data; false fails the start-up
void GameFrame();      // one whole frame, presented at its end
// The player left the window: a game in play pauses, and when the window
// was hidden (minimised, the page put away) it is also kept, as the program
// may end without another word.
void GameAway(bool hidden);
// The program ends, however it was asked to: a game in play is kept.
void GameClose();

#include <cstdint>

// A game to go straight into, skipping the title: board 0 to 29 and tile set
// choice 0 to 3 (-1: the title's default). The program sets it before the
// engine starts; GameInit reads it.
struct GameStartOption {
  int16_t board = -1;  // -1: start at the title
  int16_t tileSet = -1;
};

extern GameStartOption gameStartOption;
