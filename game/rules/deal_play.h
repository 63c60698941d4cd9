// Random play-throughs of a deal, the measure of its difficulty, and the small
// random generator the deal tools share. The generator is integer-only so a
// seed gives the same numbers on every machine.
#pragma once

#include <cstdint>
#include <vector>

#include "game/rules/deal_solver.h"

struct DealRandom {
  uint64_t state = 0;
};

uint64_t NextRandom(DealRandom& random);                 // splitmix64
uint32_t RandomBelow(DealRandom& random, uint32_t count);  // 0 to count - 1; 0 when count is 0

struct PlayThrough {
  bool cleared = false;
  uint16_t moves = 0;            // pairs removed
  uint16_t movesWithChoice = 0;  // of them, taken while more than one matching pair was open
};

// Plays the deal (500 cells in file order) to its end, choosing at random
// among the open matching pairs: pairs of free tiles with one face. With
// order given, the pairs removed are appended to it.
PlayThrough RandomPlayThrough(const uint8_t* cells, DealRandom& random, std::vector<DealPair>* order = nullptr);

// How a player picks among the open matching pairs. Uniform: any of them,
// all alike. Freeing-first: the pair whose removal frees the most tiles
// (tiles free afterwards that were not free before, the ones uncovered
// beneath the pair included), ties by the higher summed layer, remaining
// ties at random. Top-layer-first: the highest summed layer, ties at random.
// Careful: a player who sees the plain traps, by four rules in turn, each
// deciding among the pairs the rules before it left level: never leave a
// face's last two tiles in one stack; clear a face whose tiles left are all
// free; avoid a pair that leaves no open pair; free the most tiles, then the
// higher summed layer, as freeing-first; remaining ties at random.
enum PlayPolicy : uint8_t {
  PolicyUniform = 0,
  PolicyFreeingFirst = 1,
  PolicyTopLayerFirst = 2,
  PolicyCareful = 3,
};
constexpr int PolicyCount = 4;
extern const char* const PolicyNames[PolicyCount];  // "uniform", "freeing-first", "top-layer-first", "careful"

// Plays the deal to its end under the policy; the uniform policy is
// RandomPlayThrough, number for number. With order given, the pairs removed
// are appended to it.
PlayThrough PolicyPlayThrough(const uint8_t* cells, PlayPolicy policy, DealRandom& random,
                              std::vector<DealPair>* order = nullptr);

// A removal order that leaves tiles on the board and no open pair, found by
// random play-throughs from a fixed seed; empty when none of tries gets stuck.
std::vector<DealPair> StuckOrder(const uint8_t* cells, uint32_t tries = 1000);

// A deal's difficulty figure: of `plays` play-throughs under each policy,
// how many got stuck, and of the uniform ones' moves how many had a choice.
// The seeds are fixed by the board and deal numbers and the seed given, so
// the figure is the same wherever it is computed; seed 0 is the check's own.
struct Difficulty {
  uint32_t plays = 0;                 // under each policy
  uint32_t stuck[PolicyCount] = {};   // by policy
  uint32_t moves = 0;
  uint32_t movesWithChoice = 0;
};

Difficulty DealDifficulty(const uint8_t* cells, uint32_t board, uint32_t deal, uint32_t plays, uint64_t seed = 0);

// Adds one figure into a total (a board's, from its deals).
void AddDifficulty(Difficulty& total, const Difficulty& figure);
