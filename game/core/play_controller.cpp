#include "game/core/play_controller.h"

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/touch.h"
#include "engine/sound/playback.h"
#include "game/core/ask_again.h"
#include "game/core/board_renderer.h"
#include "game/core/dead_end.h"
#include "game/core/dealing.h"
#include "game/core/game_resources.h"
#include "game/core/game_state.h"
#include "game/core/kept_game_offer.h"
#include "game/core/key_commands.h"
#include "game/core/play_regions.h"
#include "game/core/scoring.h"
#include "game/core/screen_state.h"
#include "game/core/taps.h"
#include "game/core/tile_sets.h"

RefusedTapSign refusedTapSign;

void ResetRefusedTapSign() { refusedTapSign = RefusedTapSign(); }

namespace {

// When a game ends or pauses: the bar's three items off, and the bar hidden.
void HideMenuBar() {
  playFlags.barHelpEnabled = playFlags.barPauseEnabled = playFlags.barQuitEnabled = 0;
  playFlags.barVisible = 0;
}

int32_t RegionUnderStylus() {
  return HitTest(static_cast<uint16_t>(inputState.stylusX), static_cast<uint16_t>(inputState.stylusY), true);
}

// A hint that ended, by itself or by a press: no selection, and Help waits
// its full time again.
void EndHint(uint32_t now) {
  gameState.hintShowing = 0;
  gameState.sel1Set = gameState.sel2Set = 0;
  gameState.hintEnd = now;
  playFlags.barHelpEnabled = 1;
  gameState.helpAvailable = 0;
  gameState.helpNagging = 0;
  playFlags.helpSoundPlayed = 0;
  gameState.helpTimerStart = now;
}

void UseHelp(uint32_t now) {
  if (gameState.hintShowing || !gameState.helpAvailable || now - gameState.hintEnd < HelpRestMs) return;
  gameState.helpNagging = 0;
  gameState.helpAvailable = 0;
  playFlags.helpSoundPlayed = 0;
  gameState.helpTimerStart = gameState.lastActionTime = now;
  RebuildTouchRegions();
  ++gameState.helpsUsed;
  PlayEffect(SoundBeamer);
  ChargeHelp(gameState.position.tilesLeft);
  playFlags.barHelpEnabled = 0;
  PlayEffect(SoundTicks);
  const PairSearch search = FindMove(gameState.position);
  if (search.found) {
    gameState.sel1 = search.first;
    gameState.sel2 = search.second;
    gameState.sel1Set = gameState.sel2Set = 1;
    gameState.hintShowing = 1;
  } else {
    EndGame(GameEnd::NoMoves);
  }
  gameState.hintStart = now;
  gameState.blinkStart = now - BlinkPlainMs;  // the hint lights up at once
}

void ShowRefusedTap(bool onTile, const TilePlace& tile, int16_t x, int16_t y, uint32_t now) {
  refusedTapSign.showing = 1;
  refusedTapSign.onTile = onTile ? 1 : 0;
  refusedTapSign.tile = tile;
  refusedTapSign.x = x;
  refusedTapSign.y = y;
  refusedTapSign.shownAt = now;
}

void Pause(uint32_t now) {
  DropQuestion();
  refusedTapSign.showing = 0;
  gameState.pauseEntry = 1;
  gameState.pauseStart = now;
  ChangeScreen(ScreenState::Paused);
  PausePlayTime(now);
  playFlags.savedBarHelpEnabled = playFlags.barHelpEnabled;
  playFlags.savedBarPauseEnabled = playFlags.barPauseEnabled;
  playFlags.savedBarQuitEnabled = playFlags.barQuitEnabled;
  HideMenuBar();
}

void StartFlash(uint32_t now) {
  gameState.flashLevel = 0;
  gameState.flashMode = FlashBrightening;
  gameState.flashStepTime = now;
}

void UndoPair(uint32_t now);

// A desktop's keys for the bar's items and for the game's choices; true when
// the game was paused or given up for another.
bool HandleKeyCommand(uint32_t now) {
  switch (TakeKeyCommand()) {
    case KeyCommand::Back:
    case KeyCommand::Pause:
      Pause(now);
      return true;
    case KeyCommand::Help:
      UseHelp(now);  // only when Help is offered, as its item
      return false;
    case KeyCommand::Flash:
      StartFlash(now);
      return false;
    case KeyCommand::Undo:
      UndoPair(now);  // the tap of the frame then meets the board as it is after
      return false;
    case KeyCommand::Redo:
      RedoPair(now);
      return false;
    case KeyCommand::Restart:
      if (!AskAgain(AskedChoice::Restart, true, now)) return false;
      RestartGame();
      return true;
    case KeyCommand::NewDeal:
      if (!AskAgain(AskedChoice::NewDeal, true, now)) return false;
      StartNewDeal();
      return true;
    default:
      return false;
  }
}

// The rules have taken the pair off the board.
void PairRemoved(uint32_t now) {
  PlayEffect(SoundBlip);
  gameState.sel1Set = gameState.sel2Set = 0;
  NotePairRemoved();
  PlayEffect(SoundMatte);
  ScorePair(now);
  gameState.lastActionTime = now;
  gameState.helpNagging = 0;
  RebuildTouchRegions();
  // No pair left is only a warning, once a game: the player may still quit,
  // or ask for Help, which then ends the game.
  if (gameState.position.tilesLeft > 0 && OpenPairs(gameState.position) == 0 && !playFlags.nothingLeftPlayed) {
    PlayEffect(SoundNothingLeft);
    playFlags.nothingLeftPlayed = 1;
  }
}

void UndoPair(uint32_t now) {
  if (!UndoAvailable()) return;
  // A hint ends as a press ends it, the flash and the selection with it.
  if (gameState.hintShowing) EndHint(now);
  gameState.sel1Set = gameState.sel2Set = 0;
  gameState.flashMode = FlashOff;
  gameState.flashLevel = 0;

  UndoMove(gameState.position);
  TakeBackPair();
  // An Undo is a help, and an action; the clocks run on.
  ++gameState.helpsUsed;
  gameState.lastActionTime = now;
  gameState.helpNagging = 0;
  PlayEffect(SoundUndo);
  RebuildTouchRegions();
}


void TapTile(const TilePlace& tile, const Tap& tap, uint32_t now) {
  if (!gameState.sel1Set) {
    gameState.sel1 = tile;
    gameState.sel1Set = 1;
    gameState.blinkStart = now - BlinkPlainMs;  // the highlight shows at once
    PlayEffect(SoundBlip);
  } else if (SameTile(tile, gameState.sel1)) {
    gameState.sel1Set = 0;
    gameState.sel1 = TilePlace();
    PlayEffect(SoundPop);
  } else if (gameState.sel2Set) {
    // A hint pair is on show: other tiles wait for it to end.
  } else {
    // Both are listed free tiles: the rules refuse the pair only for its
    // faces, and the first tile stays selected.
    gameState.sel2 = tile;
    if (ApplyMove(gameState.position, gameState.sel1, tile) == MoveOutcome::Done) {
      PairRemoved(now);
    } else {
      PlayEffect(SoundBadMove);
      ShowRefusedTap(true, tile, tap.x, tap.y, now);
    }
  }
}

void StepFlash(uint32_t now) {
  if (gameState.flashMode == FlashOff || now - gameState.flashStepTime <= FlashStepMs) return;
  if (gameState.flashMode == FlashBrightening && ++gameState.flashLevel > FlashTopLevel) {
    gameState.flashMode = FlashDarkening;
    gameState.flashLevel = FlashTopLevel;
  }
  // The step after the top goes straight down again.
  if (gameState.flashMode == FlashDarkening && --gameState.flashLevel < 0) {
    gameState.flashMode = FlashOff;
    gameState.flashLevel = 0;
  }
  gameState.flashStepTime = now;
}

// Everything of a new game on the grid given, but the deal itself.
void StartOn(const TileGrid& grid) {
  // Another game: the one kept before is given up.
  DropKeptGame();
  playFlags.keptRandomPending = 0;
  gameState.position = PositionOf(grid);
  playFlags.nothingLeftPlayed = 0;
  gameState.sel1Set = gameState.sel2Set = 0;
  playFlags.selectionBlink = 0;
  gameState.hintShowing = 0;
  gameState.helpsUsed = 0;
  gameState.flashMode = FlashOff;
  gameState.flashLevel = 0;
  playFlags.gameSetUp = 1;
  ResetDeadEndCheck();
  DropQuestion();
  refusedTapSign.showing = 0;
  // Registered before Help's availability is cleared: the first frame's tap
  // still meets the last game's Help region (and Help, not offered, ignores it).
  RebuildTouchRegions();
  playFlags.barHelpEnabled = playFlags.barPauseEnabled = playFlags.barQuitEnabled = 1;
  gameState.helpAvailable = 0;
  gameState.helpNagging = 0;
  playFlags.helpSoundPlayed = 0;
  const uint32_t now = TicksSinceStart();
  gameState.helpTimerStart = gameState.lastActionTime = now;
  StartScore(gameState.position.tilesLeft, now);
  playFlags.barVisible = 1;
}

}  // namespace

