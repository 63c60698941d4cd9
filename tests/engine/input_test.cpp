/*
 * Drives the engine's input calls directly, with no window or message loop, and checks what comes
 * out of the key, character and stylus queues. The fixture puts a hand-set clock under the engine,
 * so the held time of a release is an exact number of milliseconds. The input state, the stylus
 * area and the engine's clock are globals, so the fixture resets them before a test and again
 * after it. Most tests make their calls in the order a window would, pop the events oldest first,
 * and end on a pop of type InputEmpty to prove that nothing more was pushed.
 */
#include "engine/core/input.h"

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/platform_services.h"

namespace {

// Time stands still until a test changes it, so calls with no advance between them happen in the
// same millisecond.
class FakeClock : public PlatformServices {
 public:
  uint32_t now = 0;
  uint32_t TickCount() override { return now; }
};

class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    // A start other than zero tells the system's tick count apart from the time since StartClock:
    // 5000 here must read as 0.
    clock.now = 5000;
    InstallPlatformServices(&clock);
    ResetInput();
    StartClock();  // the engine's clock starts at 5000
    // Window and screen have the same size, so positions pass through unscaled unless a test sets
    // another area.
    SetStylusArea(240, 320, 240, 320);
  }
  void TearDown() override {
    // The clock is a member of the fixture and is destroyed with it, so the global pointer to it
    // has to be cleared here.
    InstallPlatformServices(nullptr);
    ResetInput();
    SetStylusArea(320, 240, 320, 240);
  }
  void Advance(uint32_t ms) { clock.now += ms; }

  FakeClock clock;
};

InputEvent PopKey() { return PopInputEvent(inputState.keyQueue); }

// The held time is in milliseconds and is 0 on a press. The modifiers are not compared here; the
// modifier test reads them itself.
void ExpectEvent(const InputEvent& e, uint32_t code, uint8_t type, int16_t x, int16_t y, uint32_t held) {
  EXPECT_EQ(e.code, code);
  EXPECT_EQ(e.type, type);
  EXPECT_EQ(e.x, x);
  EXPECT_EQ(e.y, y);
  EXPECT_EQ(e.held, held);
}

TEST_F(InputTest, ResetClearsEverythingAndLeavesTheClockToItsOwner) {
  SetInputMode(InputModeTrackMoves | InputModeHardwareStylus);
  InputStylusMove(50, 60);
  InputStylusDown(0);
  InputKeyDown(65);
  InputChar('a');
  // 90000 - 5000 = 85000: the reset leaves the clock's zero where it was, and only the StartClock
  // after it moves the zero to 90000.
  clock.now = 90000;
  ResetInput();
  EXPECT_EQ(TicksSinceStart(), 85000u);
  StartClock();
  EXPECT_EQ(TicksSinceStart(), 0u);
  Advance(25);
  EXPECT_EQ(TicksSinceStart(), 25u);
  // A reset does not clear the mode to 0 but puts it at 1, although another bit was set above.
  EXPECT_EQ(inputState.inputMode, 1);
  EXPECT_EQ(inputState.stylusX, 0);
  EXPECT_EQ(inputState.buttonDown[0], 0);
  EXPECT_EQ(PopStylusEvent().type, InputEmpty);
  EXPECT_EQ(PopKey().type, InputEmpty);
  EXPECT_EQ(PopInputEvent(inputState.charQueue).type, InputEmpty);
  InputKeyUp(65);  // the press was forgotten: no release
  EXPECT_EQ(PopKey().type, InputEmpty);
}

