// The whole game as a player meets it, through the headless program on a
// fresh installation: the title, the chooser, a board cleared, a name typed
// on the on-screen keyboard and found again on the title, in the chooser and
// in the score file; a game lost on time and one given up, each back at the
// title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/game_data.h"
#include "tests/e2e/program_run.h"
#include "game/rules/deal_play.h"
#include "game/rules/deal_solver.h"

namespace {

// Sound slots the runs listen for.
constexpr long GameOver = 2, Hooray = 3, Welcome = 5, Pop = 6, Splosh = 7, Bye = 11, SaveScore = 15;

const std::string StartGame = Tap(120, 260), ExitGame = Tap(120, 297);
const std::string PreviousPage = Tap(48, 22), NextPage = Tap(178, 22);
const std::string FirstBoard = Tap(45, 82), PlayThisBoard = Tap(100, 256);
const std::string Anywhere = Tap(120, 150);

// A key of the on-screen keyboard by its character, the shift key by '^'
// and the space by ' '.
std::string TapKey(char c) {
  const std::string plain = "<1234567890-qwertyuiopasdfghjklzxcvbnm";
  int k = c == '^' ? 39 : c == ' ' ? 38 : static_cast<int>(plain.find(c));
  if (k < 0) return "";
  if (k <= 11) return Tap(7 + 19 * k + 9, 240 + 9);
  if (k <= 21) return Tap(34 + 19 * (k - 12) + 9, 259 + 9);
  if (k <= 30) return Tap(44 + 19 * (k - 22) + 9, 278 + 9);
  return Tap(53 + 19 * (k - 31) + 9, 297 + 9);  // the fourth row runs on into "Sp" and "Sh"
}

class WholeGame : public PlayRun {
 protected:
  std::string State(const std::string& name) const { return "state " + Path(name) + "\n"; }
  // The sounds of the last run from the time of the first sound of that slot on.
  std::vector<long> SoundsFrom(long slot) const {
    std::vector<long> slots;
    for (const auto& [time, s] : SoundLog())
      if (!slots.empty() || s == slot) slots.push_back(s);
    return slots;
  }
};

}  // namespace

