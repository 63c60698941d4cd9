// The four screens that end a game: a cleared board with its totals, time
// run out, no move left, and a game given up. Each shows its lines over the
// tile wall and the banner until a tap, which leads back to the title, or,
// after a cleared board that makes a best-result list, to the name entry.
// "Play Again" (or Ctrl+N) goes straight on to the same board's next deal,
// through the name entry where the result makes a list. The ended game's
// values stay in the game state.
#pragma once

#include <cstdint>

// The screens' fixed lines, each centred with a drop shadow at its y below
// the banner's height.
struct ResultLine {
  int16_t below;
  const char* text;
};

inline constexpr ResultLine NoMovesLines[] = {
    {20, "Game Over - No Moves Available!"},   {55, "HINT: On Boards When Only A Few"},
    {70, "Moves Are Available, Try Looking"},  {85, "Under The Tile By Highlighting It,"},
    {100, "To Make Sure The Other Tile Left"}, {115, "Behind Isn't Double-Stacked, Making"},
    {130, "The Board Impossible To Finish!"},
};
inline constexpr ResultLine OutOfTimeLines[] = {
    {35, "Game Over - You're Out Of Time!"},
    {70, "I'm Afraid You Will Have"},
    {85, "To Be Quicker Than That To"},
    {100, "Get Into The High-Score Table!"},
};
inline constexpr ResultLine GameAbortedLines[] = {
    {35, "Game Over - Game Aborted"},
    {60, "Don't Go Yet! There Are So Many"},
    {75, "Boards Left To Play From!"},
    {100, "See You Again Soon!"},
};
// A cleared board's lines above its totals, and the one under them.
inline constexpr ResultLine BoardCompletedLines[] = {
    {25, "Congratulations - Board Completed!"},
    {65, "Game Totals"},
};
inline constexpr const char* TimeEligibleText = "Eligible For Time Score Entry";
inline constexpr const char* TimeNotEligibleText = "Not Eligible For Time Score Entry";
// At the bottom of all four, and the choice above it.
inline constexpr const char* ContinueText = "Click Screen To Continue";
inline constexpr const char* PlayAgainText = "Play Again";
constexpr int32_t PlayAgainRegion = 1;
constexpr uint16_t PlayAgainY = 278;
constexpr uint16_t PlayAgainHeight = 13;

// The frame of the four result states, each its own screen.
void ResultFrame();
// What the four share: the wall, the banner, "Play Again" and "Click Screen
// To Continue".
void DrawResultFrame();
// A tap anywhere but on the speaker icon clicks, prepares the next game and
// goes to the title; on "Play Again" it goes to play the board's next deal.
void ResultTap();
