// The reset between games, run when a finished game returns to the title and
// once at start-up.
#pragma once

// Reloads the score lists from the score file, makes the next play frame
// start a new game, lets the next cleared board compute its totals, stops the
// tile flash and empties the stylus and key queues.
void PrepareNextGame();
