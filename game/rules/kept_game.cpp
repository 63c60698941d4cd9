/*
 * Saves a game in progress to a sealed file and takes it up again only when everything in it holds
 * together. Writing lays the fields one after another into a memory image, seals it and replaces
 * the file. Reading checks size, seal and opening bytes, then fetches the same fields in the same
 * order through a Reader that remembers the first fault. The pairs are then replayed on the deal,
 * so a file with plausible numbers but impossible moves is refused too. Writer, reader and the
 * size constants have to change together.
 */
#include "game/rules/kept_game.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/core/memory.h"
#include "engine/storage/file_image.h"
#include "engine/storage/seal.h"
#include "engine/storage/streams.h"

namespace {

// Twelve characters and the closing 0; the reader compares all 13, so a longer text that merely
// starts the same does not match.
constexpr uint32_t MagicBytes = 13;  // KeptGameMagic and its 0
static_assert(sizeof("VEMRA-KEPT-1") == MagicBytes);
constexpr uint32_t PlaceBytes = 3;
constexpr uint32_t PairBytes = 2 * PlaceBytes;
// These sums follow the fields as WriteKeptGame puts them. A field added there without its bytes
// here leaves the largest game short of room, and the reader would take it for too large.
constexpr uint32_t RandomBytes = 4 * RandomLagCount + 4 * 3 + 2;
constexpr uint32_t ScoreBytes = 2 + 2 + 1 + 1 + 1 + 2 + 4 * 5;
constexpr uint32_t PlayBytes = 2 * PlaceBytes + 3 + 2 + 2 + 1 + 2 + 2 + 4 * 6 + 1 + 4 + 10 + 1;
// The largest file the game writes: every list at its longest, and the seal.
constexpr uint32_t KeptGameLargest = MagicBytes + 2 + 2 + 2 + 1 + BoardLayers * BoardRows * BoardColumns +
                                     2 * KeptFaceMapSize + 4 + PairBytes * RemovedPairCapacity + RandomBytes +
                                     ScoreBytes + PlayBytes + KeptVerdictCount + 2 + 1 + 4 + 4 + 2 +
                                     PairBytes * RemovedPairCapacity + 4 + 2 + 2 + PairBytes * RemovedPairCapacity +
                                     SealTrailerSize;

// The generator's two constants: a kept generator holds exactly these.
constexpr float RandomDecrement = 7654321.0f / 16777216.0f;
// Both numerators are below 2^24 and the divisor is 2^24, so the quotients are exact floats and
// ReadRandom can compare them with ==.
constexpr float RandomModulus = 16777213.0f / 16777216.0f;

// Grid coordinates reach at most 11 with the border, so one byte for each is enough.
void PutPlace(FileImage& image, const TilePlace& place) {
  ImagePutU8(image, place.x);
  ImagePutU8(image, place.y);
  ImagePutU8(image, place.layer);
}

// The count goes first in two bytes, then six bytes a pair. These are deal coordinates counted
// from 0, unlike the grid coordinates PutPlace writes, and Reader::DealPairs checks them against
// the smaller deal ranges.
void PutDealPairs(FileImage& image, const std::vector<DealPair>& pairs) {
  ImagePutU16(image, static_cast<uint32_t>(pairs.size()));
  for (const DealPair& pair : pairs)
    for (const DealTile& tile : {pair.first, pair.second}) {
      ImagePutU8(image, tile.x);
      ImagePutU8(image, tile.y);
      ImagePutU8(image, tile.layer);
    }
}

// A float as its 32 bits, exactly, and back.
uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  // Copying the bytes keeps every bit of the value and avoids reading a float through an integer
  // pointer, which the language does not allow.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float BitsFloat(uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void PutFloat(FileImage& image, float value) { ImagePutU32(image, FloatBits(value)); }

// Reads the bytes of a file in memory in order; a read past the end, or a
// value out of its range, marks the reading bad and gives 0.
struct Reader {
  const uint8_t* bytes;
  uint32_t size;
  // Never passes size, because Take moves it only after checking the room left.
  uint32_t at = 0;
  // Once set it stays set and every later read gives 0, so callers can read a whole group of
  // fields and look at it once at the end.
  bool bad = false;

