/*
 * Fills the game's picture, font and sound slots at start-up and makes its colours.
 * LoadGameResources brings each sheet into SlotScratch, cuts its pieces into slots of their own
 * and releases it before the next sheet takes the same slot; the backgrounds load straight into
 * theirs. The key colour is set before the first load, and BannerShapeOf later compares pixels
 * with it. A picture that fails ends the loading, while a sound archive that fails is only
 * reported. MakeGameColours and MakeFlashRamp fill the other fields of gameColours.
 */
#include "game/core/game_resources.h"

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <iterator>

#include "engine/core/run_state.h"
#include "engine/graphics/font.h"
#include "engine/graphics/picture_file.h"
#include "engine/graphics/pictures.h"
#include "engine/sound/playback.h"

GameColours gameColours;
BannerShape bannerShape;
SoundArchive gameSounds;

namespace {

struct Cut {
  uint32_t slot;
  uint16_t x, y, width, height;
  bool noTrim;
};

// The pieces of the general sheet, in the order they are cut.
constexpr Cut OtherStuffCuts[] = {
    {SlotTileRightEdge, 24, 1, 2, 30, true},   {SlotTileBottomEdge, 2, 29, 24, 2, true},
    {SlotTitleBanner, 0, 32, 229, 52, false},  {SlotMenuBarSegment, 46, 13, 60, 18, true},
    {SlotBoardPreviewSurface, 107, 0, 70, 30, true}, {SlotUnusedPiece, 177, 0, 70, 30, true},
};

// The shadow pieces, all trimmed, in the order they are cut: slot 450 + k for
// k = 0 to 6, with 1000 + k after each of the first three, then the lower
// right pieces.
constexpr Cut ShadowCuts[] = {
    {450, 2, 2, 22, 3, false},    {1000, 2, 2, 3, 28, false},  {451, 27, 2, 2, 2, false},
    {1001, 27, 4, 3, 26, false},  {452, 52, 2, 2, 2, false},   {1002, 54, 2, 20, 28, false},
    {453, 77, 2, 22, 28, false},  {454, 102, 2, 22, 28, false}, {455, 127, 2, 22, 28, false},
    {456, 152, 2, 22, 28, false}, {660, 2, 55, 22, 6, false},  {1005, 19, 33, 5, 22, false},
    {661, 44, 33, 5, 24, false},  {1006, 45, 57, 4, 4, false}, {662, 52, 55, 17, 6, false},
    {1007, 69, 56, 5, 5, false},  {663, 94, 33, 5, 28, false}, {664, 102, 55, 22, 6, false},
    {665, 144, 55, 5, 6, false},
};

struct WholeFile {
  uint32_t slot;
  const char* path;
};

constexpr WholeFile Backgrounds[] = {
    {SlotWoodA, "data/wooda24.qpf"},       {SlotWoodB, "data/woodb24.qpf"},
    {SlotWoodC, "data/woodc24.qpf"},       {SlotSpeakerOn, "data/speakera.qpf"},
    {SlotSpeakerOff, "data/speakerb.qpf"}, {SlotKeyCap, "data/texture.qpf"},
};

constexpr const char* SoundArchivePath = "data/sound.dar";

struct Effect {
  uint32_t slot;
  const char* name;
};

constexpr Effect Effects[] = {
    {SoundYeehaa, "s-yeehaa.wav"},       {SoundBlip, "s-blip.wav"},
    {SoundGameOver, "s-gameover.wav"},   {SoundHooray, "s-hooray.wav"},
    {SoundMatte, "s-matte.wav"},         {SoundWelcome, "s-oooooo.wav"},
    {SoundPop, "s-pop.wav"},             {SoundSplosh, "s-splosh.wav"},
    {SoundTicks, "s-ticks.wav"},         {SoundBeamer, "s-beamer.wav"},
    {SoundTock, "s-tock.wav"},           {SoundBye, "s-bye.wav"},
    {SoundHelpAvailable, "s-helpavailable.wav"}, {SoundNothingLeft, "s-nothingleft.wav"},
    {SoundSaveScore, "s-savescore.wav"}, {SoundBadMove, "s-badmove.wav"},
    {SoundBadSelect, "s-badselect.wav"}, {SoundUndo, "s-undo.wav"},
};

// Loads one picture file and, on failure, notes the path and the reason before returning false, so
// callers need only pass the failure on.
bool Load(uint32_t slot, const char* path) {
  FileProblem problem = FileProblemNone;
  if (LoadPicture(slot, path, &problem)) return true;
  char line[MaxPathLength + 64];
  std::snprintf(line, sizeof line, "cannot load %s: %s", path, FileProblemText(problem));
  NoteStartFailure(line);
  return false;
}

void CutAll(const Cut* cuts, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Cut& c = cuts[i];
    GrabPicture(c.slot, SlotScratch, c.x, c.y, c.width, c.height, c.noTrim);
  }
}

}  // namespace

