// The start-up's loading screen: the game data file is read behind it.
#pragma once

// Shows "Please Wait" / "Loading Game Data", then reads "data/data.bin" into
// dealStore (ReadGameData). A damaged or missing file asks the program to
// close (the request takes effect on a later pass of the engine's loop) and
// notes the run as failed, naming the file and what failed.
void LoadGameData();
