// The three functions the game supplies under fixed names; the engine calls
// them directly.
#pragma once

void GameConfigure();  // only calls the engine's configuration setters
bool GameInit();       // loads the game's data; false fails the start-up
void GameFrame();      // one whole frame, presented at its end