  uint32_t U8() { return Take(1) ? bytes[at - 1] : 0; }
  // Take has already moved on, so the value lies just behind at, high byte first: bytes 1 and 44
  // give 300.
  uint32_t U16() { return Take(2) ? (uint32_t{bytes[at - 2]} << 8) | bytes[at - 1] : 0; }
  uint32_t U32() {
    if (!Take(4)) return 0;
    const uint8_t* p = bytes + at - 4;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  }
  // Undoes the writer's cast to unsigned: -1 is stored as 0xFFFF and comes back as -1.
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // A value from 0 to most.
  uint32_t U8Upto(uint32_t most) { return Check(U8(), most); }
  uint32_t U16Upto(uint32_t most) { return Check(U16(), most); }
  uint8_t Flag() { return static_cast<uint8_t>(U8Upto(1)); }
  float Float() { return BitsFloat(U32()); }
  // The border counts as in range, so the 0, 0, 0 of a selection never made passes.
  TilePlace Place() {
    TilePlace place;
    place.x = static_cast<uint16_t>(U8Upto(GridColumns - 1));
    place.y = static_cast<uint16_t>(U8Upto(GridRows - 1));
    place.layer = static_cast<uint16_t>(U8Upto(GridLayers - 1));
    return place;
  }
  void DealPairs(std::vector<DealPair>& pairs) {
    // A count above the capacity becomes 0 and marks the reading bad, so a wrong count cannot make
    // the list grow.
    const uint32_t count = U16Upto(RemovedPairCapacity);
    pairs.clear();
    for (uint32_t i = 0; i < count && !bad; ++i) {
      DealPair pair;
      for (DealTile* tile : {&pair.first, &pair.second}) {
        tile->x = static_cast<uint8_t>(U8Upto(BoardColumns - 1));
        tile->y = static_cast<uint8_t>(U8Upto(BoardRows - 1));
        tile->layer = static_cast<uint8_t>(U8Upto(BoardLayers - 1));
      }
      pairs.push_back(pair);
    }
  }

