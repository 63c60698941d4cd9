// The window procedure and the message pump, shared by every backend.
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/run_state.h"
#include "engine/core/window.h"
#include "engine/host/host.h"

namespace {

// Sends window messages to WindowProcedure and PumpMessage with a fake window in place of a real
// one, then checks the engine state they leave behind. The fake's fields choose what the display
// reports, and its counters record closes, destroys and polls. The fixture installs it and
// constructs the engine anew for each test. Messages go in directly through Send or by way of the
// queue, and results are read from inputState, platformState, engineCore and the popped stylus
// events.
class FakeWindow : public PlatformWindow {
 public:
  void SystemScreenSize(uint16_t& w, uint16_t& h) override { w = 240, h = 320; }
  bool CreateWindow(uint16_t, uint16_t, const char*) override { return true; }
  bool OpenDisplay() override { return true; }
  bool GetDisplayProperties(DisplayProperties& p) override {
    p.bitsPerPixel = 16;
    p.formatFlags = flags;
    return true;
  }
  const char* DeviceInfo() override { return device; }
  uint8_t* BeginDraw() override { return frameAvailable ? frame : nullptr; }
  void EndDraw() override {}
  void CloseDisplay() override { ++displayCloses; }
  void DestroyWindow() override { ++destroys; }
  void PollNativeEvents() override { ++polls; }

  uint32_t flags = DisplayFormat565;
  const char* device = "";
  bool frameAvailable = true;
  uint8_t frame[4] = {};
  int displayCloses = 0, destroys = 0, polls = 0;
};

class WindowProcedureTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallPlatformWindow(&window);
    EngineConstruct();
    // Both sizes are equal, so message coordinates arrive unscaled: a button at (50, 60) puts the
    // stylus at (50, 60).
    SetStylusArea(240, 320, 240, 320);
    platformState.windowOpen = true;
  }
  // The window is a member of the fixture, so the pointer to it is withdrawn before the fixture
  // object is destroyed.
  void TearDown() override { InstallPlatformWindow(nullptr); }

  void Send(uint32_t message, uint32_t wParam = 0, int32_t lParam = 0) {
    WindowProcedure(WindowMessage{message, wParam, lParam});
  }

  FakeWindow window;
};

}  // namespace

TEST(PointParams, SignedHalves) {
  // As an unsigned 16-bit half, -5 would read back as 65531, and a sign spilling into the other
  // half would spoil the 400.
  int32_t p = PointParam(-5, 400);
  EXPECT_EQ(ParamX(p), -5);
  EXPECT_EQ(ParamY(p), 400);
}

TEST_F(WindowProcedureTest, PressCarriesThePositionFromBeforeTheTouch) {
  Send(MessageMouseMove, 0, PointParam(10, 10));
  Send(MessageButtonDown, 0, PointParam(100, 200));
  Send(MessageButtonUp, 0, PointParam(100, 200));
  InputEvent pressed = PopStylusEvent();
  InputEvent released = PopStylusEvent();
  EXPECT_EQ(pressed.type, InputPressed);
  EXPECT_EQ(pressed.x, 10);
  EXPECT_EQ(pressed.y, 10);
  EXPECT_EQ(released.type, InputReleased);
  EXPECT_EQ(released.x, 100);
  EXPECT_EQ(released.y, 200);
}

TEST_F(WindowProcedureTest, MovesAreTrackedOnlyWhenTheModeSaysSo) {
  // InputModeTrackMoves is left out, so the move below must leave stylusX at 0.
  SetInputMode(InputModeHardwareStylus);
  Send(MessageMouseMove, 0, PointParam(50, 60));
  EXPECT_EQ(inputState.stylusX, 0);
  Send(MessageButtonDown, 0, PointParam(50, 60));  // button messages always move
  EXPECT_EQ(inputState.stylusX, 50);
  EXPECT_EQ(inputState.stylusY, 60);
}

