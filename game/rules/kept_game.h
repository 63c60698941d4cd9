// A game kept when the program ended in the middle of it, so that the next
// start can go on with it: the deal's own cells and the pictures its faces
// were given, the pairs taken and put back in order, the score and every
// clock, the selection, the hint, Help, the flash, the dead-end check's
// findings and the random generator, as they stood when the game stopped.
//
// Its file "data/keptgame.dat" lies beside the score file and is sealed as
// that one is; it is written whole in place of the old one (ReplaceFile).
// Every number is big-endian. Times are kept as ages, the milliseconds
// between each and the moment the game stopped, so the clocks of another run
// take them up as they were.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/platform_services.h"
#include "engine/core/random.h"
#include "game/rules/deal_solver.h"
#include "game/rules/game_data.h"
#include "game/rules/play_position.h"

constexpr const char* KeptGameFileName = "data/keptgame.dat";
// The first bytes of the file, with a 0 after them; a file of another
// version of the game starts otherwise.
constexpr const char* KeptGameMagic = "VEMRA-KEPT-1";
// A deal gives its 53 faces pictures through 54 entries (entry 0 unused).
constexpr uint16_t KeptFaceMapSize = 54;
constexpr uint16_t KeptVerdictCount = RemovedPairCapacity + 1;

// The score and its clocks.
struct KeptScore {
  int16_t score = 0;
  int16_t pendingPoints = 0;
  uint8_t slowCounting = 0;
  uint8_t clockRunning = 0;
  uint8_t timeEntryEligible = 0;
  uint16_t tockVolume = 0;
  uint32_t elapsedMs = 0;  // play time counted up to the last pause
  uint32_t lastMatchAge = 0;
  uint32_t lastTockAge = 0;
  uint32_t lastScoreStepAge = 0;
  uint32_t segmentStartAge = 0;
};

// The play controller's part: the selection, the hint, Help, the flash, the
// pause and the menu bar's flags.
struct KeptPlay {
  TilePlace sel1, sel2;
  uint8_t sel1Set = 0, sel2Set = 0;
  uint8_t hintShowing = 0;
  uint16_t helpsUsed = 0;
  uint8_t helpAvailable = 0, helpNagging = 0;
  uint8_t flashMode = 0;
  int16_t flashLevel = 0;
  uint16_t hudOpaque = 0;
  uint32_t blinkStartAge = 0;
  uint32_t hintStartAge = 0;
  uint32_t hintEndAge = 0;
  uint32_t helpTimerStartAge = 0;
  uint32_t lastActionAge = 0;
  uint32_t flashStepAge = 0;
  uint8_t paused = 0;          // the game was on the pause screen
  uint32_t pauseStartAge = 0;  // paused: when the pause began
  uint8_t nothingLeftPlayed = 0, helpSoundPlayed = 0, selectionBlink = 0;
  uint8_t barHelpEnabled = 0, barPauseEnabled = 0, barQuitEnabled = 0;
  uint8_t savedBarHelpEnabled = 0, savedBarPauseEnabled = 0, savedBarQuitEnabled = 0;
  uint8_t barVisible = 0;
  uint8_t helpFlashPhase = 0;  // frames into the nagging "Help"'s cycle of colours
};

// What the dead-end check had found, by pairs removed, and where its plan
// and its walk forward stood.
struct KeptDeadEnd {
  uint8_t verdict[KeptVerdictCount] = {};
  int16_t deadEnd = -1;
  uint8_t settled = 0;
  uint32_t searches = 0;
  int32_t planFor = -1;
  std::vector<DealPair> plan;
  int32_t walkFor = -1;
  uint16_t walkSteps = 0;
  std::vector<DealPair> walkPairs;
};

struct KeptGame {
  uint16_t board = 0;  // 0 to 29
  uint16_t group = 1;  // the chooser's page 1 to 3, which picks the wood
  uint16_t deal = 0;   // its number among the board's deals, as the state reports it
  uint8_t tileSet = 0; // the set its pictures come from, 0 to 2
  Deal cells = {};     // the deal's own cells, 0 or a deal face 1 to 53
  uint16_t faceMap[KeptFaceMapSize] = {};  // deal face v shows tile face faceMap[v]
  PairHistory history;  // the pairs taken, and those put back for a Redo
  RandomGenerator random;
  KeptScore score;
  KeptPlay play;
  KeptDeadEnd deadEnd;
};

// Why a kept game cannot be taken up.
enum class KeptGameFault : uint8_t {
  None,
  Missing,       // there is none
  Unreadable,    // something else stands in its place (a folder, a pipe), or it cannot be opened
  TooLarge,      // larger than any kept game can be
  OtherVersion,  // kept by another version of the game
  Damaged,       // its seal or one of its values is wrong
};

// The reason in the words of a line about the file: "it is damaged".
const char* KeptGameFaultText(KeptGameFault fault);

// Writes the game as a sealed file in place of the old one; false, and the
// old file left as it was, when that fails.
bool WriteKeptGame(const char* dataPath, const KeptGame& game);
// Reads a kept game and checks it whole: its seal, its version, every value
// within its range, and its pairs and its dead-end walk replayed on its deal.
// With a fault, game is left in an unspecified state; when the file cannot
// be opened (Unreadable), *problem, where it is given, says why.
KeptGameFault ReadKeptGame(const char* dataPath, KeptGame& game, FileProblem* problem = nullptr);

// The board the kept game stands at: its deal laid with its faces, and its
// pairs taken (those put back are kept for a Redo). False when they do not
// replay, or no tile would be left.
bool KeptPosition(const KeptGame& game, PlayPosition& position);
// Where the dead-end check's walk had got to: the position after walkFor of
// the game's pairs, then the walk's own pairs. False when there is no walk
// (walkFor -1) or it does not replay.
bool KeptWalk(const KeptGame& game, PlayPosition& walk);
