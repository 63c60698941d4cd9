/*
 * Starts the SDL backend under different driver settings and checks what it installs at the
 * platform seam and what it reports on failure. The environment is set before each StartSdlBackend
 * because SDL reads it when a subsystem starts. Nothing restores the variables, so each test sets
 * or clears the video ones it depends on.
 */
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/platform_seam.h"
#include "platform/sdl/sdl_wave.h"
#include "platform/sdl/sdl_window.h"

namespace {

TEST(SdlBackend, InstallsAWindowAndAWaveOutputAndRemovesThem) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  ASSERT_TRUE(StartSdlBackend(RunOptions(), error)) << error;
  EXPECT_EQ(InstalledWindow(), sdlBackend.window);
  EXPECT_EQ(InstalledWaveOutput(), sdlBackend.waveOutput);
  EXPECT_NE(InstalledWindow(), nullptr);
  EXPECT_EQ(InstalledWaveOutput()->DeviceCount(), 1u);
  StopSdlBackend();
  EXPECT_EQ(InstalledWindow(), nullptr);
  EXPECT_EQ(InstalledWaveOutput(), nullptr);
}

TEST(SdlBackend, NoDisplayFailsWithAReason) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  std::string error;
  EXPECT_FALSE(StartSdlBackend(RunOptions(), error));
  EXPECT_NE(error.find("cannot open a display"), std::string::npos) << error;
  // The reason must fit on one line, so it may not carry a line break.
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_EQ(InstalledWindow(), nullptr);
}

TEST(SdlBackend, NoWindowSystemFailsInsteadOfDrawingOffTheScreen) {
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  std::string error;
  bool started = StartSdlBackend(RunOptions(), error);
  if (started) {
    // Copied into a string before the stop, because SDL has no current driver to name once video
    // is shut down.
    std::string driver = SDL_GetCurrentVideoDriver();
    StopSdlBackend();
    // These two drivers show nothing on a screen, so starting on either is a failure; another
    // driver only skips the test.
    ASSERT_NE(driver, "offscreen");
    ASSERT_NE(driver, "dummy");
    GTEST_SKIP() << "this machine shows windows on its console (" << driver << ")";
  }
  EXPECT_EQ(error, "cannot open a display: no window system (DISPLAY and WAYLAND_DISPLAY are unset); "
                   "--headless runs without one");
  EXPECT_EQ(InstalledWindow(), nullptr);
}

TEST(SdlBackend, NoAudioDeviceLeavesAnOutputWithoutDevices) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string error;
  ASSERT_TRUE(StartSdlBackend(RunOptions(), error)) << error;
  ASSERT_NE(InstalledWaveOutput(), nullptr);
  EXPECT_EQ(InstalledWaveOutput()->DeviceCount(), 0u);
  WaveHandle handle = 0;
  WaveFormat format{1, 22050, 22050, 1, 8};
  // The format is consistent (22050 samples of one byte make 22050 bytes a second), but with zero
  // devices there is no device 0 to open.
  EXPECT_FALSE(InstalledWaveOutput()->Open(handle, 0, format, false));
  StopSdlBackend();
}

}  // namespace