TEST_F(WholeGame, ABoardClearedAndNamedIsFoundOnTheTitleInTheChooserAndInTheFile) {
  // Through the title and the chooser into board 0, dealt as every run of
  // this script deals it.
  const std::string toTheBoard = "wait 200\n" + StartGame + "move 5 150\nwait 100\n" + State("chooser.json") + NextPage + NextPage + NextPage +
                                 PreviousPage + NextPage + State("easy.json") + "move 45 82\nwait 100\n" +
                                 State("hover.json") + FirstBoard + State("detail.json") + PlayThisBoard +
                                 "wait 200\n" + State("start.json");
  ASSERT_EQ(Run(toTheBoard, "").exitCode, 0);
  const long deal = Read("start.json").Number("deal");
  ASSERT_EQ(Read("start.json").Text("screen"), "Playing");
  ASSERT_GE(deal, 0);
  std::string data = ReadFileText(std::filesystem::path(VEMRA_SOURCE_DIR) / "data" / "data.bin");
  ASSERT_GE(data.size(), BoardBlockBytes);
  SolveResult solved = SolveDeal(reinterpret_cast<const uint8_t*>(data.data()) + deal * DealBytes);
  ASSERT_EQ(solved.outcome, SolveSolved);

  std::string script = toTheBoard;
  for (const DealPair& pair : solved.order) script += TapDealTile(pair.first) + TapDealTile(pair.second);
  script += "wait 500\n" + State("cleared.json") + Anywhere + State("name.json");
  for (char c : std::string("^k^im 7")) script += TapKey(c);
  script += State("typed.json") + Tap(120, 149) + "wait 9000\n" + State("title.json") + ExitGame + "wait 5000\n" +
            State("closed.json");
  FreshInstallation();
  ProgramRun run = Run(script, "");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const struct {
    const char* file;
    const char* screen;
    std::vector<std::string> lines;
  } views[] = {
      {"chooser.json", "BoardChooser", {"Choose A Playing Board", "Easy Boards", "Please Choose A Playing Board"}},
      {"easy.json", "BoardChooser", {"Easy Boards", "<<<", ">>>"}},
      {"hover.json", "BoardChooser", {"Simple Looker! - 60 Tiles", "Hi-Score: Mr. Red - 300"}},
      {"detail.json", "BoardChooser", {"'Simple Looker!'", "Top 5 Scores", "300 -- Mr. Red", "Play This Board"}},
      {"cleared.json",
       "BoardCompleted",
       {"Congratulations - Board Completed!", "Game Totals", "Game Score - 630", "Helps Used - 0",
        "Bonus Score - 1000", "Total Score - 1630", "Eligible For Time Score Entry", "Click Screen To Continue"}},
      {"name.json", "NameEntry", {"Congratulations! A Hi-Score!", "Please Enter Your Name"}},
      {"typed.json", "NameEntry", {"Kim 7"}},
      {"title.json", "Title", {"Best Saved Scores", "Kim 7 - 1630", "Mr. Red - 300", "Start Game", "Exit Game"}},
  };
  for (const auto& view : views) {
    const ::State state = Read(view.file);
    EXPECT_EQ(state.Text("screen"), view.screen) << view.file;
    for (const std::string& line : view.lines)
      EXPECT_TRUE(state.Shows(line) || state.Shows(line + "-")) << view.file << ": " << line;  // "-": the cursor
  }
  EXPECT_EQ(Read("name.json").Shown("Enter Name Into Score Table").y, 149);  // where the script taps it
  // The time shown is the play time of the totals.
  const ::State cleared = Read("cleared.json");
  char time[64];
  std::snprintf(time, sizeof time, "Time To Complete - %ld.%03ld", cleared.Number("elapsedMs") / 1000,
                cleared.Number("elapsedMs") % 1000);
  EXPECT_TRUE(cleared.Shows(time)) << time;
  // Pages clicked, the board cleared, the name saved, and goodbye.
  EXPECT_EQ(Sounds(Splosh), 5);
  EXPECT_EQ(Sounds(Hooray), 1);
  EXPECT_EQ(Sounds(SaveScore), 1);
  EXPECT_EQ(SoundsFrom(SaveScore), (std::vector<long>{SaveScore, Pop, Bye}));  // no welcome after the name
  // "Exit Game" closes the program before the script's end, as the window's
  // close does: the settings are written back.
  EXPECT_FALSE(std::filesystem::exists(root / "closed.json"));
  const std::string prefs = ReadFileText(root / "data" / "vemra.prefs");
  EXPECT_EQ(prefs.size(), 40u);
  EXPECT_EQ(prefs.substr(0, 4), "QUOR");

  // The next run finds the name where a player would look for it.
  ASSERT_EQ(Run("wait 200\n" + StartGame + "move 45 82\nwait 100\n" + State("again.json"), "").exitCode, 0);
  EXPECT_TRUE(Read("again.json").Shows("Hi-Score: Kim 7 - 1630")) << Read("again.json").text;
  ProgramRun scores = RunTool("scores '" + Path("data/hiscores.dat") + "'");
  EXPECT_EQ(scores.exitCode, 0) << scores.output;
  EXPECT_NE(scores.output.find("Kim 7"), std::string::npos) << scores.output;
}

