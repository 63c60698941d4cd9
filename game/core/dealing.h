// The deal of a game: the tile set's pictures, one of the board's fifty deals
// that it has not played in its last twenty games, and the deal's abstract
// faces given pictures of the set at random. The board and the group the
// chooser picked and the boards' deal histories are written here alone; the
// play controller starts the game on the grid dealt here.
#pragma once

#include <cstdint>

#include "game/core/tile_sets.h"
#include "game/rules/free_tiles.h"
#include "game/rules/game_data.h"
#include "game/rules/kept_game.h"

constexpr uint16_t FaceMapUnset = 999;  // an entry not drawn yet

struct DealingState {
  // Deal value v (1 to 53) becomes face faceMap[v] in the grid; entry 0 is
  // drawn too but never used.
  uint16_t faceMap[FacesForADeal] = {};
  int16_t dealPlayed = -1;  // the deal of the game in progress (or the last), -1 before any
  int16_t tileSetLoaded = -1;  // the set its pictures come from, 0 to 2; -1 before any game
  // The deal's own cells, as it was dealt (a continued game's from the run
  // that dealt it, whatever the game data file holds now).
  Deal dealtCells = {};
};

extern DealingState dealingState;

// As at program start: no game dealt yet. (The deal histories are the game
// state's, emptied by ResetDealHistory.)
void ResetDealing();

// The board the next game is dealt on, 0 to 29 (the chooser's pick).
void ChooseBoard(uint16_t board);
// The difficulty group 1 to 3 the chooser shows; it also picks the wood the
// game is played on.
void ChooseBoardGroup(uint16_t group);
// The deal of a new game on gameState.currentBoard with
// tileSetState.tilesetChoice: the set loaded, deals laid until one holds no
// rejection mark, and its faces given pictures. The grid the game starts
// from.
TileGrid DealGame();
// A fresh deal laid into an empty grid; the keys pressed before are dropped.
TileGrid NewDeal();
// Chooses a deal the board has not used in its last twenty picks, records it
// and copies it into the grid.
void PickDeal(TileGrid& grid);
// The deal of the game in progress, to keep: its board and group, its number,
// the set its pictures come from, its own cells and the faces they show.
void KeepDeal(KeptGame& kept);
// A kept game's deal as the deal of the game: the board and group it was
// played on, its set's pictures loaded and its faces given them again. False
// when the set no longer loads with the faces the game shows (a player's own
// "Vemra Special!" sheet changed meanwhile); the board and the deal are then
// left as they were, and the tile pictures are the set's.
bool ContinueDeal(const KeptGame& kept);
// Empties every board's history; once, at start-up.
void ResetDealHistory();
// The face count a game draws its faces from for the set that was loaded.
uint16_t FaceCountOfSet(uint16_t set);
