/*
 * Runs the paused game's screen one frame per call. On entry PauseFrame empties the pool of
 * drifting tiles and clears the board's touch regions; each frame then sets the choices' regions,
 * starts at most one tile, draws the screen, moves the tiles and acts on at most one request, from
 * a tap or a key. The tiles live in the fixed array of pauseScreen, where the active flag marks a
 * slot in use. Requests end in ResumeGame, Redo or GiveUpFor.
 */
#include "game/screens/pause_screen.h"

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/touch.h"
#include "engine/graphics/blit.h"
#include "engine/graphics/font.h"
#include "engine/graphics/pictures.h"
#include "engine/graphics/screen_settings.h"
#include "game/core/ask_again.h"
#include "game/core/game_resources.h"
#include "game/core/key_commands.h"
#include "game/core/play_controller.h"
#include "game/core/screen_state.h"
#include "game/core/taps.h"
#include "game/core/tile_sets.h"
#include "game/screens/menu_bar.h"

PauseScreenState pauseScreen;

namespace {

// Fills the first free slot; with all 100 in use the loop runs out and no tile is added.
void SpawnTile(int16_t width, int16_t height) {
  for (DriftingTile& tile : pauseScreen.tiles) {
    if (tile.active) continue;
    tile.active = 1;
    tile.direction = static_cast<uint16_t>(RandomInt(DriftUp, DriftRight));
    tile.speed = static_cast<int16_t>(RandomInt(1, 8));
    tile.face = static_cast<uint16_t>(RandomInt(0, tileSetState.tileSetFaceCount - 1));
    // Both positions are drawn whatever the direction, and one is used: a along the top and bottom
    // edges, b along the sides. Subtracting the tile's size keeps the whole face between the
    // corners.
    const int16_t a = static_cast<int16_t>(RandomInt(0, width - TileFaceWidth));
    const int16_t b = static_cast<int16_t>(RandomInt(0, height - TileFaceHeight));
    // Each starts just off the edge it comes in from.
    switch (tile.direction) {
      case DriftDown:
        tile.x = a, tile.y = -TileFaceHeight;
        break;
      case DriftUp:
        tile.x = a, tile.y = static_cast<int16_t>(height + TileFaceHeight);
        break;
      case DriftLeft:
        tile.x = static_cast<int16_t>(width + TileFaceWidth), tile.y = b;
        break;
      default:
        tile.x = -TileFaceWidth, tile.y = b;
        break;
    }
    return;
  }
}

void MoveTile(DriftingTile& tile, int16_t width, int16_t height) {
  switch (tile.direction) {
    case DriftUp:
      tile.y = static_cast<int16_t>(tile.y - tile.speed);
      // The test is strict: at y = -TileFaceHeight the bottom edge picture, drawn at y +
      // TileFaceHeight, still stands at row 0, so the slot is kept until a later step.
      if (tile.y < -TileFaceHeight) tile.active = 0;
      break;
    case DriftDown:
      tile.y = static_cast<int16_t>(tile.y + tile.speed);
      if (tile.y > height + TileFaceHeight) tile.active = 0;
      break;
    case DriftLeft:
      tile.x = static_cast<int16_t>(tile.x - tile.speed);
      if (tile.x < -TileFaceWidth) tile.active = 0;
      break;
    default:
      tile.x = static_cast<int16_t>(tile.x + tile.speed);
      if (tile.x > width + TileFaceWidth) tile.active = 0;
      break;
  }
}

// Serves both to measure and to draw a choice, so that its region fits its text.
constexpr uint32_t SolidChoice = StyleCentre | StyleShadow;
// "Redo" with nothing to take again lets more of the wood through.
constexpr int16_t UnavailableAlpha = 80;

void SetChoiceRegions() {
  for (const PauseChoice& choice : PauseChoices) {
    const uint16_t width = StringWidth(choice.text, SolidChoice);
    // A text 41 pixels wide gets a region starting at x = 120 - 20 = 100.
    SetTouchRegion(choice.region, static_cast<int16_t>(120 - width / 2), static_cast<int16_t>(choice.y), width,
                   PauseChoiceHeight);
  }
}

void DrawChoices(uint32_t now) {
  for (const PauseChoice& choice : PauseChoices) {
    // Only the look changes: the region of a faint "Redo" stays set, so a tap on it is caught
    // there instead of resuming the game.
    const bool unavailable = choice.region == PauseRedoRegion && !RedoAvailable();
    DrawString(120, choice.y, choice.text, unavailable ? SolidChoice | StyleBlend : SolidChoice, ColourWhite,
               unavailable ? UnavailableAlpha : 50);
  }
  if (const char* question = AskAgainQuestion(now)) DrawString(120, PauseQuestionY, question, SolidChoice, ColourWhite, 50);
}

// A choice that gives the game up acts on its second request, and play goes
// on with the new game.
void GiveUpFor(AskedChoice choice, bool byKey, uint32_t now) {
  // A first request ends here with the game untouched and still paused.
  if (!AskAgain(choice, byKey, now)) {
    if (!byKey) PlayEffect(SoundPop);
    return;
  }
  if (choice == AskedChoice::Restart) {
    RestartGame();
  } else {
    StartNewDeal();
  }
  ChangeScreen(ScreenState::Playing);
}

void Redo(uint32_t now) {
  // Tested before ResumeGame, so that a request with nothing to take again leaves the game paused.
  if (!RedoAvailable()) return;
  ResumeGame(now);
  RedoPair(now);
}

}  // namespace

