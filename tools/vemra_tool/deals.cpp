// vemra-tool deals generate OUT.bin [--seed N]: makes the game data file.
// vemra-tool deals check FILE [--stats [--plays N] [--seed N]]: proves every
// deal of a game data file, on every processor; with --stats also plays each
// deal under every policy.
// vemra-tool deals solve FILE BOARD DEAL: prints one way to clear a deal.
// vemra-tool deals stuck FILE BOARD DEAL: prints a way to get stuck in one.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/storage/seal.h"
#include "engine/storage/streams.h"
#include "game/rules/boards.h"
#include "game/rules/deal_solver.h"
#include "game/rules/free_tiles.h"
#include "game/rules/game_data.h"
#include "platform/desktop/desktop_services.h"
#include "support/text/whole_number.h"
#include "tools/common/deal_check.h"
#include "tools/common/deal_generator.h"
#include "tools/common/input_file.h"
#include "tools/common/output_file.h"
#include "tools/vemra_tool/tool_command.h"

namespace {

constexpr const char* Usage =
    "usage: vemra-tool deals generate OUT.bin [--seed N] | check FILE [--stats [--plays N] [--seed N]] | solve FILE BOARD DEAL | "
    "stuck FILE BOARD DEAL";

// The most play-throughs of a deal --plays takes: five million a board.
constexpr uint64_t MaxStatsPlaysPerDeal = 100000;

const char* GroupName(uint32_t board) {
  switch (BoardGroup(board)) {
    case GroupEasy: return "easy";
    case GroupMedium: return "medium";
    default: return "hard";
  }
}

// The whole file, or false with the error printed.
// A file larger than a sealed game data file is refused unread.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes) {
  std::string error;
  if (!ReadInputFile(path, GameDataBodyBytes + SealTrailerSize, "a game data file", bytes, error)) {
    ToolError("deals", error.c_str());
    return false;
  }
  return true;
}

// One line a board; the play-through figures only when they were made.
void PrintBoardLine(uint32_t board, uint32_t proved, const Difficulty& figure) {
  std::printf("board %2u %-20s %-6s %3u tiles  %2u/%u proved", board, BoardNames[board], GroupName(board),
              boardInfo[board].tileCount, proved, DealsPerBoard);
  if (figure.plays != 0) {
    std::printf("  stuck of %5u play-throughs:", figure.plays);
    for (int policy = 0; policy < PolicyCount; ++policy)
      std::printf(" %s %5.1f%%", PolicyNames[policy], 100.0 * figure.stuck[policy] / figure.plays);
    double choiceShare = figure.moves == 0 ? 0.0 : 100.0 * figure.movesWithChoice / figure.moves;
    std::printf("  choice %5.1f%%", choiceShare);
  }
  std::printf("\n");
}

int RunGenerate(int argc, char** argv) {
  const char* out = nullptr;
  uint64_t seed = DefaultDealSeed;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seed") == 0) {
      if (i + 1 >= argc || !ParseWholeNumber(argv[i + 1], 0, UINT64_MAX, seed)) {
        ToolError("deals", "--seed needs a whole number");
        return ToolUsage;
      }
      ++i;
    } else if (out == nullptr && argv[i][0] != '-') {
      out = argv[i];
    } else {
      ToolError("deals", Usage);
      return ToolUsage;
    }
  }
  if (out == nullptr) {
    ToolError("deals", Usage);
    return ToolUsage;
  }
  if (std::strlen(out) > MaxPathLength) {
    ToolError("deals", "output path too long");
    return ToolUsage;
  }
  GeneratorStats stats;
  std::vector<uint8_t> body = GenerateGameDataBody(seed, stats, UsableProcessors());
  // Body and seal are written as one new file, so a failed write leaves the
  // old game data file whole.
  std::vector<uint8_t> file = body;
  file.resize(body.size() + SealTrailerSize);
  if (!MakeSealTrailer(body.data(), static_cast<uint32_t>(body.size()), file.data() + body.size())) {
    ToolError("deals", "cannot compute the seal");
    return ToolFailed;
  }
  std::string error;
  if (!WriteOutputFile(out, file, error)) {
    ToolError("deals", error);
    return ToolUsage;
  }
  ClearDataRoot();
  std::error_code sizeError;
  if (std::filesystem::file_size(out, sizeError) != GameDataBodyBytes + SealTrailerSize || !VerifyFileSeal(out)) {
    ToolError("deals", (std::string("cannot seal ") + out).c_str());
    return ToolUsage;
  }
  std::printf("wrote %s: %u deals, seed %" PRIu64 ", chosen among %u candidates (%u removal orders restarted, %u best ones "
              "passed over, not proved within the solver's bound)\n",
              out, BoardCount * DealsPerBoard, seed, stats.candidates, stats.restarts, stats.passedOver);
  std::printf("vemra-tool deals check %s --stats proves them and measures the boards\n", out);
  return ToolOk;
}