// Codes that stand at several positions of the key table are the key of the
// last position.
TEST_F(InputTest, PlatformCodesMapToTheLastPositionInTheKeyTable) {
  struct Case {
    uint32_t code;
    int32_t key;
  };
  // Key codes are compared whole: 65 gives key 101, but 256 + 65 gives -1. MapHardwareKey differs,
  // as it looks at the low byte alone.
  const Case cases[] = {
      {1, 0},    {15, 14},  {19, 18},  {37, 19},  {40, 22},  {24, 23},  {27, 26},
      {48, 84},  {57, 93},  {65, 101}, {77, 113}, {78, 50},  {90, 62},  {28, 63},
      {30, 65},  {3, 74},   {4, 75},   {41, 76},  {42, 77},  {8, 78},   {43, 79},
      {189, 114}, {192, 119}, {220, 125},
      // not in the table
      {0, -1},   {20, -1},  {23, -1},  {31, -1},  {36, -1},  {91, -1},  {134, -1},
      {193, -1}, {255, -1}, {256 + 65, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ResetInput();
    EXPECT_EQ(EngineKeyOf(c.code), c.key);
    InputKeyDown(c.code);
    InputEvent e = PopKey();
    // A code without a key pushes nothing at all, so no reader has to deal with an event whose
    // code is -1.
    if (c.key < 0) {
      EXPECT_EQ(e.type, InputEmpty);
    } else {
      ExpectEvent(e, static_cast<uint32_t>(c.key), InputPressed, 0, 0, 0);
    }
  }
}

TEST_F(InputTest, TapCarriesThePositionFromBeforeTheTouchOnPressAndTheTouchOnRelease) {
  InputStylusMove(10, 10);
  Advance(40);
  // The order in which the window procedure makes its calls.
  InputStylusDown(0);
  InputStylusMove(100, 200);
  Advance(120);
  InputStylusUp(0);
  InputStylusMove(100, 200);

  // The press was pushed before the move to 100, 200, so it still holds 10, 10; the release comes
  // after that move and holds the new place. Code that needs the point touched must not take it
  // from the press. The 40 ms before the touch are not part of the held time.
  ExpectEvent(PopStylusEvent(), 0, InputPressed, 10, 10, 0);
  ExpectEvent(PopStylusEvent(), 0, InputReleased, 100, 200, 120);
  EXPECT_EQ(PopStylusEvent().type, InputEmpty);
  EXPECT_EQ(inputState.stylusX, 100);
  EXPECT_EQ(inputState.stylusY, 200);
}

TEST_F(InputTest, StylusButtonPressesAndReleases) {
  InputStylusDown(0);
  Advance(10);
  InputStylusDown(0);  // already down: pushed again, the press time stays
  Advance(40);
  InputStylusUp(0);
  InputStylusUp(0);  // not down: nothing
  InputStylusDown(5);  // there are five buttons, 0 to 4
  InputStylusUp(5);
  ExpectEvent(PopStylusEvent(), 0, InputPressed, 0, 0, 0);
  ExpectEvent(PopStylusEvent(), 0, InputPressed, 0, 0, 0);
  // 10 + 40 = 50, counted from the first press; counted from the second it would be 40.
  ExpectEvent(PopStylusEvent(), 0, InputReleased, 0, 0, 50);
  EXPECT_EQ(PopStylusEvent().type, InputEmpty);
}

// Pushes 101 events: the queue takes 100, gives them back in order and
// drops the 101st.
void ExpectAHundredInOrder(EventQueue& queue, uint32_t first) {
  // The number serves as the event's code, so a lost or swapped event shows. Callers pass a
  // different first number each time, so an event left over from an earlier round cannot pass for
  // a new one.
  for (uint32_t n = first; n < first + 101; ++n) PushInputEvent(queue, InputEvent{n, InputPressed, 0, 0, 0});
  for (uint32_t n = first; n < first + 100; ++n) {
    InputEvent e = PopInputEvent(queue);
    ASSERT_EQ(e.type, InputPressed);
    ASSERT_EQ(e.code, n);
  }
  // Had the last push been kept, its code, first + 100, would come out here.
  EXPECT_EQ(PopInputEvent(queue).type, InputEmpty);
}

TEST_F(InputTest, FullQueueDropsNewEventsAndKeepsTheUnreadOnes) {
  EventQueue queue;
  ExpectAHundredInOrder(queue, 0);
  // Again from where the first hundred left it: the ring works across its wrap.
  ExpectAHundredInOrder(queue, 1000);
  // And from part-way round.
  PushInputEvent(queue, InputEvent{7, InputReleased, 0, 0, 0});
  EXPECT_EQ(PopInputEvent(queue).code, 7u);
  ExpectAHundredInOrder(queue, 2000);
}

TEST_F(InputTest, PopOfAnEmptyQueueLeavesItAsItWas) {
  EventQueue queue;
  PushInputEvent(queue, InputEvent{1, InputPressed, 0, 0, 0});
  // A pop reports an empty queue with this same type, so a stored event of that type could not be
  // told from no event.
  PushInputEvent(queue, InputEvent{2, InputEmpty, 0, 0, 0});  // no event: ignored
  EXPECT_EQ(PopInputEvent(queue).code, 1u);
  EXPECT_EQ(PopInputEvent(queue).type, InputEmpty);
  EXPECT_EQ(PopInputEvent(queue).type, InputEmpty);
  // The empty pops took nothing: the next event is the next one read, and
  // the queue still holds a hundred.
  PushInputEvent(queue, InputEvent{3, InputPressed, 0, 0, 0});
  EXPECT_EQ(PopInputEvent(queue).code, 3u);
  ExpectAHundredInOrder(queue, 10);
}

TEST_F(InputTest, KeyRepeatPushesEveryPressAndTimesTheReleaseFromTheFirst) {
  InputKeyUp(65);  // a release without a press pushes nothing
  InputKeyDown(65);
  Advance(30);
  InputKeyDown(65);
  Advance(70);
  InputKeyUp(65);
  ExpectEvent(PopKey(), 101, InputPressed, 0, 0, 0);
  ExpectEvent(PopKey(), 101, InputPressed, 0, 0, 0);
  // 30 + 70 = 100: the repeat pushed its own press but did not restart the held time.
  ExpectEvent(PopKey(), 101, InputReleased, 0, 0, 100);
  EXPECT_EQ(PopKey().type, InputEmpty);
}

// The press time is 0 here, so a stored time of 0 must not be taken to mean that the key is up.
// The release reports 15 - 0 = 15.
TEST_F(InputTest, KeyPressedInTheFirstMillisecondIsStillReleased) {
  ASSERT_EQ(TicksSinceStart(), 0u);
  InputKeyDown(3);
  Advance(15);
  InputKeyUp(3);
  ExpectEvent(PopKey(), 74, InputPressed, 0, 0, 0);
  ExpectEvent(PopKey(), 74, InputReleased, 0, 0, 15);
}

TEST_F(InputTest, HardwareButtonActsAsATapWhenItIsTheStylus) {
  SetInputMode(InputModeTrackMoves | InputModeHardwareStylus);
  InputStylusMove(30, 40);
  // The window procedure translates the code in InputModeHardwareStylus before the key table.
  ASSERT_EQ(MapHardwareKey(193), HardwareStylusCode);
  InputKeyDown(MapHardwareKey(193));
  Advance(70);
  InputKeyUp(MapHardwareKey(193));

  // One button gives two pairs of events. The stylus pair stands at the last stylus position; the
  // key pair has engine key 14, which the key table gives for the mapped code 15, and keeps its
  // position at 0, 0.
  ExpectEvent(PopStylusEvent(), 0, InputPressed, 30, 40, 0);
  ExpectEvent(PopStylusEvent(), 0, InputReleased, 30, 40, 70);
  EXPECT_EQ(PopStylusEvent().type, InputEmpty);
  ExpectEvent(PopKey(), 14, InputPressed, 0, 0, 0);
  ExpectEvent(PopKey(), 14, InputReleased, 0, 0, 70);
}

TEST_F(InputTest, KeyFourteenDrivesTheStylusOnlyInModesTwoAndFour) {
  struct Case {
    uint8_t mode;
    bool stylus;
  };
  // The mode is a set of bits: 3 is 1 + 2 and 5 is 1 + 4, so both drive the stylus, while 1 and 8
  // contain neither 2 nor 4.
  const Case cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}, {5, true}, {8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    ResetInput();
    SetInputMode(c.mode);
    InputKeyDown(HardwareStylusCode);
    InputKeyUp(HardwareStylusCode);
    EXPECT_EQ(PopStylusEvent().type, c.stylus ? InputPressed : InputEmpty);
    EXPECT_EQ(PopStylusEvent().type, c.stylus ? InputReleased : InputEmpty);
    // The key events come in every mode; another key never drives the stylus.
    EXPECT_EQ(PopKey().type, InputPressed);
    EXPECT_EQ(PopKey().type, InputReleased);
    InputKeyDown(16);
    EXPECT_EQ(PopStylusEvent().type, InputEmpty);
  }
}