 private:
  bool Take(uint32_t count) {
    // Comparing with the bytes left cannot wrap round, as at + count could. With size 10 and at 8,
    // two bytes are granted; four are refused and at stays 8.
    if (bad || count > size - at) {
      bad = true;
      return false;
    }
    at += count;
    return true;
  }
  uint32_t Check(uint32_t value, uint32_t most) {
    if (value > most) bad = true;
    return value > most ? 0 : value;
  }
};

// A value the generator can hold: a multiple of 2^-24 in [0, 1).
bool GeneratorValue(float value) {
  // Written as a negation so that a NaN, for which both comparisons are false, is refused as well.
  if (!(value >= 0.0f && value < 1.0f)) return false;
  // Multiplying by 2^24 is exact, so a valid value becomes a whole number: 0.5 gives 8388608,
  // while 2^-25 gives 0.5 and fails.
  const float scaled = value * 16777216.0f;
  return scaled == std::floor(scaled);
}

// Reports wrong values through its result and not through in.bad, so the caller has to look at
// both.
bool ReadRandom(Reader& in, RandomGenerator& random) {
  bool values = true;
  // The check stands before && values so that every float is read even after one has failed; the
  // other way round the reading would fall out of step.
  for (float& u : random.u) values = GeneratorValue(u = in.Float()) && values;
  random.c = in.Float();
  random.cd = in.Float();
  random.cm = in.Float();
  random.i97 = static_cast<int32_t>(in.U8Upto(RandomLagCount - 1));
  random.j97 = static_cast<int32_t>(in.U8Upto(RandomLagCount - 1));
  return values && GeneratorValue(random.c) && random.cd == RandomDecrement && random.cm == RandomModulus;
}

// The order is that of WriteKeptGame. Only the flags have a range to check here; points, volume
// and times may hold anything that fits their width.
void ReadScore(Reader& in, KeptScore& s) {
  s.score = in.I16();
  s.pendingPoints = in.I16();
  s.slowCounting = in.Flag();
  s.clockRunning = in.Flag();
  s.timeEntryEligible = in.Flag();
  s.tockVolume = static_cast<uint16_t>(in.U16());
  s.elapsedMs = in.U32();
  s.lastMatchAge = in.U32();
  s.lastTockAge = in.U32();
  s.lastScoreStepAge = in.U32();
  s.segmentStartAge = in.U32();
}

void ReadPlay(Reader& in, KeptPlay& p) {
  p.sel1 = in.Place();
  p.sel2 = in.Place();
  p.sel1Set = in.Flag();
  p.sel2Set = in.Flag();
  p.hintShowing = in.Flag();
  p.helpsUsed = static_cast<uint16_t>(in.U16());
  p.helpAvailable = in.Flag();
  p.helpNagging = in.Flag();
  p.flashMode = static_cast<uint8_t>(in.U8Upto(2));
  p.flashLevel = in.I16();
  p.hudOpaque = static_cast<uint16_t>(in.U16Upto(1));
  p.blinkStartAge = in.U32();
  p.hintStartAge = in.U32();
  p.hintEndAge = in.U32();
  p.helpTimerStartAge = in.U32();
  p.lastActionAge = in.U32();
  p.flashStepAge = in.U32();
  p.paused = in.Flag();
  p.pauseStartAge = in.U32();
  // The ten flags have no names in the file, only their order, which must stay the same as in the
  // writer's list.
  for (uint8_t* flag : {&p.nothingLeftPlayed, &p.helpSoundPlayed, &p.selectionBlink, &p.barHelpEnabled,
                        &p.barPauseEnabled, &p.barQuitEnabled, &p.savedBarHelpEnabled, &p.savedBarPauseEnabled,
                        &p.savedBarQuitEnabled, &p.barVisible})
    *flag = in.Flag();
  p.helpFlashPhase = static_cast<uint8_t>(in.U8());
  // The flash's level runs from 0 to its top, 17.
  if (p.flashLevel < 0 || p.flashLevel > 17) in.bad = true;
}

// Needs removed, read earlier from the history, as the upper limit for deadEnd. Both are widened
// to int for that comparison, so a deadEnd of -1 stays below it and does not turn into a large
// number.
void ReadDeadEnd(Reader& in, KeptDeadEnd& d, uint16_t removed) {
  for (uint8_t& v : d.verdict) v = static_cast<uint8_t>(in.U8Upto(3));
  d.deadEnd = in.I16();
  d.settled = in.Flag();
  d.searches = in.U32();
  d.planFor = in.I32();
  in.DealPairs(d.plan);
  d.walkFor = in.I32();
  d.walkSteps = static_cast<uint16_t>(in.U16());
  in.DealPairs(d.walkPairs);
  // A warning never reaches past the deal's start, and the plan and the
  // walk are for positions the game has had.
  if (d.deadEnd < -1 || d.deadEnd > removed || d.planFor < -1 || d.planFor > RemovedPairCapacity ||
      d.walkFor < -1 || d.walkFor > RemovedPairCapacity)
    in.bad = true;
}

// The dealt board with its pictures: deal cell (x, y, layer) at grid cell
// (x + 1, y + 1, layer + 1).
TileGrid DealtGrid(const KeptGame& game) {
  // A new grid is all zeros, and the loops below leave its border untouched, so the border is
  // empty as the free-tile rule needs.
  TileGrid grid;
  for (int layer = 0; layer < BoardLayers; ++layer)
    for (int y = 0; y < BoardRows; ++y)
      for (int x = 0; x < BoardColumns; ++x) {
        // Indexes faceMap without a check, so every cell must already be below KeptFaceMapSize.
        const uint8_t cell = game.cells.cells[layer][y][x];
        grid.cells[layer + 1][y + 1][x + 1] = static_cast<int16_t>(cell ? game.faceMap[cell] : 0);
      }
  return grid;
}

// Stops at the first pair that cannot be taken and leaves position with the moves made so far, so
// after false the position is of no use.
bool Replay(PlayPosition& position, const RemovedPair* pairs, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i)
    if (ApplyMove(position, pairs[i].first, pairs[i].second) != MoveOutcome::Done) return false;
  return true;
}

}  // namespace

