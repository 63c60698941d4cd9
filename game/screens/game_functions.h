// The three functions the game hands to the engine: the program puts them in
// a GameFunctions (engine/host/host.h) and passes it to EngineMain.
#pragma once

void GameConfigure();  // only calls the engine's configuration setters
bool GameInit();       // loads the game's data; false fails the start-up
void GameFrame();      // one whole frame, presented at its end
