// The title screen, the game's home: the tile wall under the banner, the
// information panel in the middle, and three choices near the bottom:
// "Start Game" (to the board chooser), the tile set of the next games, and
// "Exit Game". While a game kept from an earlier run waits, "Continue Game"
// stands above them and goes on with it, paused.
#pragma once

#include <cstdint>

// The choices' touch regions, set again in every title frame.
enum : int32_t {
  TitleStartRegion = 1,
  TitleTileSetRegion = 2,
  TitleExitRegion = 3,
  TitleContinueRegion = 4,
};

// The choices' texts, centred with a drop shadow; the middle one names the
// tile set through the format.
inline constexpr const char* StartGameText = "Start Game";
inline constexpr const char* TileSetLineFormat = "Tileset: %s";
inline constexpr const char* ExitGameText = "Exit Game";
inline constexpr const char* ContinueGameText = "Continue Game";

// Whether a choice is drawn solid: the one under the stylus, or every one
// where the pointer cannot hover (a touch), which would otherwise leave them
// all faint. The board chooser's buttons go by the same rule.
bool ChoiceDrawnSolid(int32_t region, int32_t underStylus);
// "Exit Game": the goodbye heard out, the score file written and the
// program asked to close. Ctrl+Q does the same from any screen.
void ExitGame();

// Draws the screen, sets its regions and runs the information panel.
void TitleFrame();
// Handles at most one tap: every accepted tap clicks, and a tap on a choice
// acts on it. "Exit Game" writes the score file, hears its sound out and
// asks the engine to close.
void TitleHandleTap();