// Any value outside the list also ends at the last return, so the result is never null. The texts
// are literals and are not to be freed.
const char* KeptGameFaultText(KeptGameFault fault) {
  switch (fault) {
    case KeptGameFault::None: return "it can be continued";
    case KeptGameFault::Missing: return "there is none";
    case KeptGameFault::Unreadable: return "it cannot be read";
    case KeptGameFault::TooLarge: return "it is too large";
    case KeptGameFault::OtherVersion: return "it was kept by another version of the game";
    case KeptGameFault::Damaged: break;
  }
  return "it is damaged";
}

// Room for the largest game is taken at once, and without it the function returns before touching
// the old file. ReplaceFile runs only when the sealing succeeded, and the block is freed either
// way.
bool WriteKeptGame(const char* dataPath, const KeptGame& game) {
  uint8_t* block = static_cast<uint8_t*>(AllocBlock(KeptGameLargest, 0));
  if (!block) return false;
  FileImage image{block, KeptGameLargest};
  ImagePutText(image, KeptGameMagic, MagicBytes - 1);
  ImagePutU16(image, game.board);
  ImagePutU16(image, game.group);
  ImagePutU16(image, game.deal);
  ImagePutU8(image, game.tileSet);
  ImagePutBytes(image, game.cells.cells, sizeof game.cells.cells);
  for (uint16_t face : game.faceMap) ImagePutU16(image, face);

  const PairHistory& history = game.history;
  ImagePutU16(image, history.removed);
  ImagePutU16(image, history.recorded);
  // Goes up to recorded, not removed, so pairs put back by Undo are kept for a Redo: with 12
  // recorded and 10 removed, all 12 are written. The second limit keeps to the room counted in
  // KeptGameLargest.
  for (uint16_t i = 0; i < history.recorded && i < RemovedPairCapacity; ++i) {
    PutPlace(image, history.pairs[i].first);
    PutPlace(image, history.pairs[i].second);
  }

  for (float u : game.random.u) PutFloat(image, u);
  PutFloat(image, game.random.c);
  PutFloat(image, game.random.cd);
  PutFloat(image, game.random.cm);
  ImagePutU8(image, static_cast<uint32_t>(game.random.i97));
  ImagePutU8(image, static_cast<uint32_t>(game.random.j97));

  const KeptScore& s = game.score;
  // Negative points go out as their two's complement bits, -5 as 0xFFFB, which I16 turns back.
  ImagePutU16(image, static_cast<uint16_t>(s.score));
  ImagePutU16(image, static_cast<uint16_t>(s.pendingPoints));
  ImagePutU8(image, s.slowCounting);
  ImagePutU8(image, s.clockRunning);
  ImagePutU8(image, s.timeEntryEligible);
  ImagePutU16(image, s.tockVolume);
  for (uint32_t value : {s.elapsedMs, s.lastMatchAge, s.lastTockAge, s.lastScoreStepAge, s.segmentStartAge})
    ImagePutU32(image, value);

  const KeptPlay& p = game.play;
  PutPlace(image, p.sel1);
  PutPlace(image, p.sel2);
  ImagePutU8(image, p.sel1Set);
  ImagePutU8(image, p.sel2Set);
  ImagePutU8(image, p.hintShowing);
  ImagePutU16(image, p.helpsUsed);
  ImagePutU8(image, p.helpAvailable);
  ImagePutU8(image, p.helpNagging);
  ImagePutU8(image, p.flashMode);
  ImagePutU16(image, static_cast<uint16_t>(p.flashLevel));
  ImagePutU16(image, p.hudOpaque);
  for (uint32_t age : {p.blinkStartAge, p.hintStartAge, p.hintEndAge, p.helpTimerStartAge, p.lastActionAge,
                       p.flashStepAge})
    ImagePutU32(image, age);
  ImagePutU8(image, p.paused);
  ImagePutU32(image, p.pauseStartAge);
  for (uint8_t flag : {p.nothingLeftPlayed, p.helpSoundPlayed, p.selectionBlink, p.barHelpEnabled,
                       p.barPauseEnabled, p.barQuitEnabled, p.savedBarHelpEnabled, p.savedBarPauseEnabled,
                       p.savedBarQuitEnabled, p.barVisible})
    ImagePutU8(image, flag);
  ImagePutU8(image, p.helpFlashPhase);

  const KeptDeadEnd& d = game.deadEnd;
  ImagePutBytes(image, d.verdict, sizeof d.verdict);
  ImagePutU16(image, static_cast<uint16_t>(d.deadEnd));
  ImagePutU8(image, d.settled);
  ImagePutU32(image, d.searches);
  // The -1 of a plan not made is stored as 0xFFFFFFFF and read back through I32.
  ImagePutU32(image, static_cast<uint32_t>(d.planFor));
  PutDealPairs(image, d.plan);
  ImagePutU32(image, static_cast<uint32_t>(d.walkFor));
  ImagePutU16(image, d.walkSteps);
  PutDealPairs(image, d.walkPairs);

  // A list too long for the file makes the image overflow, and nothing is
  // written.
  const bool written = SealImage(image) && ReplaceFile(dataPath, image);
  FreeBlock(block);
  return written;
}