void EndGame(GameEnd end) {
  if (end == GameEnd::None) return;
  // A finished game is kept no more.
  DropKeptGame();
  DropQuestion();
  if (end == GameEnd::BoardCleared) CountInPendingPoints();
  PlayEffect(end == GameEnd::BoardCleared ? SoundHooray : SoundGameOver);
  HideMenuBar();
  // With no pair left the game is over once the sound has been heard out.
  if (end == GameEnd::NoMoves && tapState.soundOn) WaitSample(SoundGameOver);
  switch (end) {
    case GameEnd::BoardCleared:
      ChangeScreen(ScreenState::BoardCompleted);
      break;
    case GameEnd::OutOfTime:
      ChangeScreen(ScreenState::OutOfTime);
      break;
    case GameEnd::NoMoves:
      ChangeScreen(ScreenState::NoMoves);
      break;
    default:
      ChangeScreen(ScreenState::GameAborted);
      break;
  }
  tileSetState.wallReloadPending = 1;
}

void ResumeGame(uint32_t now) {
  ChangeScreen(ScreenState::Playing);
  DropQuestion();
  // A pause is no idle time: every time the play rules compare with now
  // moves on by the time spent paused, so each wait goes on where it stopped
  // (the eight seconds before the ticks, the score's counting, the hint, the
  // blink, Help's wait).
  const uint32_t paused = now - gameState.pauseStart;
  ResumePlayTime(now, paused);
  gameState.hintStart += paused;
  gameState.hintEnd += paused;
  gameState.blinkStart += paused;
  if (gameState.helpAvailable) {
    gameState.helpTimerStart = gameState.lastActionTime = now;
  } else {
    gameState.helpTimerStart += paused;
    gameState.lastActionTime += paused;
  }
  playFlags.barHelpEnabled = playFlags.savedBarHelpEnabled;
  playFlags.barPauseEnabled = playFlags.savedBarPauseEnabled;
  playFlags.barQuitEnabled = playFlags.savedBarQuitEnabled;
  playFlags.barVisible = 1;
  RebuildTouchRegions();
  // A key pressed while the board was hidden does not act on it afterwards.
  ClearKeyQueue();
  // A continued game draws its random numbers on from where it stopped.
  if (playFlags.keptRandomPending) {
    RestoreRandom(playFlags.keptRandom);
    playFlags.keptRandomPending = 0;
  }
}