int RunCheck(int argc, char** argv) {
  const char* path = nullptr;
  bool stats = false;
  uint64_t playSeed = 0;
  uint64_t plays = StatsPlaysPerDeal;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--stats") == 0) {
      stats = true;
    } else if (std::strcmp(argv[i], "--plays") == 0) {
      if (i + 1 >= argc || !ParseWholeNumber(argv[i + 1], 1, MaxStatsPlaysPerDeal, plays)) {
        ToolError("deals", ("--plays needs a whole number from 1 to " + std::to_string(MaxStatsPlaysPerDeal)).c_str());
        return ToolUsage;
      }
      ++i;
    } else if (std::strcmp(argv[i], "--seed") == 0) {
      if (i + 1 >= argc || !ParseWholeNumber(argv[i + 1], 0, UINT64_MAX, playSeed)) {
        ToolError("deals", "--seed needs a whole number");
        return ToolUsage;
      }
      ++i;
    } else if (path == nullptr && argv[i][0] != '-') {
      path = argv[i];
    } else {
      ToolError("deals", Usage);
      return ToolUsage;
    }
  }
  if (path == nullptr) {
    ToolError("deals", Usage);
    return ToolUsage;
  }
  if (std::strlen(path) > MaxPathLength) {
    ToolError("deals", "path too long");
    return ToolUsage;
  }
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return ToolUsage;
  bool holds = true;
  ClearDataRoot();
  if (!VerifyFileSeal(path)) {
    std::printf("seal: does not hold\n");
    holds = false;
  }
  if (bytes.size() != GameDataBodyBytes + SealTrailerSize) {
    std::printf("layout: %zu bytes, a sealed game data file has %u\n", bytes.size(),
                GameDataBodyBytes + SealTrailerSize);
    if (bytes.size() < GameDataBodyBytes) {
      ToolError("deals", "file too short to hold thirty boards");
      return ToolFailed;
    }
    holds = false;
  }
  uint32_t proved = 0;
  std::vector<BoardReport> reports =
      CheckGameDataBody(bytes.data(), stats ? static_cast<uint32_t>(plays) : 0, UsableProcessors(), playSeed);
  for (const BoardReport& report : reports) {
    PrintBoardLine(report.board, report.proved, report.difficulty);
    for (const std::string& problem : report.problems) std::printf("  %s\n", problem.c_str());
    proved += report.proved;
    if (!report.problems.empty()) holds = false;
  }
  std::printf("%u of %u deals proved solvable; %s\n", proved, BoardCount * DealsPerBoard,
              holds ? "the file holds" : "the file does NOT hold");
  return holds ? ToolOk : ToolFailed;
}

// The deal named by FILE BOARD DEAL of "solve" and "stuck": its cells
// within bytes, or null with the error printed and the exit code in code.
const uint8_t* ReadNamedDeal(int argc, char** argv, const char* command, std::vector<uint8_t>& bytes,
                             uint64_t& board, uint64_t& deal, int& code) {
  code = ToolUsage;
  if (argc != 5 || !ParseWholeNumber(argv[3], 0, BoardCount - 1, board) || !ParseWholeNumber(argv[4], 0, DealsPerBoard - 1, deal)) {
    ToolError("deals", (std::string("usage: vemra-tool deals ") + command + " FILE BOARD(0-29) DEAL(0-49)").c_str());
    return nullptr;
  }
  if (!ReadWholeFile(argv[2], bytes)) return nullptr;
  code = ToolFailed;
  if (bytes.size() < GameDataBodyBytes) {
    ToolError("deals", "file too short to hold thirty boards");
    return nullptr;
  }
  const uint8_t* cells = bytes.data() + board * BoardBlockBytes + deal * DealBytes;
  std::string problem = DealProblem(static_cast<uint32_t>(board), cells);
  if (!problem.empty()) {
    ToolError("deals", problem.c_str());
    return nullptr;
  }
  return cells;
}

// Each pair as the game's state names its tiles: the face number the game
// has, and places on its grid (x and y from 1, the layer from 1 at the
// bottom), one more than the deal's own places counted from 0.
void PrintOrder(const uint8_t* cells, const std::vector<DealPair>& order) {
  for (size_t k = 0; k < order.size(); ++k) {
    const DealPair& p = order[k];
    uint8_t face = cells[DealCellIndex(StackIndex(p.first.x, p.first.y), p.first.layer)];
    std::printf("%3zu  face %2u  (%u, %u, %u) (%u, %u, %u)\n", k + 1, face, p.first.x + 1u, p.first.y + 1u,
                p.first.layer + 1u, p.second.x + 1u, p.second.y + 1u, p.second.layer + 1u);
  }
}

