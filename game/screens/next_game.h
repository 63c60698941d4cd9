// The reset between games, run when a finished game returns to the title and
// once at start-up.
#pragma once

// Sends the title's information panel back to its first page, reloads the
// score lists from the score file, makes the next play frame start a new
// game, lets the next cleared board compute its totals, closes the chooser's
// detail view, stops the tile flash and empties the stylus and key queues.
void PrepareNextGame();
