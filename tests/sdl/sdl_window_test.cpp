/*
 * Drives an SdlWindow on SDL's dummy video driver and checks what it hands to the engine. An SDL
 * event is pushed into SDL's queue, the window's poll turns it into zero or more messages in the
 * ring held by platformState, and the test empties that ring and compares. The ring, the engine
 * core, the clock and the installed platform services are shared by the whole process, so the
 * fixture resets the ring and core before a test and removes the services after it. Tests that
 * need a window call Open first, since the event helpers read the window's SDL id. Other tests
 * cover drawing, the cursor, the lock on an installation, the end of a sound and long sleeps.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/platform_services.h"
#include "engine/core/run_state.h"
#include "engine/core/window.h"
#include "engine/storage/streams.h"
#include "platform/desktop/desktop_services.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_wave.h"

namespace {

// Time stands still unless a test writes to now, so a deadline can be met to the millisecond
// without waiting.
class FakeClock : public PlatformServices {
 public:
  uint32_t TickCount() override { return now; }
  uint32_t now = 0;
};

// Takes every message the window posted, oldest first.
std::vector<WindowMessage> TakeMessages() {
  std::vector<WindowMessage> messages;
  while (platformState.queueCount) {
    messages.push_back(platformState.queue[platformState.queueRead]);
    // Position and count move together: the position wraps to 0 after MessageQueueSize - 1, and
    // the count alone says when the ring is empty.
    platformState.queueRead = (platformState.queueRead + 1) % MessageQueueSize;
    --platformState.queueCount;
  }
  return messages;
}

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL chooses its video driver during SDL_Init, so the variable has to be set before it; the 1
    // replaces a value from the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    ResetPlatformState();
    engineCore = EngineCore();
  }
  void TearDown() override {
    // The window goes while SDL still runs, because SDL_Quit would invalidate the SDL window it
    // holds.
    window.reset();
    // A test's FakeClock is a local that has ended by now, so the pointer to it must not stay
    // installed for the next test.
    InstallPlatformServices(nullptr);
    SDL_Quit();
  }

  // A window with its display open, and the events of its creation dropped.
  void Open(int32_t scale = 2, int32_t quitAfterMs = -1) {
    RunOptions options;
    options.scale = scale;
    options.quitAfterMs = quitAfterMs;
    window = std::make_unique<SdlWindow>(options);
    ASSERT_TRUE(window->CreateWindow(240, 320, "QuorinApp"));
    ASSERT_TRUE(window->OpenDisplay());
    // Polling moves SDL's creation events into the ring, and only then can the ring be emptied;
    // the other way round they would turn up in the first Deliver.
    window->PollNativeEvents();
    TakeMessages();
  }

  // Sends an event through SDL's queue, as a real one arrives (the renderer
  // turns mouse positions into frame pixels on the way), and polls it.
  std::vector<WindowMessage> Deliver(SDL_Event event) {
    // SDL stamps the event and its watchers may rewrite the position in place, which is why
    // Deliver works on its own copy.
    SDL_PushEvent(&event);
    window->PollNativeEvents();
    return TakeMessages();
  }

  // Positions are given in window pixels, before any scaling. SDL_TOUCH_MOUSEID as which marks a
  // mouse event that SDL made from a touch; 0 stands for a plain mouse.
  SDL_Event Button(uint32_t type, int32_t x, int32_t y, uint8_t button = SDL_BUTTON_LEFT,
                   uint32_t which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = SDL_GetWindowID(window->Window());
    event.button.which = which;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
  }

  SDL_Event Motion(int32_t x, int32_t y, uint32_t which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(window->Window());
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
  }

  // The modifiers travel inside the event, so a chord needs no earlier press of Ctrl or Shift.
  SDL_Event Key(uint32_t type, int32_t key, bool repeat = false, uint16_t mod = KMOD_NONE) {
    SDL_Event event{};
    event.key.keysym.mod = mod;
    event.type = type;
    event.key.windowID = SDL_GetWindowID(window->Window());
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return event;
  }

  SDL_Event WindowEvent(uint8_t what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window->Window());
    event.window.event = what;
    return event;
  }

  std::unique_ptr<SdlWindow> window;
};

void ExpectMessage(const std::vector<WindowMessage>& messages, uint32_t message, int32_t x, int32_t y) {
  // Fatal on purpose: it leaves this helper before messages[0] is read from an empty list.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, message);
  EXPECT_EQ(ParamX(messages[0].lParam), x);
  EXPECT_EQ(ParamY(messages[0].lParam), y);
}

TEST_F(SdlWindowTest, WindowIsTheFrameAtTheChosenScale) {
  for (int32_t scale : {1, 2}) {
    Open(scale);
    int w = 0, h = 0;
    SDL_GetWindowSize(window->Window(), &w, &h);
    EXPECT_EQ(w, 240 * scale);
    EXPECT_EQ(h, 320 * scale);
    // The desktop shows the game's name.
    EXPECT_STREQ(SDL_GetWindowTitle(window->Window()), "Vemra");
    // Open constructs the next SdlWindow before its assignment releases the old one, so the old
    // one is let go here.
    window.reset();
  }
}

TEST_F(SdlWindowTest, AScaleLargerThanTheDesktopIsClampedToFit) {
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  // The tighter axis decides, in whole steps: a desktop of 1024 x 768 would give min(4, 2) = 2.
  int fits = std::min(usable.w / 240, usable.h / 320);
  ASSERT_GE(fits, 1);
  if (fits >= 8) GTEST_SKIP() << "the test display fits scale 8, so there is no clamp to show";
  Open(8);
  EXPECT_EQ(window->Scale(), fits);
  int w = 0, h = 0;
  SDL_GetWindowSize(window->Window(), &w, &h);
  EXPECT_LE(w, usable.w);
  EXPECT_LE(h, usable.h);
  EXPECT_EQ(h, 320 * fits);
}

TEST_F(SdlWindowTest, DisplayIsA565FrameOfTheWindowSize) {
  Open();
  DisplayProperties p;
  ASSERT_TRUE(window->GetDisplayProperties(p));
  EXPECT_EQ(p.width, 240u);
  EXPECT_EQ(p.height, 320u);
  // Steps are in bytes: 2 for a 16-bit pixel, and 240 * 2 = 480 for a row.
  EXPECT_EQ(p.xStep, 2);
  EXPECT_EQ(p.yStep, 480);
  EXPECT_EQ(p.bitsPerPixel, 16u);
  EXPECT_EQ(p.formatFlags & DisplayFormat565, DisplayFormat565);
}

TEST_F(SdlWindowTest, OnlyABegunDrawIsPresented) {
  Open();
  uint8_t* frame = window->BeginDraw();
  ASSERT_NE(frame, nullptr);
  // The offset is 478 + 153120 = 153598, in a frame of 320 * 480 = 153600 bytes.
  frame[239 * 2 + 319 * 480] = 0xFF;  // the last pixel is inside the frame
  window->EndDraw();
  EXPECT_EQ(window->PresentedFrames(), 1u);
  window->EndDraw();  // as on a focus loss, with no draw begun
  EXPECT_EQ(window->PresentedFrames(), 1u);
  window->CloseDisplay();
  // With the display closed there is no frame to draw into, and the EndDraw that follows must not
  // count one either.
  EXPECT_EQ(window->BeginDraw(), nullptr);
  window->EndDraw();
  EXPECT_EQ(window->PresentedFrames(), 1u);
  window->CloseDisplay();  // closing twice is harmless
  window->DestroyWindow();
  window->DestroyWindow();
}

TEST_F(SdlWindowTest, StylusPositionsAreFramePixelsThroughTheScale) {
  Open(2);
  // The scale divides and the half pixel is dropped: 201 / 2 gives 100 and 301 / 2 gives 150.
  ExpectMessage(Deliver(Button(SDL_MOUSEBUTTONDOWN, 201, 301)), MessageButtonDown, 100, 150);
  // The last pixel of the 480 x 640 window maps to the last pixel of the frame, not one beyond it.
  ExpectMessage(Deliver(Motion(479, 639)), MessageMouseMove, 239, 319);
  ExpectMessage(Deliver(Button(SDL_MOUSEBUTTONUP, 0, 1)), MessageButtonUp, 0, 0);
  // Other buttons are not the stylus.
  EXPECT_TRUE(Deliver(Button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)).empty());
  EXPECT_TRUE(Deliver(Button(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_MIDDLE)).empty());
}

TEST_F(SdlWindowTest, ResizedWindowKeepsTheFrameWholeAndCentred) {
  Open(1);
  // 800 x 700 fits the frame twice (700 / 320), centred: 160 on the left and
  // right, 30 above and below.
  SDL_SetWindowSize(window->Window(), 800, 700);
  // The new size has to be processed before a position is mapped, and its own messages must not
  // mix with the button's.
  window->PollNativeEvents();
  TakeMessages();
  // The doubled frame is 480 x 640, so the bars are (800 - 480) / 2 = 160 and (700 - 640) / 2 =
  // 30; 20 and 40 pixels further in is frame pixel 10, 20.
  ExpectMessage(Deliver(Button(SDL_MOUSEBUTTONDOWN, 160 + 20, 30 + 40)), MessageButtonDown, 10, 20);
  ExpectMessage(Deliver(Button(SDL_MOUSEBUTTONUP, 160 + 479, 30 + 639)), MessageButtonUp, 239, 319);
  // In the bars the position lies outside the frame; the engine clamps it.
  std::vector<WindowMessage> bar = Deliver(Motion(100, 5));
  ASSERT_EQ(bar.size(), 1u);
  // The point is 60 window pixels left of the frame and 25 above it, so lParam must carry signed
  // coordinates.
  EXPECT_LT(ParamX(bar[0].lParam), 0);
  EXPECT_LT(ParamY(bar[0].lParam), 0);
}

TEST_F(SdlWindowTest, KeysSendVirtualKeyMessages) {
  Open();
  std::vector<WindowMessage> a = Deliver(Key(SDL_KEYDOWN, SDLK_a));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].message, MessageKeyDown);
  // SDLK_a is 97, the small letter; the message carries the code of the capital.
  EXPECT_EQ(a[0].wParam, 65u);
  // Key repeat sends further key-down messages.
  std::vector<WindowMessage> repeat = Deliver(Key(SDL_KEYDOWN, SDLK_a, true));
  ASSERT_EQ(repeat.size(), 1u);
  EXPECT_EQ(repeat[0].wParam, 65u);
  std::vector<WindowMessage> up = Deliver(Key(SDL_KEYUP, SDLK_LEFT));
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].message, MessageKeyUp);
  EXPECT_EQ(up[0].wParam, 37u);
  // Backspace is a key and a character.
  std::vector<WindowMessage> back = Deliver(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
  // The order counts: the key-down comes first, then its character.
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].message, MessageKeyDown);
  EXPECT_EQ(back[0].wParam, 8u);
  EXPECT_EQ(back[1].message, MessageChar);
  EXPECT_EQ(back[1].wParam, 8u);
  EXPECT_TRUE(Deliver(Key(SDL_KEYDOWN, SDLK_AUDIOPLAY)).empty());
  // A key says which modifiers are held with it; Ctrl+Z is Z with Ctrl, and
  // the game makes the chord of it.
  for (uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
    std::vector<WindowMessage> chord = Deliver(Key(type, SDLK_z, false, KMOD_LCTRL | KMOD_RSHIFT | KMOD_NUM));
    ASSERT_EQ(chord.size(), 1u);
    // Num Lock is in the event too but leaves no trace in lParam, and left Ctrl and right Shift
    // are reported without their side.
    EXPECT_EQ(chord[0].wParam, 90u);
    EXPECT_EQ(chord[0].lParam, KeyModifierCtrl | KeyModifierShift);
  }
  EXPECT_EQ(a[0].lParam, 0);
}

TEST_F(SdlWindowTest, ReturnAndSpaceAreTheHardwareButton) {
  Open();
  for (int32_t key : {SDLK_RETURN, SDLK_SPACE}) {
    std::vector<WindowMessage> down = Deliver(Key(SDL_KEYDOWN, key));
    std::vector<WindowMessage> up = Deliver(Key(SDL_KEYUP, key));
    // Return's press also sends 13, which tells it from Space (whose space
    // comes as text input).
    ASSERT_EQ(down.size(), key == SDLK_RETURN ? 2u : 1u);
    // The release brings no character for either key.
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(down[0].message, MessageKeyDown);
    EXPECT_EQ(down[0].wParam, 193u);
    if (key == SDLK_RETURN) {
      EXPECT_EQ(down[1].message, MessageChar);
      EXPECT_EQ(down[1].wParam, 13u);
    }
    EXPECT_EQ(up[0].message, MessageKeyUp);
    EXPECT_EQ(up[0].wParam, 193u);
  }
}

TEST_F(SdlWindowTest, F11TogglesFullscreenAndSendsNoKey) {
  Open();
  EXPECT_TRUE(Deliver(Key(SDL_KEYDOWN, SDLK_F11)).empty());
  EXPECT_NE(SDL_GetWindowFlags(window->Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  EXPECT_TRUE(Deliver(Key(SDL_KEYDOWN, SDLK_F11, true)).empty());  // a held key toggles once
  EXPECT_TRUE(Deliver(Key(SDL_KEYUP, SDLK_F11)).empty());
  // Neither the repeat nor the release may have switched the mode back.
  EXPECT_NE(SDL_GetWindowFlags(window->Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  Deliver(Key(SDL_KEYDOWN, SDLK_F11));
  // SDL_WINDOW_FULLSCREEN is one of the bits in SDL_WINDOW_FULLSCREEN_DESKTOP, so finding it clear
  // rules out both kinds of fullscreen.
  EXPECT_EQ(SDL_GetWindowFlags(window->Window()) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(SdlWindowTest, EveryModeChangePaintsTheWholeWindowAgain) {
  Open();
  // One finished frame gives the window a picture to paint again after the mode changes.
  ASSERT_NE(window->BeginDraw(), nullptr);
  window->EndDraw();
  // The first pass enters fullscreen and the second leaves it.
  for (int change = 1; change <= 2; ++change) {
    uint32_t painted = window->PaintCount();
    Deliver(Key(SDL_KEYDOWN, SDLK_F11));
    Deliver(Key(SDL_KEYUP, SDLK_F11));
    // Only growth is required, as one mode change may cause several paints. PresentedFrames stays
    // at 1 because a repaint is not a new frame.
    EXPECT_GT(window->PaintCount(), painted) << "mode change " << change;
  }
  EXPECT_EQ(window->PresentedFrames(), 1u);
}

TEST_F(SdlWindowTest, TextInputSendsCharacterMessages) {
  Open();
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.windowID = SDL_GetWindowID(window->Window());
  // The UTF-8 bytes spell x, U+00E9 and U+20AC. The first two become messages; the third, whose
  // code is above 0xFF, posts none.
  std::snprintf(event.text.text, sizeof event.text.text, "x\xC3\xA9\xE2\x82\xAC");
  std::vector<WindowMessage> messages = Deliver(event);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].message, MessageChar);
  EXPECT_EQ(messages[0].wParam, uint32_t{'x'});
  EXPECT_EQ(messages[1].wParam, 0xE9u);
}

TEST_F(SdlWindowTest, CloseButtonPostsOneCloseAndFocusLossIsReported) {
  Open();
  std::vector<WindowMessage> focus = Deliver(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_EQ(focus[0].message, MessageFocusLost);
  std::vector<WindowMessage> close = Deliver(WindowEvent(SDL_WINDOWEVENT_CLOSE));
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(close[0].message, MessageClose);
  // SDL's quit that follows the last window's close asks for nothing more.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_TRUE(Deliver(quit).empty());
}

TEST_F(SdlWindowTest, AHiddenOrMinimisedWindowIsReportedAndSoIsItsReturn) {
  Open();
  const struct {
    uint8_t event;
    uint32_t shows;
  } cases[] = {{SDL_WINDOWEVENT_MINIMIZED, 0}, {SDL_WINDOWEVENT_RESTORED, 1}, {SDL_WINDOWEVENT_HIDDEN, 0},
               {SDL_WINDOWEVENT_SHOWN, 1},     {SDL_WINDOWEVENT_FOCUS_GAINED, 1}};
  // The last two cases both report 1 in a row, so a message is due for each event even when the
  // shown state has not changed.
  for (const auto& c : cases) {
    std::vector<WindowMessage> messages = Deliver(WindowEvent(c.event));
    ASSERT_EQ(messages.size(), 1u) << int(c.event);
    EXPECT_EQ(messages[0].message, MessageShowWindow) << int(c.event);
    EXPECT_EQ(messages[0].wParam, c.shows) << int(c.event);
  }
}

TEST_F(SdlWindowTest, QuitAfterPostsOneCloseOnTheEngineClock) {
  FakeClock clock;
  clock.now = 1000;
  InstallPlatformServices(&clock);
  // The limit counts from the engine's start tick: 1000 + 500 = 1500, so 1499 is one millisecond
  // early.
  clockState.startTick = 1000;
  // The fake clock is installed before this call because Open already polls the window.
  Open(1, 500);
  clock.now = 1499;
  window->PollNativeEvents();
  EXPECT_TRUE(TakeMessages().empty());
  clock.now = 1500;
  window->PollNativeEvents();
  std::vector<WindowMessage> close = TakeMessages();
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(close[0].message, MessageClose);
  // Still past the limit, but the close has been posted once and must not be repeated.
  clock.now = 5000;
  window->PollNativeEvents();
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(SdlWindowTest, CursorIsHiddenAndHoverGoesOnlyWhileTheStylusIsATouch) {
  Open();
  window->ApplyCursor(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);  // a mouse keeps its pointer

  // A touch (SDL's mouse events made from it) says first that the pointer
  // cannot hover, and asks for the cursor again.
  std::vector<WindowMessage> touch = Deliver(Button(SDL_MOUSEBUTTONDOWN, 20, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  ASSERT_EQ(touch.size(), 3u);
  EXPECT_EQ(touch[0].message, MessagePointerKind);
  EXPECT_EQ(touch[0].wParam, 1u);
  EXPECT_EQ(touch[1].message, MessageSetCursor);
  EXPECT_EQ(touch[2].message, MessageButtonDown);
  // Touch positions go through the default scale of 2 as well: 20 / 2 = 10.
  EXPECT_EQ(ParamX(touch[2].lParam), 10);
  // A second touch changes nothing.
  EXPECT_EQ(Deliver(Button(SDL_MOUSEBUTTONUP, 20, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)).size(), 1u);
  // The kind outlasts the touch: it holds after the release, until a real mouse event arrives.
  EXPECT_TRUE(window->PointerIsTouch());
  window->ApplyCursor(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  window->ApplyCursor(false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  // Hides the cursor again, so that seeing it enabled at the end proves the return to the mouse.
  window->ApplyCursor(true);

  // Back to the mouse: the pointer shows again.
  std::vector<WindowMessage> mouse = Deliver(Motion(30, 30));
  ASSERT_EQ(mouse.size(), 3u);
  EXPECT_EQ(mouse[0].message, MessagePointerKind);
  EXPECT_EQ(mouse[0].wParam, 0u);
  EXPECT_EQ(mouse[1].message, MessageSetCursor);
  // The same call that hid the cursor for a touch now leaves it visible, since the pointer kind
  // has changed.
  window->ApplyCursor(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlWindowTest, SecondCopyOnTheSameInstallationIsSeen) {
  namespace fs = std::filesystem;
  // The random suffix keeps test runs on one machine from sharing a folder.
  fs::path root = fs::temp_directory_path() / ("vemra_sdl_lock_" + std::to_string(std::random_device{}()));
  fs::remove_all(root);
  // The lock file is kept in data, so that folder is made before the first call.
  fs::create_directories(root / "data");
  std::string rootText = root.string() + "/";
  // Two objects in one process stand for two copies of the program. The lock must therefore tell
  // holders apart within a process, which POSIX fcntl record locks do not do.
  SdlWindow first{RunOptions()};
  SdlWindow second{RunOptions()};
  // Asking also claims: this call takes the lock, and first keeps it while second asks.
  EXPECT_FALSE(first.AnotherCopyRuns(rootText.c_str()));
  EXPECT_TRUE(second.AnotherCopyRuns(rootText.c_str()));
  EXPECT_TRUE(fs::exists(root / "data" / ".vemra.lock"));

  // Another installation folder is not held.
  fs::path other = root / "other";
  fs::create_directories(other / "data");
  std::string otherText = other.string() + "/";
  // Being refused one folder does not stop second from claiming another.
  EXPECT_FALSE(second.AnotherCopyRuns(otherText.c_str()));
  fs::remove_all(root);
}

TEST_F(SdlWindowTest, PollReportsTheEndOfASound) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Open();
  SdlWaveOutput output;
  // Set before Start so that the device does not consume samples on its own; the sound then ends
  // only through the Fill below.
  output.KeepPaused(true);
  ASSERT_TRUE(output.Start());
  WaveFormat format{1, 22050, 22050, 1, 8};
  WaveHandle handle = 0;
  ASSERT_TRUE(output.Open(handle, 0, format, false));
  window->SetWaveOutput(&output);
  uint8_t samples[4] = {1, 2, 3, 4};
  WaveBuffer buffer{samples, 4, format, 0};
  ASSERT_TRUE(output.Prepare(handle, buffer));
  ASSERT_TRUE(output.Write(handle, buffer));
  window->PollNativeEvents();
  EXPECT_TRUE(TakeMessages().empty());  // still playing
  uint8_t out[8];
  // The eight bytes requested use up the four samples, and the next poll turns that end into a
  // message.
  output.Fill(out, sizeof out);
  window->PollNativeEvents();
  std::vector<WindowMessage> done = TakeMessages();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].message, MessageWaveDone);
  // output is a local and ends before TearDown destroys the window, so the window must let go of
  // it here.
  window->SetWaveOutput(nullptr);
}

}  // namespace

TEST_F(SdlWindowTest, ALongSleepKeepsTheWindowAliveAndItsEventsForTheNextPoll) {
  Open();
  uint8_t* frame = window->BeginDraw();
  ASSERT_NE(frame, nullptr);
  window->EndDraw();
  DesktopPlatformServices services{RunOptions()};
  int calls = 0;
  services.SetSleepHook([&] {
    ++calls;
    window->KeepAlive();
  });
  // Queued before the sleep: KeepAlive may run SDL's side of the window but must leave this key
  // for the poll at the end.
  SDL_Event key = Key(SDL_KEYDOWN, SDLK_a);
  SDL_PushEvent(&key);
  services.SleepFor(DesktopPlatformServices::WholeSleepMs);  // a frame's pacing: one piece
  EXPECT_EQ(calls, 0);
  services.SleepFor(DesktopPlatformServices::WholeSleepMs + 5);
  // The hook runs between pieces, not after the last, so a sleep of T gives (T - 1) / slice calls.
  // With slices of 10, say, 25 ms is slept as 10, 10 and 5, and 24 / 10 = 2 calls.
  EXPECT_EQ(calls, int((DesktopPlatformServices::WholeSleepMs + 4) / DesktopPlatformServices::SleepSliceMs));
  EXPECT_EQ(window->PresentedFrames(), 1u);  // shown again, not a new frame
  window->PollNativeEvents();
  std::vector<WindowMessage> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, MessageKeyDown);
}
