// What follows a game until the result screens exist: one screen for all
// four ends that names the end and waits for a tap, then goes to the title.
// The ended game's values stay in the game state.
#pragma once

void InterimResultFrame();