TEST_F(WholeGame, AGameLostOnTimeOneStuckAndOneGivenUpGoBackToTheTitle) {
  // Straight into board 0; one pair starts the clock, then the score drains.
  ASSERT_EQ(Run("wait 200\n" + State("start.json"), "--board 0").exitCode, 0);
  const std::vector<FreeTile> free = Read("start.json").Free();
  std::string pair;
  for (size_t i = 0; i < free.size() && pair.empty(); ++i)
    for (size_t j = i + 1; j < free.size() && pair.empty(); ++j)
      if (free[i].face == free[j].face) pair = Tap(free[i].tapX, free[i].tapY) + Tap(free[j].tapX, free[j].tapY);
  ASSERT_FALSE(pair.empty());
  ProgramRun run = Run("wait 200\n" + pair + "wait 420000\n" + State("lost.json") + Anywhere + "wait 100\n" +
                           State("title.json"),
                       "--board 0");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const ::State lost = Read("lost.json");
  EXPECT_EQ(lost.Text("screen"), "OutOfTime");
  EXPECT_EQ(lost.Number("score"), 0);
  for (const char* line : {"Game Over - You're Out Of Time!", "I'm Afraid You Will Have", "To Be Quicker Than That To",
                           "Get Into The High-Score Table!", "Click Screen To Continue"})
    EXPECT_TRUE(lost.Shows(line)) << line;
  EXPECT_EQ(Read("title.json").Text("screen"), "Title");
  EXPECT_EQ(SoundsFrom(GameOver), (std::vector<long>{GameOver, Pop, Welcome}));

  // A medium board played into a corner; Help then finds no pair, and the
  // game waits for its sound before the result screen shows.
  ASSERT_EQ(Run("wait 200\n" + State("start.json"), "--board 15").exitCode, 0);
  const long deal = Read("start.json").Number("deal");
  ASSERT_GE(deal, 0);
  std::string data = ReadFileText(std::filesystem::path(VEMRA_SOURCE_DIR) / "data" / "data.bin");
  ASSERT_GE(data.size(), 16 * BoardBlockBytes);
  std::vector<DealPair> stuck =
      StuckOrder(reinterpret_cast<const uint8_t*>(data.data()) + 15 * BoardBlockBytes + deal * DealBytes);
  ASSERT_FALSE(stuck.empty());
  std::string script = "wait 200\n";
  for (const DealPair& p : stuck) script += TapDealTile(p.first) + TapDealTile(p.second);
  script += State("corner.json") + "wait 16000\n" + Tap(180, 310) + "wait 100\n" + State("stuck.json") + Anywhere + "wait 100\n" +
            State("title.json");
  FreshInstallation();
  run = Run(script, "--board 15");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Read("corner.json").Number("tilesLeft"), 156 - 2 * static_cast<long>(stuck.size()));
  EXPECT_EQ(Read("stuck.json").Text("screen"), "NoMoves");
  for (const char* line : {"Game Over - No Moves Available!", "HINT: On Boards When Only A Few",
                           "The Board Impossible To Finish!"})
    EXPECT_TRUE(Read("stuck.json").Shows(line)) << line;
  EXPECT_EQ(Read("title.json").Text("screen"), "Title");
  EXPECT_EQ(SoundsFrom(Pop).back(), Welcome);

  // Through the title and the chooser, then "Quit" on the menu bar, which
  // asks again.
  run = Run("wait 200\n" + StartGame + FirstBoard + PlayThisBoard + "wait 300\n" + Tap(110, 310) + Tap(110, 310) +
                State("quit.json") + Anywhere + "wait 100\n" + State("title.json"),
            "");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const ::State quit = Read("quit.json");
  EXPECT_EQ(quit.Text("screen"), "GameAborted");
  for (const char* line : {"Game Over - Game Aborted", "Don't Go Yet! There Are So Many", "Boards Left To Play From!",
                           "See You Again Soon!"})
    EXPECT_TRUE(quit.Shows(line)) << line;
  EXPECT_EQ(Read("title.json").Text("screen"), "Title");
  EXPECT_TRUE(Read("title.json").Shows("Start Game"));
  EXPECT_EQ(SoundsFrom(GameOver), (std::vector<long>{GameOver, Pop, Welcome}));
}
