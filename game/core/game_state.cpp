#include "game/core/game_state.h"

GameState gameState;
PlayFlags playFlags;
GameResult gameResult;
