// The game's start-up on the real data, in this process: every picture slot
// holds a picture of its size, the font is built and the effects are loaded.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/run_state.h"
#include "engine/graphics/font.h"
#include "engine/graphics/pictures.h"
#include "engine/sound/playback.h"
#include "engine/storage/seal.h"
#include "game/core/game_resources.h"
#include "game/rules/score_file.h"
#include "tests/game/running_game.h"

namespace fs = std::filesystem;

namespace {

// Start() is left to each test, so that a test can first remove files from the installation under
// root.
class GameStartUp : public RunningGame {};

// The size expected in one picture slot: an exact match, or an upper limit where the piece is
// trimmed.
struct SlotSize {
  uint32_t slot;
  uint16_t width, height;
  bool exact;  // trimmed pieces may be smaller
};

}  // namespace

TEST_F(GameStartUp, EverySlotHoldsItsPicture) {
  ASSERT_TRUE(Start()) << engineCore.startFailure;
  const SlotSize sizes[] = {
      {SlotTileRightEdge, 2, 30, true},        {SlotTileBottomEdge, 24, 2, true},
      {SlotMenuBarSegment, 60, 18, true},      {SlotBoardPreviewSurface, 70, 30, true},
      {SlotUnusedPiece, 70, 30, true},         {SlotTitleBanner, 229, 52, false},
      {SlotShadowClean, 22, 28, true},         {SlotShadowScratch, 22, 28, true},
      {SlotSpeakerOn, 12, 18, false},          {SlotSpeakerOff, 12, 18, false},
      {SlotKeyCap, 18, 18, true},              {450, 22, 3, false},
      {1000, 3, 28, false},                    {456, 22, 28, false},
      {665, 5, 6, false},                      {SlotBannerSubtitle, 240, 320, false},
  };
  for (const SlotSize& s : sizes) {
    // The upper limits below would also accept an empty slot of size 0, so the slot must hold a
    // picture first.
    EXPECT_TRUE(PictureValid(s.slot)) << s.slot;
    if (s.exact) {
      EXPECT_EQ(PictureWidth(s.slot), s.width) << s.slot;
      EXPECT_EQ(PictureHeight(s.slot), s.height) << s.slot;
    } else {
      EXPECT_LE(PictureWidth(s.slot), s.width) << s.slot;
      EXPECT_LE(PictureHeight(s.slot), s.height) << s.slot;
    }
  }
  // Three woods, each covering the screen three across and four down.
  for (uint32_t slot : {SlotWoodA, SlotWoodB, SlotWoodC}) {
    // On the 240 by 320 screen this asks for at least 80 by 80 pixels.
    EXPECT_GE(PictureWidth(slot) * 3, 240) << slot;
    EXPECT_GE(PictureHeight(slot) * 4, 320) << slot;
  }
  EXPECT_FALSE(PictureValid(SlotScratch));  // released after cutting
  // Holds only when the glyphs were measured one by one; an unbuilt font with equal widths would
  // fail.
  EXPECT_LT(StringWidth("i", 0), StringWidth("W", 0));
  // Slot 13 is the one among the first 18 that must stay without a sound.
  for (uint32_t slot = 0; slot < 18; ++slot) EXPECT_EQ(sampleBank.slots[slot].prepared, slot != 13) << slot;
}

TEST_F(GameStartUp, MissingSoundArchiveIsNoFailure) {
  fs::remove(root / "data" / "sound.dar");
  ASSERT_TRUE(Start()) << engineCore.startFailure;
  // The start succeeds with the whole bank silent, so code that plays a sound may meet an
  // unprepared slot.
  for (const SoundSlot& slot : sampleBank.slots) EXPECT_FALSE(slot.prepared);
}

TEST_F(GameStartUp, FlashRampEndsInTwoWhites) {
  ASSERT_TRUE(Start()) << engineCore.startFailure;
  // From 128 at entry 0 to 248 at entry 15 is an even step of 8; the two entries after that are
  // full white.
  EXPECT_EQ(gameColours.flashRamp[0], MakeColour(128, 128, 128));
  EXPECT_EQ(gameColours.flashRamp[15], MakeColour(248, 248, 248));
  EXPECT_EQ(gameColours.flashRamp[16], MakeColour(255, 255, 255));
  EXPECT_EQ(gameColours.flashRamp[17], MakeColour(255, 255, 255));
}

TEST_F(GameStartUp, AFirstRunWritesTheScoreFileEvenWhenAPictureIsMissing) {
  fs::remove(root / "data" / "woodc24.qpf");
  // The file must be absent beforehand, or the seal check at the end would not prove that this
  // start wrote it.
  ASSERT_FALSE(fs::exists(root / "data" / "hiscores.dat"));
  // The missing wood picture fails the start, yet the score file has to be there, complete with
  // its seal.
  EXPECT_FALSE(Start());
  EXPECT_TRUE(VerifyFileSeal(ScoreFileName));
}
