#include "game/core/play_controller.h"

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/touch.h"
#include "game/core/board_renderer.h"
#include "game/core/dealing.h"
#include "game/core/game_resources.h"
#include "game/core/game_state.h"
#include "game/core/key_commands.h"
#include "game/core/scoring.h"
#include "game/core/screen_state.h"
#include "game/core/taps.h"
#include "game/core/tile_rules.h"
#include "game/core/tile_sets.h"

namespace {

int32_t RegionUnderStylus() {
  return HitTest(static_cast<uint16_t>(inputState.stylusX), static_cast<uint16_t>(inputState.stylusY), true);
}

bool SameTile(const TilePlace& a, const TilePlace& b) { return a.x == b.x && a.y == b.y && a.layer == b.layer; }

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
  gameState.pendingPoints = static_cast<int16_t>(gameState.pendingPoints - HelpCost(gameState.tilesLeft));
  playFlags.barHelpEnabled = 0;
  PlayEffect(SoundTicks);
  FindMove(FindMoveHelp);
  gameState.hintStart = now;
  gameState.blinkStart = now - BlinkPlainMs;  // the hint lights up at once
}

void Quit() {
  frontEnd.screenState = ScreenState::GameAborted;
  PlayEffect(SoundGameOver);
  tileSetState.wallReloadPending = 1;
  HideMenuBar();
}

void Pause(uint32_t now) {
  gameState.pauseEntry = 1;
  gameState.pauseStart = now;
  frontEnd.screenState = ScreenState::Paused;
  gameState.elapsedMs += now - gameState.segmentStart;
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

// A desktop's keys for the bar's items; true when the game was paused.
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
    default:
      return false;
  }
}

void RemovePair(const TilePlace& second, uint32_t now) {
  PlayEffect(SoundBlip);
  gameState.sel1Set = gameState.sel2Set = 0;
  gameState.grid.cells[gameState.sel1.layer][gameState.sel1.y][gameState.sel1.x] = 0;
  gameState.grid.cells[second.layer][second.y][second.x] = 0;
  gameState.lastMatchTime = now;
  PlayEffect(SoundMatte);
  gameState.tilesLeft = static_cast<uint16_t>(gameState.tilesLeft - 2);
  gameState.pendingPoints = static_cast<int16_t>(gameState.pendingPoints + PointsPerPair);
  if (!gameState.clockRunning) {
    // The first pair starts the clock.
    gameState.clockRunning = 1;
    gameState.lastTockTime = now;
  }
  gameState.lastActionTime = now;
  gameState.helpNagging = 0;
  RebuildTouchRegions();
  if (gameState.tilesLeft > 0) FindMove(FindMoveCheck);
}

void TapTile(const TilePlace& tile, uint32_t now) {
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
    gameState.sel2 = tile;
    if (FaceAt(gameState.sel1) != FaceAt(tile)) {
      PlayEffect(SoundBadMove);
    } else {
      RemovePair(tile, now);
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

}  // namespace

void PlayFrame() {
  if (!playFlags.gameSetUp) StartGame();
  UpdatePlayTimers();
  DrawBoard();
  if (CheckGameEnd()) return;
  if (gameState.hintShowing) DismissHint();
  DrawPlayHud();
  if (HandleKeyCommand(TicksSinceStart())) return;

  const int32_t region = RegionUnderStylus();
  if (!PollTap()) return;
  const uint32_t now = TicksSinceStart();
  if (region <= 0) {
    PlayEffect(SoundBadSelect);
    return;
  }
  switch (region) {
    case RegionHelp:
      UseHelp(now);
      return;
    case RegionQuit:
      Quit();
      return;
    case RegionPause:
      Pause(now);
      return;
    case RegionFlash:
      StartFlash(now);
      return;
    default:
      break;
  }
  // The region is where the stylus is now, which may be another than the
  // tap's (the speaker icon's, say): only a listed tile's entry is a tile.
  if (region >= FirstFreeTileEntry && region < freeTileList.count) TapTile(FreeTile(static_cast<uint16_t>(region)), now);
}

void UpdatePlayTimers() {
  const uint32_t now = TicksSinceStart();
  playFlags.selectionBlink = 0;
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
