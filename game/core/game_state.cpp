/*
 * Holds the one game state and its flags; resets assign defaults.
 */
#include "game/core/game_state.h"

GameState gameState;
PlayFlags playFlags;

void ResetGameState() { gameState = GameState(); }

void ResetPlayFlags() { playFlags = PlayFlags(); }