bool LoadGameResources() {
  gameColours.keyColour = MakeColour(132, 0, 173);
  SetColourKey(gameColours.keyColour);

  if (!Load(SlotScratch, "data/otherstuff24.qpf")) return false;
  CutAll(OtherStuffCuts, std::size(OtherStuffCuts));
  ReleasePicture(SlotScratch);
  // Needs both the cut banner and keyColour, so it cannot move above either.
  bannerShape = BannerShapeOf(SlotTitleBanner);

  // The subtitle goes into its own slot, so the font sheet stays in SlotScratch for BuildFont.
  if (!Load(SlotScratch, "data/font24.qpf") || !Load(SlotBannerSubtitle, "data/selogo.qpf")) return false;
  // Cells of 12 x 15 from (1, 1), 16 a row, characters 33 to 126.
  BuildFont(SlotScratch, 1, 1, 12, 15, 16, 33, 126);
  ReleasePicture(SlotScratch);

  if (!Load(SlotScratch, "data/tileshadows24.qpf")) return false;
  CutAll(ShadowCuts, std::size(ShadowCuts));
  ReleasePicture(SlotScratch);

  // The clean copy and the scratch in which the board composes tile shadows.
  for (uint32_t slot : {SlotShadowClean, SlotShadowScratch}) {
    // The same size as the 22 x 28 shadow pieces in slots 453 to 456.
    CreatePicture(slot, 22, 28, 16);
    FillPicture(slot, gameColours.keyColour, 0);
  }

  for (const WholeFile& file : Backgrounds) {
    if (!Load(file.slot, file.path)) return false;
  }

  // Without its sound archive the game plays silently, and says why.
  FileProblem problem = FileProblemNone;
  // A failure here does not return: the pictures are all loaded by now, and the start-up still
  // succeeds.
  if (!LoadSoundArchive(gameSounds, SoundArchivePath, &problem)) {
    char line[MaxPathLength + 64];
    std::snprintf(line, sizeof line, "cannot load %s: %s; the game plays without sound", SoundArchivePath,
                  FileProblemText(problem));
    TellProblem(line);
  }
  for (const Effect& effect : Effects) RegisterSound(gameSounds, effect.slot, effect.name);
  return true;
}

// Walks the columns from left to right and keeps the longest run without a key pixel. With columns
// 10 to 219 solid in a banner 229 wide, the run opens at 10 and closes at x = 220, giving
// solidLeft 10 and solidRight 220.
BannerShape BannerShapeOf(uint32_t slot) {
  BannerShape shape;
  if (!PictureValid(slot)) return shape;
  const Picture& banner = *PictureRecord(slot);
  int32_t runStart = 0;
  // One step past the last column, where solid starts false, closes a run that reaches the right
  // edge without reading a pixel there.
  for (int32_t x = 0; x <= banner.width; ++x) {
    bool solid = x < banner.width;
    for (int32_t y = 0; solid && y < banner.height; ++y)
      solid = banner.pixels[size_t(y) * banner.width + x] != gameColours.keyColour;
    if (solid) continue;
    // Strictly greater, so the leftmost of equal runs stays, and an empty run, with x equal to
    // runStart, changes nothing.
    if (x - runStart > shape.solidRight - shape.solidLeft) {
      shape.solidLeft = static_cast<int16_t>(runStart);
      shape.solidRight = static_cast<int16_t>(x);
    }
    runStart = x + 1;
  }
  return shape;
}

void MakeGameColours() {
  gameColours.shadow = MakeColour(5, 5, 5);
  gameColours.darkGrey = MakeColour(25, 25, 25);
  gameColours.white = MakeColour(255, 255, 255);
}

void MakeFlashRamp() {
  for (uint32_t k = 0; k < FlashRampSize; ++k) {
    // Steps 0 to 15 climb from 128 to 248; step 16 would give 256, which wraps to 0 in a uint8_t,
    // so the last two steps stay at 255.
    uint8_t g = k < 16 ? static_cast<uint8_t>(128 + 8 * k) : 255;
    gameColours.flashRamp[k] = MakeColour(g, g, g);
  }
}