int RunSolve(int argc, char** argv) {
  std::vector<uint8_t> bytes;
  uint64_t board = 0, deal = 0;
  int code = ToolOk;
  const uint8_t* cells = ReadNamedDeal(argc, argv, "solve", bytes, board, deal, code);
  if (!cells) return code;
  SolveResult solved = SolveDeal(cells);
  if (solved.outcome != SolveSolved) {
    std::printf("board %" PRIu64 " deal %" PRIu64 ": cannot be cleared\n", board, deal);
    return ToolFailed;
  }
  std::printf("board %" PRIu64 " deal %" PRIu64 ": %zu pairs (x, y, layer as the game's state has them)\n", board,
              deal, solved.order.size());
  PrintOrder(cells, solved.order);
  return ToolOk;
}

int RunStuck(int argc, char** argv) {
  std::vector<uint8_t> bytes;
  uint64_t board = 0, deal = 0;
  int code = ToolOk;
  const uint8_t* cells = ReadNamedDeal(argc, argv, "stuck", bytes, board, deal, code);
  if (!cells) return code;
  std::vector<DealPair> order = StuckOrder(cells);
  if (order.empty()) {
    std::printf("board %" PRIu64 " deal %" PRIu64 ": no play-through got stuck\n", board, deal);
    return ToolFailed;
  }
  std::printf("board %" PRIu64 " deal %" PRIu64 ": %zu pairs (x, y, layer as the game's state has them), then no open pair\n", board, deal,
              order.size());
  PrintOrder(cells, order);
  return ToolOk;
}

int RunDeals(int argc, char** argv) {
  FillBoardCatalogue();
  if (argc >= 2 && std::strcmp(argv[1], "generate") == 0) return RunGenerate(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "check") == 0) return RunCheck(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "solve") == 0) return RunSolve(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "stuck") == 0) return RunStuck(argc, argv);
  ToolError("deals", Usage);
  return ToolUsage;
}

const ToolCommand dealsCommand(
    "deals",
    "deals generate OUT.bin [--seed N] | check FILE [--stats [--plays N] [--seed N]] | solve FILE BOARD DEAL | "
    "stuck FILE BOARD DEAL  "
    "the game data file",
    "usage: vemra-tool deals generate OUT.bin [--seed N]\n"
    "       vemra-tool deals check FILE [--stats [--plays N] [--seed N]]\n"
    "       vemra-tool deals solve FILE BOARD DEAL\n"
    "       vemra-tool deals stuck FILE BOARD DEAL\n"
    "\n"
    "generate  writes a sealed game data file: 50 deals for each of the 30 boards,\n"
    "          each proved solvable as it is made; one seed always gives the\n"
    "          same bytes (the committed file's seed is in data/data.bin.seed)\n"
    "check     proves every deal of FILE solvable (on every processor the process\n"
    "          may use) and checks its seal and board sums; prints one line a\n"
    "          board, then any problem found; --stats also plays every deal\n"
    "          under four policies and adds the stuck and choice columns;\n"
    "          --plays N plays each deal N times under each policy (200\n"
    "          unless told, 10,000 a board); --seed N plays other games than\n"
    "          the usual ones (seed 0)\n"
    "solve     prints one order of pairs that clears deal DEAL (0-49) of board\n"
    "          BOARD (0-29): each pair's face and its two tiles (x, y, layer),\n"
    "          as the game's state names them: the game's face numbers, the\n"
    "          grid from 1 (x and y 1-10) and the layer from 1 (1-5)\n"
    "stuck     prints, in the same form, an order of pairs after which tiles are\n"
    "          left and no pair is open, found by seeded random play; exit 1 when\n"
    "          none is found (boards 0-4, where no face repeats, never trap a\n"
    "          player)\n"
    "\n"
    "The columns of a board's line:\n"
    "  board N, name, group   the board, as the board chooser shows it\n"
    "  tiles                  the tiles of every deal of the board\n"
    "  K/50 proved            deals well formed and proved solvable\n"
    "  stuck of P ...         (--stats) of P play-throughs under each policy (200 a\n"
    "                         deal unless told), the share that ran out of pairs\n"
    "                         before the board was clear: the board's difficulty.\n"
    "                         uniform takes any open pair alike; freeing-first the pair\n"
    "                         that frees the most tiles, then the higher layers;\n"
    "                         top-layer-first the highest layers; careful plays by\n"
    "                         four rules in turn: never leave a face's last two\n"
    "                         tiles in one stack, clear a face whose tiles left are\n"
    "                         all free, avoid a pair that leaves no open pair, then\n"
    "                         as freeing-first; ties at random\n"
    "  choice C%              (--stats) of all pairs taken in the uniform\n"
    "                         play-throughs, how many were taken while more than\n"
    "                         one pair was open\n"
    "\n"
    "exit: 0 written, or the file holds; 1 the file does not hold, the deal\n"
    "      cannot be cleared, or no stuck order was found; 2 wrong arguments, a\n"
    "      file not readable or writable\n",
    RunDeals);

}  // namespace