bool TakePauseEntry() {
  const bool entering = gameState.pauseEntry != 0;
  gameState.pauseEntry = 0;
  return entering;
}

void StartGame() { StartOn(DealGame()); }

void RestartGame() {
  // The deal's start is the position with every pair put back.
  PlayPosition start = gameState.position;
  UndoMove(start, start.history.removed);
  StartOn(start.grid);
  ClearKeyQueue();
}

void StartNewDeal() {
  StartGame();
  ClearKeyQueue();
}

void AwaitNextGame() {
  playFlags.gameSetUp = 0;
  gameState.flashMode = FlashOff;
  gameState.flashLevel = 0;
}

void PlayFrame() {
  if (!playFlags.gameSetUp) StartGame();
  gameState.frameTime = TicksSinceStart();
  UpdatePlayTimers();
  const uint32_t wholeDraws = boardLayerCache.wholeDraws;
  DrawBoard();
  // A board drawn whole and kept takes most of a frame's budget: the dead-end
  // check's search waits for a frame that copied the board. A board that is
  // not kept is drawn whole every frame, at a cost a search fits beside.
  const bool boardDrawnAndKept = boardLayerCache.wholeDraws != wholeDraws && boardLayerCache.valid;
  const GameEnd end = CheckGameEnd();
  if (end != GameEnd::None) {
    EndGame(end);
    return;
  }
  if (gameState.hintShowing) DismissHint();
  DrawPlayHud();
  StepDeadEndCheck(!boardDrawnAndKept);
  DrawPlayNotice();
  DrawRefusedTapSign();
  if (HandleKeyCommand(TicksSinceStart())) return;

  const Tap tap = PollTap();
  if (!tap.tapped) return;
  // Where tiles overlap, the one drawn on top: the last region that matches.
  const int32_t region = RegionOfTap(tap, true);
  const uint32_t now = TicksSinceStart();
  if (region <= 0) {
    PlayEffect(SoundBadSelect);
    ShowRefusedTap(false, TilePlace(), tap.x, tap.y, now);
    return;
  }
  switch (region) {
    case RegionHelp:
      UseHelp(now);
      return;
    case RegionQuit:
      // The first tap asks again; the second, while the question shows, ends the game.
      if (AskAgain(AskedChoice::Quit, false, now)) {
        EndGame(GameEnd::Quit);
      } else {
        PlayEffect(SoundPop);
      }
      return;
    case RegionPause:
      Pause(now);
      return;
    case RegionUndo:
      UndoPair(now);
      return;
    case RegionFlash:
      StartFlash(now);
      return;
    default:
      break;
  }
  TilePlace tile;
  if (FreeTileOfRegion(region, tile)) TapTile(tile, tap, now);
}

