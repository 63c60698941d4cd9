// The kept game the title offers: the one found in the kept game's file
// (game/rules/kept_game.h) at start-up, until the player continues it, or it
// is dropped because another game starts or a game ends. A kept game that
// cannot be read is dropped at once, with a line that says why.
#pragma once

#include <cstdint>

#include "game/rules/kept_game.h"

struct KeptGameOffer {
  uint8_t waiting = 0;  // the title offers "Continue Game"
  KeptGame game;        // what it continues
};

extern KeptGameOffer keptGameOffer;

// As at program start: nothing offered.
void ResetKeptGameOffer();

// Reads the kept game's file: a game that can be continued is offered; one
// that cannot is dropped, and a line tells why. No file, no offer.
void LookForKeptGame();
// Keeps a game in its file, where files outlast the run (a browser tab that
// may not write its storage keeps none); a save that fails says so, as any
// does.
void StoreKeptGame(const KeptGame& game);
// The offer is taken up: nothing is offered any more, and the file stays
// until the game ends or is kept again.
void TakeKeptGame();
// No game is kept any more: nothing is offered, and the file goes.
void DropKeptGame();
