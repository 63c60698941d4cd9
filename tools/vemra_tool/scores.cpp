// vemra-tool scores FILE: prints the four kinds of lists a score file holds,
// or says in one line why the game would replace the file with the default
// lists. Exits 0 when the game takes the file, 1 when it would reset it, 2
// when the file cannot be read.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/storage/streams.h"
#include "game/rules/score_file.h"
#include "game/rules/score_records.h"
#include "tools/vemra_tool/tool_command.h"

namespace {

// A text from the file as it may be shown on a terminal: bytes outside
// printable ASCII become "?".
std::string Printable(const char* text) {
  std::string shown;
  // Bytes 32 to 126 pass. Where char is signed, bytes from 128 up are negative and fail the first
  // test; where it is unsigned they fail the second. The loop stops only at a zero byte, so text
  // must be terminated.
  for (const char* p = text; *p; ++p) shown += (*p >= 32 && *p < 127) ? *p : '?';
  return shown;
}

const char* ListName(ScoreList list) {
  switch (list) {
    case ScoreList::BestScores: return "best scores";
    case ScoreList::BestTimes: return "best times";
    case ScoreList::BoardScores: return "scores";
    // Leaves the switch for the return below, which also gives a value outside the four lists a
    // name.
    case ScoreList::BoardTimes: break;
  }
  return "times";
}

std::string PlaceName(const ScorePlace& place) {
  std::string name = ListName(place.list);
  // Only the per-board lists carry a number, so board 3 gives "board 3 scores" or "board 3 times",
  // while the lists over all boards keep their bare name. The board is printed as stored, with no
  // 1 added.
  if (place.list == ScoreList::BoardScores || place.list == ScoreList::BoardTimes) {
    name = "board " + std::to_string(place.board) + " " + name;
  }
  return name;
}

const char* CheckName(uint8_t field) {
  switch (field) {
    case 3: return "the name's length";
    case 5: return "the tag's length";
    case 9: return "the board check";
    case 11: return "the helps check";
    case 15: return "the time check";
    // Any field without a name of its own gets this general wording; FaultText prints the field
    // number after it, so the message still tells them apart.
    default: return "the record check";
  }
}

// Why the game would not take the file, in words.
std::string FaultText(const ScoreFileReading& reading) {
  switch (reading.fault) {
    case ScoreFileFault::BadSeal:
      return "the seal does not hold";
    case ScoreFileFault::BadMagic:
      // The magic text comes from the file and may hold any bytes, so it goes through Printable
      // before it reaches the terminal.
      return "the magic text is \"" + Printable(reading.magic) + "\", not \"" + ScoreFileMagic + "\"";
    case ScoreFileFault::BadRecord: {
      ScorePlace place = PlaceOfRecord(reading.record);
      // Records and ranks count from 0 in the code and from 1 in the message: record 0 is shown as
      // "record 1".
      return "record " + std::to_string(reading.record + 1) + " of " + std::to_string(ScoreRecordCount) + " (" +
             PlaceName(place) + ", rank " + std::to_string(place.rank + 1) + "): " + CheckName(reading.field) +
             " (field " + std::to_string(reading.field) + ") does not hold";
    }
    // RunScores deals with Missing, Unreadable and None itself, so they need no words here.
    default:
      return "";
  }
}

void PrintLists(const ScoreTables& tables) {
  std::printf("%-16s %4s  %-15s %6s %9s %5s %5s\n", "list", "rank", "name", "score", "seconds", "helps", "board");
  for (uint32_t record = 0; record < ScoreRecordCount; ++record) {
    ScorePlace place = PlaceOfRecord(record);
    const ScoreEntry& entry = EntryAt(tables, place);
    char seconds[16];
    FormatPlayTime(seconds, sizeof seconds, entry.timeMs);
    // The widths match those of the heading line, so a column changed in one must be changed in
    // the other.
    std::printf("%-16s %4u  %-15s %6d %9s %5u %5u\n", PlaceName(place).c_str(), place.rank + 1,
                Printable(entry.name).c_str(), entry.score, seconds, entry.helpsUsed, entry.board);
  }
}

int RunScores(int argc, char** argv) {
  if (argc != 2) {
    ToolError("scores", "usage: vemra-tool scores FILE");
    return ToolUsage;
  }
  // With no data root the engine opens the path as given, so this has to come before
  // ReadScoreFile.
  ClearDataRoot();
  const char* path = argv[1];
  std::error_code error;
  // The overload taking an error_code gives false instead of throwing, so a missing file, a
  // directory and a failed lookup all end in the same message.
  if (std::strlen(path) > MaxPathLength || !std::filesystem::is_regular_file(path, error)) {
    ToolError("scores", (std::string("no such file, or not one the game can open: ") + path).c_str());
    return ToolUsage;
  }
  static ScoreTables tables;
  ScoreFileReading reading = ReadScoreFile(path, tables);
  // These two mean the file was not read, so they exit with 2, not 1. They must be caught before
  // the next test, where FaultText would give an empty reason.
  if (reading.fault == ScoreFileFault::Missing || reading.fault == ScoreFileFault::Unreadable) {
    ToolError("scores", (std::string("cannot read ") + path).c_str());
    return ToolUsage;
  }
  if (reading.fault != ScoreFileFault::None) {
    ToolError("scores", (std::string(path) + " would be reset to the default lists: " + FaultText(reading)).c_str());
    return ToolFailed;
  }
  PrintLists(tables);
  return ToolOk;
}

// The constructor adds this object's address to the list of subcommands before main runs, so the
// object must have static storage.
const ToolCommand scoresCommand(
    "scores", "scores FILE  print a score file's lists, or why it would be reset",
    "usage: vemra-tool scores FILE\n"
    "\n"
    "Reads a score file (data/hiscores.dat) as the game does and prints its four\n"
    "lists, one entry a line: the list (best scores or best times, over all boards\n"
    "or of one board), the rank, the name, the score, the play time in seconds, the\n"
    "helps used and the board. A file the game would replace by the default lists\n"
    "is not printed; one line says why (the seal, the magic text, or which record\n"
    "fails which check). Never changes FILE.\n"
    "\n"
    "exit: 0 the game takes the lists; 1 it would reset them; 2 wrong arguments,\n"
    "      FILE not readable\n",
    RunScores);

}  // namespace
