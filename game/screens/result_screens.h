// The four screens that end a game: a cleared board with its totals, time
// run out, no move left, and a game given up. Each shows its lines over the
// tile wall and the banner until a tap, which leads back to the title, or,
// after a cleared board that makes a best-result list, to the name entry.
// The ended game's values stay in the game state.
#pragma once

// The frame of the four result states, each its own screen.
void ResultFrame();
// What the four share: the wall, the banner and "Click Screen To Continue".
void DrawResultFrame();
// A tap anywhere but on the speaker icon clicks, prepares the next game and
// goes to the title.
void ResultTap();