void UpdatePlayTimers() {
  const uint32_t now = TicksSinceStart();
  playFlags.selectionBlink = 0;
  if (refusedTapSign.showing && now - refusedTapSign.shownAt >= RefusedTapSignMs) refusedTapSign.showing = 0;
  StepFlash(now);
  gameState.hudOpaque = inputState.stylusY >= HudTopStrip ? 1 : 0;
  if (gameState.hintShowing && now - gameState.hintStart >= HintShownMs) {
    EndHint(now);
    RebuildTouchRegions();
  }
  if (now - gameState.helpTimerStart > HelpWaitMs && now - gameState.lastActionTime > NagIdleMs)
    gameState.helpNagging = 1;
  StepScore();
  if (frontEnd.screenState != ScreenState::Playing) return;

  ApplyTimePenalty();
  if (gameState.sel1Set) {
    const uint32_t d = now - gameState.blinkStart;
    if (d >= BlinkPeriodMs) {
      gameState.blinkStart = now;
    } else if (d > BlinkPlainMs) {
      playFlags.selectionBlink = 1;
    }
  } else if (now - gameState.helpTimerStart >= HelpWaitMs) {
    gameState.helpAvailable = 1;
    if (!playFlags.helpSoundPlayed) {
      playFlags.helpSoundPlayed = 1;
      PlayEffect(SoundHelpAvailable);
    }
    RebuildTouchRegions();
  }
}

bool RedoAvailable() {
  const PairHistory& history = gameState.position.history;
  const bool inGame = frontEnd.screenState == ScreenState::Playing || frontEnd.screenState == ScreenState::Paused;
  return playFlags.gameSetUp && inGame && history.removed < history.recorded;
}

void RedoPair(uint32_t now) {
  if (!RedoAvailable() || frontEnd.screenState != ScreenState::Playing) return;
  // A hint, the flash and the selection end as for Undo.
  if (gameState.hintShowing) EndHint(now);
  gameState.sel1Set = gameState.sel2Set = 0;
  gameState.flashMode = FlashOff;
  gameState.flashLevel = 0;
  const RemovedPair pair = gameState.position.history.pairs[gameState.position.history.removed];
  // The pair put back was free, and nothing has been removed since.
  if (ApplyMove(gameState.position, pair.first, pair.second) == MoveOutcome::Done) PairRemoved(now);
}

bool UndoAvailable() {
  return playFlags.gameSetUp && frontEnd.screenState == ScreenState::Playing && gameState.position.tilesLeft > 0 &&
         gameState.position.history.removed > 0;
}

void DismissHint() {
  // Only a press is taken here. A release stays for the tap reader, so a tap
  // whose release comes frames after its press acts as one whose press and
  // release came together.
  if (PeekStylusEvent().type != InputPressed) return;
  const InputEvent event = PopStylusEvent();
  const uint32_t now = TicksSinceStart();
  if (event.type != InputPressed || event.code != 0 || now - gameState.hintStart <= HintFirmMs) return;
  EndHint(now);
  gameState.lastActionTime = now;
  RebuildTouchRegions();
  if (RegionUnderStylus() <= 0) PlayEffect(SoundPop);
}

bool GameInPlay() {
  const ScreenState screen = frontEnd.screenState;
  return playFlags.gameSetUp && (screen == ScreenState::Playing || screen == ScreenState::Paused);
}

void PauseWhileAway() {
  if (playFlags.gameSetUp && frontEnd.screenState == ScreenState::Playing) Pause(gameState.frameTime);
}