void PauseFrame() {
  const int16_t width = static_cast<int16_t>(screenSettings.width);
  const int16_t height = static_cast<int16_t>(screenSettings.height);
  if (TakePauseEntry()) {
    SeedRandom(static_cast<int32_t>(TicksSinceStart()));
    // Frees the slots left from the last pause. This and the clearing of the regions must come
    // before SetChoiceRegions and SpawnTile, whose work they would otherwise wipe out.
    pauseScreen = PauseScreenState();
    // The board's regions go with the board; the choices' come in their place.
    ClearScreenRegions();
  }
  SetChoiceRegions();
  SpawnTile(width, height);
  DrawPlayBackground();
  for (DriftingTile& tile : pauseScreen.tiles) {
    if (!tile.active) continue;
    DrawPicture(FirstTileSlot + tile.face, tile.x, tile.y, BlitOpaque, ColourWhite, 50);
    DrawPicture(SlotTileRightEdge, tile.x + TileFaceWidth, tile.y, BlitKeyed, ColourWhite, 50);
    DrawPicture(SlotTileBottomEdge, tile.x, tile.y + TileFaceHeight, BlitKeyed, ColourWhite, 50);
  }
  // Moving after drawing shows each new tile at its starting place first, and a slot freed here
  // can be filled again by the next frame's SpawnTile.
  for (DriftingTile& tile : pauseScreen.tiles)
    if (tile.active) MoveTile(tile, width, height);
  DrawString(120, 150, "Game Paused", StyleCentre | StyleShadow, ColourWhite, 50);
  // One time serves the question and the request. The choices are drawn before input is read, so a
  // question raised by this frame's tap first appears in the next frame.
  const uint32_t now = TicksSinceStart();
  DrawChoices(now);
  // A tap resumes, and so do Escape and P; on a choice it takes the choice.
  const Tap tap = PollTap();
  // Taken even when a tap came too; the tap then wins and this key is not acted on.
  const KeyCommand key = TakeKeyCommand();
  if (tap.tapped) {
    switch (RegionOfTap(tap)) {
      case PauseRedoRegion:
        Redo(now);  // with nothing to take again the tap does nothing
        return;
      case PauseRestartRegion:
        GiveUpFor(AskedChoice::Restart, false, now);
        return;
      case PauseNewDealRegion:
        GiveUpFor(AskedChoice::NewDeal, false, now);
        return;
      default:
        ResumeGame(now);
        return;
    }
  }
  switch (key) {
    case KeyCommand::Back:
    case KeyCommand::Pause:
      ResumeGame(now);
      return;
    case KeyCommand::Redo:
      Redo(now);
      return;
    case KeyCommand::Restart:
      GiveUpFor(AskedChoice::Restart, true, now);
      return;
    case KeyCommand::NewDeal:
      GiveUpFor(AskedChoice::NewDeal, true, now);
      return;
    default:
      return;
  }
}
