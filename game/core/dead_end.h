// The dead-end warning: after every pair removed or taken back, the deal
// solver is asked whether the tiles left can still all be cleared, and when
// they cannot, how many pairs Undo must take back to reach a position it
// proves clearable. Each answer comes from a search of a fixed number of
// positions, one search a frame, so no frame is made late; a search that
// runs past its bound says nothing, and a dead end is claimed only where the
// solver refuted the position.
//
// What is known is kept for every position of the game's history: a position
// is the board after that many of its pairs were removed. A position that
// leads to a clearable one is clearable, and every position that follows a
// dead end is one, so a verdict also speaks for the positions before or
// after it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/game_state.h"
#include "game/rules/deal_solver.h"
#include "game/rules/free_tiles.h"
#include "game/rules/kept_game.h"

// Most positions need no search: the order that clears the position before
// is mended for the pair the player took instead (the pair dropped, or the
// two partners of its tiles paired with each other) and replayed, and an
// order that replays proves the position.
//
// A position the bounded search leaves unknown is walked forward instead, a
// pair a frame along the move that frees the most tiles, with a search from
// each position reached: the first that clears gives an order for the
// position itself. The walk stops at a dead end or after DeadEndWalkLength
// pairs.
//
// Positions one search may expand. One search runs in a frame that copied
// the board; its worst case, with the heaviest such frame, stays under the
// frame's instruction budget (bench/dead_end_counts.sh measures it).
constexpr uint64_t DeadEndSearchBound = 20;
constexpr uint16_t DeadEndWalkLength = 60;

enum : uint8_t {
  VerdictNotAsked = 0,
  VerdictClearable = 1,
  VerdictDeadEnd = 2,
  VerdictUnknown = 3,  // the search ran past its bound
};

// The solver's answer for a board: clearable, a dead end, or unknown. When
// clearable and order is given, the order that clears it.
uint8_t ProveClearable(const TileGrid& grid, uint64_t bound, std::vector<DealPair>* order = nullptr);

struct DeadEndState {
  // By pairs removed: the verdict on the position after that many.
  uint8_t verdict[RemovedPairCapacity + 1] = {};
  // -1 while the board is not known to be a dead end; else the pairs Undo
  // must take back: the fewest to a position proved clearable once the
  // search has found it, and back to the deal's start until then or when no
  // earlier position is proved.
  int16_t deadEnd = -1;
  uint8_t settled = 0;     // deadEnd is the fewest pairs back to a proved position
  uint32_t searches = 0;   // searches run in this game, for tests and measures
  // An order that clears the position after planFor pairs (-1: none), in the
  // deal's coordinates (the grid's less one).
  std::vector<DealPair> plan;
  int32_t planFor = -1;
  // The walk forward from the position after walkFor pairs (-1: none): where
  // it has got to, the pairs taken on the way, and its length so far.
  PlayPosition walk;
  std::vector<DealPair> walkPairs;
  int32_t walkFor = -1;
  uint16_t walkSteps = 0;
};

extern DeadEndState deadEndState;

// A new game: nothing is known.
void ResetDeadEndCheck();
// A pair was removed: the position after it is not yet asked about. Undo
// needs no call; the positions before keep their verdicts.
void NotePairRemoved();
// What the check has found, to keep with the game.
KeptDeadEnd KeepDeadEndCheck();
// A kept game's findings as the check's, its walk at the position walk
// (KeptWalk), for the game's position as it is now.
void ContinueDeadEndCheck(const KeptDeadEnd& kept, const PlayPosition& walk);
// The frame's share of the work: at most one search, then deadEnd brought up
// to date from what is known. Called by the play frame before the board's
// notices are drawn; a frame that drew the board whole (heavy enough) allows
// no search, and the work goes on in the next frame.
void StepDeadEndCheck(bool searchAllowed = true);