// The checks run from cheap to costly, and each relies on the ones before it. Until None is
// returned, game may be half filled.
KeptGameFault ReadKeptGame(const char* dataPath, KeptGame& game, FileProblem* problem) {
  // Read where it is written, as the score file is.
  FileProblem why = FileProblemNone;
  Stream stream = StreamOpen(dataPath, OpenSettings, &why);
  if (problem) *problem = why;
  if (!stream) return why == FileProblemMissing ? KeptGameFault::Missing : KeptGameFault::Unreadable;
  const uint32_t size = StreamSize(stream);
  // Tested before any memory is taken, so a huge file in this place costs nothing.
  if (size > KeptGameLargest) {
    StreamClose(stream);
    return KeptGameFault::TooLarge;
  }
  // A file no longer than the seal gets no block and counts as damaged, which also keeps the
  // subtraction of SealTrailerSize below from wrapping. A failed allocation ends the same way.
  uint8_t* bytes = size > SealTrailerSize ? static_cast<uint8_t*>(AllocBlock(size, 0)) : nullptr;
  const bool whole = bytes && StreamRead(stream, bytes, static_cast<int32_t>(size)) == size;
  StreamClose(stream);
  if (!whole || !VerifySealedBytes(bytes, size)) {
    if (bytes) FreeBlock(bytes);
    return KeptGameFault::Damaged;
  }
  // The reader sees the body without the seal, so reaching in.size means that every byte of the
  // game was used.
  Reader in{bytes, size - SealTrailerSize};
  KeptGameFault fault = KeptGameFault::None;
  // The length is tested first so that memcmp stays inside the body. As the seal has been checked
  // by now, a file that fails both is reported as damaged, not as another version.
  if (size - SealTrailerSize < MagicBytes || std::memcmp(bytes, KeptGameMagic, MagicBytes) != 0) {
    fault = KeptGameFault::OtherVersion;
  } else {
    in.at = MagicBytes;
    // Starts from the defaults, so history places beyond recorded do not keep pairs from an
    // earlier use of game.
    game = KeptGame();
    game.board = static_cast<uint16_t>(in.U16Upto(BoardCount - 1));
    // Lets 0 through, which is no page of the chooser; the test for group >= 1 further down
    // refuses it.
    game.group = static_cast<uint16_t>(in.U16Upto(3));
    game.deal = static_cast<uint16_t>(in.U16Upto(DealsPerBoard - 1));
    game.tileSet = static_cast<uint8_t>(in.U8Upto(2));
    // Limiting each cell to 53 here is what makes it a valid index into faceMap later.
    for (auto& layer : game.cells.cells)
      for (auto& row : layer)
        for (uint8_t& cell : row) cell = static_cast<uint8_t>(in.U8Upto(KeptFaceMapSize - 1));
    // A tile face is 1 to 255; entry 0 is never shown.
    for (uint16_t& face : game.faceMap) face = static_cast<uint16_t>(in.U16Upto(255));
    PairHistory& history = game.history;
    history.removed = static_cast<uint16_t>(in.U16Upto(RemovedPairCapacity));
    history.recorded = static_cast<uint16_t>(in.U16Upto(RemovedPairCapacity));
    for (uint16_t i = 0; i < history.recorded && !in.bad; ++i) {
      history.pairs[i].first = in.Place();
      history.pairs[i].second = in.Place();
    }
    const bool random = ReadRandom(in, game.random);
    ReadScore(in, game.score);
    ReadPlay(in, game.play);
    ReadDeadEnd(in, game.deadEnd, history.removed);
    PlayPosition position, walk;
    // The order matters: the replays run only on values that passed their ranges, and KeptPosition
    // checks the cells before KeptWalk lays the same deal. Bytes left over count as damage. A
    // negative walkFor means there is no walk to replay.
    const bool sound = !in.bad && in.at == in.size && random && game.group >= 1 &&
                       history.removed <= history.recorded && KeptPosition(game, position) &&
                       (game.deadEnd.walkFor < 0 || KeptWalk(game, walk));
    if (!sound) fault = KeptGameFault::Damaged;
  }
  // Everything in game was copied out of the block, so nothing refers to it any more.
  FreeBlock(bytes);
  return fault;
}