KeptGame KeepGame() {
  const GameState& g = gameState;
  const uint32_t at = g.frameTime;
  KeptGame kept;
  KeepDeal(kept);
  kept.history = g.position.history;
  // A continued game still on its pause screen keeps the generator it came
  // with, not the one the drifting tiles play with.
  kept.random = playFlags.keptRandomPending ? playFlags.keptRandom : randomGenerator;
  kept.score = KeepScore(at);
  KeptPlay& p = kept.play;
  p.sel1 = g.sel1;
  p.sel2 = g.sel2;
  p.sel1Set = g.sel1Set;
  p.sel2Set = g.sel2Set;
  p.hintShowing = g.hintShowing;
  p.helpsUsed = g.helpsUsed;
  p.helpAvailable = g.helpAvailable;
  p.helpNagging = g.helpNagging;
  p.flashMode = static_cast<uint8_t>(g.flashMode);
  p.flashLevel = g.flashLevel;
  p.hudOpaque = g.hudOpaque;
  p.blinkStartAge = at - g.blinkStart;
  p.hintStartAge = at - g.hintStart;
  p.hintEndAge = at - g.hintEnd;
  p.helpTimerStartAge = at - g.helpTimerStart;
  p.lastActionAge = at - g.lastActionTime;
  p.flashStepAge = at - g.flashStepTime;
  p.paused = frontEnd.screenState == ScreenState::Paused ? 1 : 0;
  p.pauseStartAge = p.paused ? at - g.pauseStart : 0;
  const PlayFlags& f = playFlags;
  p.nothingLeftPlayed = f.nothingLeftPlayed;
  p.helpSoundPlayed = f.helpSoundPlayed;
  p.selectionBlink = f.selectionBlink;
  p.barHelpEnabled = f.barHelpEnabled;
  p.barPauseEnabled = f.barPauseEnabled;
  p.barQuitEnabled = f.barQuitEnabled;
  p.savedBarHelpEnabled = f.savedBarHelpEnabled;
  p.savedBarPauseEnabled = f.savedBarPauseEnabled;
  p.savedBarQuitEnabled = f.savedBarQuitEnabled;
  p.barVisible = f.barVisible;
  kept.deadEnd = KeepDeadEndCheck();
  return kept;
}

bool ContinueGame(const KeptGame& kept) {
  PlayPosition position, walk;
  if (!KeptPosition(kept, position) || (kept.deadEnd.walkFor >= 0 && !KeptWalk(kept, walk))) return false;
  if (!ContinueDeal(kept)) {
    // The set's pictures replaced the wall's: the menus load theirs again.
    tileSetState.wallReloadPending = 1;
    return false;
  }
  const uint32_t now = TicksSinceStart();
  GameState& g = gameState;
  g.position = position;
  const KeptPlay& p = kept.play;
  g.sel1 = p.sel1;
  g.sel2 = p.sel2;
  g.sel1Set = p.sel1Set;
  g.sel2Set = p.sel2Set;
  g.hintShowing = p.hintShowing;
  g.helpsUsed = p.helpsUsed;
  g.helpAvailable = p.helpAvailable;
  g.helpNagging = p.helpNagging;
  g.flashMode = static_cast<FlashMode>(p.flashMode);
  g.flashLevel = p.flashLevel;
  g.hudOpaque = p.hudOpaque;
  g.blinkStart = now - p.blinkStartAge;
  g.hintStart = now - p.hintStartAge;
  g.hintEnd = now - p.hintEndAge;
  g.helpTimerStart = now - p.helpTimerStartAge;
  g.lastActionTime = now - p.lastActionAge;
  g.flashStepTime = now - p.flashStepAge;
  g.frameTime = now;
  PlayFlags& f = playFlags;
  f.gameSetUp = 1;
  f.nothingLeftPlayed = p.nothingLeftPlayed;
  f.helpSoundPlayed = p.helpSoundPlayed;
  f.selectionBlink = p.selectionBlink;
  f.barHelpEnabled = p.barHelpEnabled;
  f.barPauseEnabled = p.barPauseEnabled;
  f.barQuitEnabled = p.barQuitEnabled;
  f.savedBarHelpEnabled = p.savedBarHelpEnabled;
  f.savedBarPauseEnabled = p.savedBarPauseEnabled;
  f.savedBarQuitEnabled = p.savedBarQuitEnabled;
  f.barVisible = p.barVisible;
  f.keptRandom = kept.random;
  f.keptRandomPending = 1;
  ContinueScore(kept.score, now);
  ContinueDeadEndCheck(kept.deadEnd, walk);
  // Paused as it was, or paused now as its last frame left it.
  if (p.paused) {
    g.pauseEntry = 1;
    g.pauseStart = now - p.pauseStartAge;
    ChangeScreen(ScreenState::Paused);
  } else {
    Pause(now);
  }
  ClearStylusQueue();
  ClearKeyQueue();
  return true;
}