TEST_F(WindowProcedureTest, HardwareButtonTapsAtTheStylus) {
  SetInputMode(InputModeTrackMoves | InputModeHardwareStylus);
  Send(MessageMouseMove, 0, PointParam(30, 40));
  // No button message is sent: key 193 alone yields the press and release, placed at the last
  // tracked move, (30, 40).
  Send(MessageKeyDown, 193);
  Send(MessageKeyUp, 193);
  InputEvent pressed = PopStylusEvent();
  InputEvent released = PopStylusEvent();
  EXPECT_EQ(pressed.type, InputPressed);
  EXPECT_EQ(released.type, InputReleased);
  EXPECT_EQ(released.x, 30);
  EXPECT_EQ(released.y, 40);
}

TEST_F(WindowProcedureTest, CloseDestroysTheWindowAndEndsTheLoop) {
  Send(MessageClose);
  EXPECT_EQ(engineCore.running, 0);
  EXPECT_EQ(window.destroys, 1);
  // Only a lower bound, since closing the display may be repeated; destroying the window may not.
  EXPECT_GE(window.displayCloses, 1);
  // A second close has nothing left to write or destroy.
  engineCore.running = 1;
  Send(MessageClose);
  EXPECT_EQ(engineCore.running, 0);
  EXPECT_EQ(window.destroys, 1);
}

TEST_F(WindowProcedureTest, RequestedCloseIsTakenByTheNextPump) {
  RequestClose();
  // The first pump returns true because it handled the close, and by then running is already 0.
  EXPECT_TRUE(PumpMessage());
  EXPECT_EQ(engineCore.running, 0);
  EXPECT_FALSE(PumpMessage());  // nothing runs once the loop is over
}

TEST_F(WindowProcedureTest, PumpTakesOneMessageAtATime) {
  PostWindowMessage(MessageChar, 'a');
  PostWindowMessage(MessageChar, 'b');
  EXPECT_TRUE(PumpMessage());
  EXPECT_EQ(platformState.queueCount, 1u);
  EXPECT_TRUE(PumpMessage());
  EXPECT_FALSE(PumpMessage());
  // Three pumps, three polls: native events are polled even when the queue turns out empty.
  EXPECT_EQ(window.polls, 3);
}

TEST_F(WindowProcedureTest, DisplayFormatFromTheFlags) {
  // In refused rows greenBits is filler and never compared. The last row repeats flags 64 with a
  // device name, which alone turns 5 green bits into 6.
  struct Case {
    uint32_t flags;
    const char* device;
    bool accepted;
    uint8_t greenBits;
  } cases[] = {
      {168, "", true, 6},  {128, "", true, 6},  {64, "", true, 5}, {96, "", false, 0},
      {0, "", false, 0},   {64, "Compaq iPAQ H3800", true, 6},
  };
  for (const Case& c : cases) {
    window.flags = c.flags;
    window.device = c.device;
    engineCore.startFailure[0] = '\0';
    EXPECT_EQ(QueryDisplayFormat(), c.accepted) << c.flags;
    if (c.accepted) {
      EXPECT_EQ(platformState.greenBits, c.greenBits) << c.flags;
    }
  }
}

TEST_F(WindowProcedureTest, DisplayWithoutAFrameIsRefused) {
  // The flags still name an accepted format, so only the null from BeginDraw can cause the
  // refusal.
  window.frameAvailable = false;
  EXPECT_FALSE(QueryDisplayFormat());
}

TEST_F(WindowProcedureTest, QueueDropsMessagesWhenFull) {
  for (uint32_t i = 0; i < MessageQueueSize; ++i) ASSERT_TRUE(PostWindowMessage(MessagePaint));
  // The newcomer is the one turned away, even when it is a close, and the count stays at
  // MessageQueueSize.
  EXPECT_FALSE(PostWindowMessage(MessageClose));
  EXPECT_EQ(platformState.queueCount, MessageQueueSize);
}