// Repeats the limits of the history and the cells because it can be called with a game that did
// not come from ReadKeptGame. On false, position may be partly played.
bool KeptPosition(const KeptGame& game, PlayPosition& position) {
  const PairHistory& history = game.history;
  if (history.removed > history.recorded || history.recorded > RemovedPairCapacity) return false;
  for (const auto& layer : game.cells.cells)
    for (const auto& row : layer)
      for (uint8_t cell : row)
        if (cell >= KeptFaceMapSize || (cell && game.faceMap[cell] == 0)) return false;
  // Every pair recorded is taken again, then those Undo put back go back:
  // the history comes out as it was, its faces read from the board.
  position = PositionOf(DealtGrid(game));
  if (!Replay(position, history.pairs, history.recorded)) return false;
  // With 12 recorded and 10 removed, 12 pairs are taken and 2 put back, which leaves those 2 ready
  // for a Redo.
  UndoMove(position, static_cast<uint16_t>(history.recorded - history.removed));
  // Judged after the Undo, so a history that once cleared the board is still accepted if at least
  // one pair was put back.
  return position.tilesLeft > 0;
}

// Does not check the cells itself, so KeptPosition should have accepted the game first.
bool KeptWalk(const KeptGame& game, PlayPosition& walk) {
  const KeptDeadEnd& d = game.deadEnd;
  // The walk began from a position the game had; since then only Undo has
  // moved, which keeps the pairs it put back in the history.
  if (d.walkFor < 0 || d.walkFor > game.history.recorded) return false;
  walk = PositionOf(DealtGrid(game));
  // Replays up to walkFor even where that is more than removed: with 12 recorded, 10 removed and
  // walkFor 12, the walk starts from the position before the two Undos.
  if (!Replay(walk, game.history.pairs, static_cast<uint16_t>(d.walkFor))) return false;
  // The walk's pairs are in deal coordinates, and ApplyMove takes grid places, hence the
  // conversion of both tiles.
  for (const DealPair& pair : d.walkPairs)
    if (ApplyMove(walk, GridPlaceOf(pair.first), GridPlaceOf(pair.second)) != MoveOutcome::Done) return false;
  return true;
}