TEST_F(InputTest, ReleasingKeyFourteenReleasesTheStylusEvenWithoutItsOwnPress) {
  SetInputMode(InputModeTrackMoves | InputModeHardwareStylus);
  InputStylusDown(0);
  Advance(20);
  // The key itself was never down, so no key event follows, yet the stylus is let go, with the 20
  // ms since its own press.
  InputKeyUp(HardwareStylusCode);
  EXPECT_EQ(PopStylusEvent().type, InputPressed);
  ExpectEvent(PopStylusEvent(), 0, InputReleased, 0, 0, 20);
  EXPECT_EQ(PopKey().type, InputEmpty);
}

TEST_F(InputTest, HardwareCodesAreComparedOnTheirLowByte) {
  struct Case {
    uint32_t code;
    uint32_t mapped;
  };
  // 256 + 194 has the low byte 194 and so maps to 15. The result 15 maps to 0 in turn, so a code
  // must be translated only once.
  const Case cases[] = {{134, 15}, {192, 15}, {193, 15}, {196, 15}, {256 + 194, 15},
                        {0x7F00 + 134, 15}, {133, 0}, {135, 0}, {191, 0}, {197, 0}, {15, 0}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(MapHardwareKey(c.code), c.mapped) << c.code;
}

TEST_F(InputTest, StylusMovesAreScaledFromTheWindowAndClampedToTheScreen) {
  struct Case {
    uint16_t windowWidth, windowHeight, width, height;
    int16_t x, y;
    int16_t expectX, expectY;
  };
  // A position is divided by window size over screen size, cut to a whole number and held between
  // 0 and the last pixel. At 360 to 240 the ratio is 1.5, so 100 gives 66.67 and then 66. In the 1
  // by 1 window, 300 comes to 72000, beyond an int16_t, and ends at 239.
  const Case cases[] = {
      {240, 320, 240, 320, -5, 400, 0, 319},
      {240, 320, 240, 320, 239, 0, 239, 0},
      {240, 320, 240, 320, 240, 320, 239, 319},
      {240, 320, 240, 320, -32768, 32767, 0, 319},
      {480, 640, 240, 320, 101, 51, 50, 25},      // halved, truncated
      {480, 640, 240, 320, 479, 639, 239, 319},
      {360, 480, 240, 320, 100, 100, 66, 66},     // ratio 1.5
      {120, 160, 240, 320, 100, 100, 200, 200},   // a smaller window is enlarged
      {1, 1, 240, 320, 300, 300, 239, 319},       // huge quotients are clamped
      {0, 0, 240, 320, 100, 100, 100, 100},       // no window size: no scaling
      {240, 320, 0, 0, 10, 10, 0, 0},             // no screen: stays at 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight << " " << c.x << "," << c.y);
    SetStylusArea(c.windowWidth, c.windowHeight, c.width, c.height);
    InputStylusMove(c.x, c.y);
    EXPECT_EQ(inputState.stylusX, c.expectX);
    EXPECT_EQ(inputState.stylusY, c.expectY);
  }
}

TEST_F(InputTest, CharactersAndTheQueueResets) {
  InputChar(0x141);  // only the low 8 bits are the character
  ExpectEvent(PopInputEvent(inputState.charQueue), 0x41, InputPressed, 0, 0, 0);

  for (uint8_t mode : {uint8_t{1}, uint8_t{4}}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ResetInput();
    SetInputMode(mode);
    InputChar('x');
    InputKeyDown(65);
    InputStylusDown(0);
    // This does not empty all three queues: the characters go in both modes, the key press goes in
    // mode 4 but stays in mode 1, and the stylus press stays in both.
    ResetInputQueues();
    EXPECT_EQ(PopInputEvent(inputState.charQueue).type, InputEmpty);
    EXPECT_EQ(PopKey().type, mode == 4 ? InputEmpty : InputPressed);
    EXPECT_EQ(PopStylusEvent().type, InputPressed);
  }

  // Cleared part-way round, a queue is empty and takes a hundred again.
  InputKeyDown(65);
  InputKeyDown(66);
  PopKey();
  InputStylusDown(0);
  // Each queue still holds one unread event at this point: the second key press, and the stylus
  // press.
  ClearKeyQueue();
  ClearStylusQueue();
  EXPECT_EQ(PopKey().type, InputEmpty);
  EXPECT_EQ(PopStylusEvent().type, InputEmpty);
  ExpectAHundredInOrder(inputState.keyQueue, 0);
  ExpectAHundredInOrder(inputState.stylusQueue, 0);
}

TEST_F(InputTest, AKeysReleaseCarriesTheModifiersHeldAtItsPress) {
  InputKeyDown('Z', KeyModifierCtrl | 0x80);  // bits past the modifiers are not kept
  InputKeyDown('Z', 0);                         // a repeat after Ctrl was let go
  InputKeyUp('Z');
  InputKeyDown('Z', KeyModifierShift);
  InputKeyUp('Z');
  // In order: press, repeat, release, second press, release. The repeat was passed 0 but still
  // reports Ctrl, because the modifiers are fixed at the first press and taken anew only after a
  // release.
  const uint8_t expected[] = {KeyModifierCtrl, KeyModifierCtrl, KeyModifierCtrl, KeyModifierShift, KeyModifierShift};
  for (uint8_t modifiers : expected) {
    InputEvent e = PopKey();
    ASSERT_NE(e.type, InputEmpty);
    EXPECT_EQ(e.code, 62u);  // Z's engine key
    EXPECT_EQ(e.modifiers, modifiers);
  }
  EXPECT_EQ(PopKey().type, InputEmpty);
}

TEST_F(InputTest, InputModeHasAnyBitOfTheMask) {
  SetInputMode(InputModeTrackMoves | InputModeHardwareStylus);
  EXPECT_TRUE(InputModeHas(InputModeTrackMoves));
  EXPECT_TRUE(InputModeHas(InputModeHardwareStylus));
  // One shared bit is enough: InputModeKeyIsStylus is not set, but the other bit of the mask is. A
  // mask of 0 shares no bit with any mode.
  EXPECT_TRUE(InputModeHas(InputModeKeyIsStylus | InputModeHardwareStylus));
  EXPECT_FALSE(InputModeHas(InputModeKeyIsStylus));
  EXPECT_FALSE(InputModeHas(0));
}

}  // namespace
