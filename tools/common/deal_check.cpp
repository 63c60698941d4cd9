/*
 * Judges deals in two stages: cheap checks of the cells against the board's shape and face counts,
 * then a search whose removal order is replayed. Each deal gives its own small report, and a
 * board's report is folded together from those in deal order after its byte sum is compared. The
 * single-board and whole-body entry points share both steps, so they differ only in how the deals
 * are scheduled.
 */
#include "tools/common/deal_check.h"

#include "game/rules/boards.h"
#include "game/rules/free_tiles.h"
#include "game/rules/game_data.h"
#include "game/rules/deal_solver.h"
#include "tools/common/parallel.h"

namespace {

// Enough for any deal the generator makes, with room to spare; a deal that
// needs more is reported as not proved.
constexpr uint64_t SolverPositionLimit = 20000000;

}  // namespace

// Stops at the first fault, scanning by row, column and then layer from the bottom. The cells are
// read without a length check, so the caller must supply a whole deal.
std::string DealProblem(uint32_t board, const uint8_t* cells) {
  // One counter for each value a byte can have; slot 0 stays unused because 0 means an empty cell.
  uint32_t faceTiles[256] = {};
  uint32_t tiles = 0;
  for (int y = 0; y < BoardRows; ++y)
    for (int x = 0; x < BoardColumns; ++x) {
      int shape = ShapeHeight(board, x, y);
      for (int layer = 0; layer < BoardLayers; ++layer) {
        uint8_t cell = cells[DealCellIndex(StackIndex(x, y), layer)];
        std::string where = "cell (" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(layer) + ")";
        // Tested before the face range so that the mark gets its own message.
        if (cell == DealRejectMark) return where + " holds the rejection mark";
        if (cell > FaceCountInDeals) return where + " holds " + std::to_string(cell) + ", not a face";
        if (layer < shape && cell == 0) return where + " is empty inside the board's stack of " + std::to_string(shape);
        if (layer >= shape && cell != 0) return where + " holds a tile above the board's stack of " + std::to_string(shape);
        if (cell != 0) {
          ++faceTiles[cell];
          ++tiles;
        }
      }
    }
  uint32_t expected = 0;
  for (int y = 0; y < BoardRows; ++y)
    for (int x = 0; x < BoardColumns; ++x) expected += ShapeHeight(board, x, y);
  if (tiles != expected) return std::to_string(tiles) + " tiles, the board has " + std::to_string(expected);
  uint32_t used = 0, fewest = 0, most = 0;
  for (uint32_t face = 1; face <= FaceCountInDeals; ++face) {
    uint32_t n = faceTiles[face];
    if (n % 2 != 0) return "face " + std::to_string(face) + " occurs " + std::to_string(n) + " times";
    if (n == 0) continue;
    uint32_t pairs = n / 2;
    if (used == 0 || pairs < fewest) fewest = pairs;
    if (pairs > most) most = pairs;
    ++used;
  }
  uint32_t pairs = tiles / 2;
  // With 53 faces, 40 pairs must show 40 different faces, while 72 pairs must show all 53.
  uint32_t wanted = pairs < FaceCountInDeals ? pairs : FaceCountInDeals;
  if (used != wanted) return std::to_string(used) + " faces used, the board's " + std::to_string(pairs) + " pairs allow " + std::to_string(wanted);
  // 4 pairs against 2 passes, 5 against 2 does not.
  if (most > 2 * fewest)
    return "a face has " + std::to_string(most) + " pairs, another only " + std::to_string(fewest);
  return std::string();
}

namespace {

struct DealReport {
  std::string problem;  // empty when the deal is well formed and proved
  uint64_t positions = 0;
  Difficulty difficulty;
};

// The solver runs only on a well-formed deal, and its claim of success counts only if the order it
// returns replays. Play-throughs come last, so no time goes into a deal that already has a
// problem.
DealReport CheckDeal(uint32_t board, uint32_t deal, const uint8_t* cells, uint32_t playsPerDeal, uint64_t playSeed) {
  DealReport report;
  report.problem = DealProblem(board, cells);
  if (report.problem.empty()) {
    SolveResult solved = SolveDeal(cells, SolverPositionLimit);
    report.positions = solved.positions;
    if (solved.outcome == SolveUnsolvable) report.problem = "cannot be cleared";
    else if (solved.outcome == SolveGaveUp) report.problem = "not proved within the solver's limit";
    else if (!CheckRemovalOrder(cells, solved.order)) report.problem = "the solver's removal order does not replay";
  }
  if (report.problem.empty() && playsPerDeal != 0) report.difficulty = DealDifficulty(cells, board, deal, playsPerDeal, playSeed);
  return report;
}

// The board's report from its sum and its deals' reports, in deal order.
BoardReport BoardFromDeals(uint32_t board, const uint8_t* block, const DealReport* deals) {
  BoardReport report;
  report.board = board;
  // The sum cannot overflow: 25,000 bytes of at most 255 stay below 6.4 million. It is stored low
  // byte first, so 16, 39, 0, 0 reads as 10000. A mismatch is only recorded; the deals are still
  // reported.
  uint32_t sum = 0;
  for (uint32_t i = 0; i < BoardDealBytes; ++i) sum += block[i];
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= uint32_t{block[BoardDealBytes + i]} << (8 * i);
  report.sumHolds = sum == stored;
  if (!report.sumHolds)
    report.problems.push_back("board sum " + std::to_string(stored) + " stored, the deals add up to " + std::to_string(sum));
  for (uint32_t d = 0; d < DealsPerBoard; ++d) {
    // Search effort counts even for a deal that failed; the proved count and the difficulty take
    // in only deals without a problem.
    report.positions += deals[d].positions;
    if (!deals[d].problem.empty()) {
      report.problems.push_back("deal " + std::to_string(d) + ": " + deals[d].problem);
      continue;
    }
    ++report.proved;
    AddDifficulty(report.difficulty, deals[d].difficulty);
  }
  return report;
}

}  // namespace

BoardReport CheckBoardBlock(uint32_t board, const uint8_t* block, uint32_t playsPerDeal, uint64_t playSeed) {
  std::vector<DealReport> deals(DealsPerBoard);
  for (uint32_t d = 0; d < DealsPerBoard; ++d) deals[d] = CheckDeal(board, d, block + d * DealBytes, playsPerDeal, playSeed);
  return BoardFromDeals(board, block, deals.data());
}

std::vector<BoardReport> CheckGameDataBody(const uint8_t* body, uint32_t playsPerDeal, unsigned threads,
                                           uint64_t playSeed) {
  constexpr uint32_t Deals = BoardCount * DealsPerBoard;
  // Sized before the threads start: each job writes only its own element, so no lock is needed and
  // the finishing order does not matter.
  std::vector<DealReport> deals(Deals);
  // The last boards are the largest and take longest; starting with them
  // leaves the small ones to fill the threads at the end.
  RunInParallel(Deals, threads, [&](uint32_t i) {
    // With 50 deals a board and 30 boards, job 0 takes k = 1499, which is board 29, deal 49.
    uint32_t k = Deals - 1 - i;
    uint32_t board = k / DealsPerBoard, deal = k % DealsPerBoard;
    deals[k] = CheckDeal(board, deal, body + board * BoardBlockBytes + deal * DealBytes, playsPerDeal, playSeed);
  });
  // Built after the parallel run, in board order, because each board needs all of its deals'
  // results.
  std::vector<BoardReport> reports;
  for (uint32_t b = 0; b < BoardCount; ++b)
    reports.push_back(BoardFromDeals(b, body + b * BoardBlockBytes, deals.data() + b * DealsPerBoard));
  return reports;
}
