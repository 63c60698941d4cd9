#include "platform/sdl/sdl_wave.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/window.h"

namespace {

constexpr WaveFormat Mono8{1, 22050, 22050, 1, 8};
constexpr WaveFormat Stereo16{2, 22050, 88200, 4, 16};

uint32_t WaveDoneMessages() {
  uint32_t count = 0;
  while (platformState.queueCount) {
    if (platformState.queue[platformState.queueRead].message == MessageWaveDone) ++count;
    platformState.queueRead = (platformState.queueRead + 1) % MessageQueueSize;
    --platformState.queueCount;
  }
  return count;
}

// An output on SDL's dummy driver, kept paused so that only Fill plays it.
class SdlWaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ResetPlatformState();
    output.KeepPaused(true);
    ASSERT_TRUE(output.Start()) << SDL_GetError();
  }
  void TearDown() override {
    output.Stop();
    SDL_Quit();
  }

  void OpenWith(const WaveFormat& format) { ASSERT_TRUE(output.Open(handle, 0, format, false)); }

  void Play(std::vector<uint8_t>& samples) {
    buffer = WaveBuffer{samples.data(), static_cast<uint32_t>(samples.size()), output.OpenFormat(), 0};
    ASSERT_TRUE(output.Prepare(handle, buffer));
    ASSERT_TRUE(output.Write(handle, buffer));
  }

  std::vector<uint8_t> Take(size_t length) {
    std::vector<uint8_t> out(length, 0x55);
    output.Fill(out.data(), static_cast<int32_t>(length));
    return out;
  }

  SdlWaveOutput output;
  WaveHandle handle = 0;
  WaveBuffer buffer;
};

// One stream: the per-play open is refused while the start-up handle holds
// it, and taken once that is closed. (What every backend's output takes and
// refuses is the wave contract's test.)
TEST_F(SdlWaveTest, OneOpenHandleHoldsTheStream) {
  EXPECT_EQ(output.DeviceCount(), 1u);
  OpenWith(Mono8);
  EXPECT_NE(handle, 0u);
  WaveHandle second = 77;
  EXPECT_FALSE(output.Open(second, 0, Mono8, true));
  EXPECT_EQ(second, 77u);
  output.Close(handle);
  EXPECT_FALSE(output.IsOpen());
  ASSERT_TRUE(output.Open(second, 0, Mono8, true));
  EXPECT_TRUE(output.IsOpen());
}

TEST_F(SdlWaveTest, AWriteReplacesWhatPlaysAndResetStopsAtOnce) {
  OpenWith(Mono8);
  std::vector<uint8_t> first = {10, 11, 12, 13, 14, 15, 16, 17};
  std::vector<uint8_t> second = {200, 201, 202, 203, 204, 205};
  Play(first);
  EXPECT_EQ(Take(3), (std::vector<uint8_t>{10, 11, 12}));
  Play(second);  // starts from its own beginning, not where the first had got to
  EXPECT_EQ(Take(3), (std::vector<uint8_t>{200, 201, 202}));
  output.Reset(handle);
  EXPECT_EQ(Take(4), (std::vector<uint8_t>(4, 0x80)));
  // Neither sound reached its end, so nothing is reported.
  output.PostFinished();
  EXPECT_EQ(WaveDoneMessages(), 0u);
  // The same buffer can be written again after a reset.
  Play(second);
  EXPECT_EQ(Take(2), (std::vector<uint8_t>{200, 201}));
}

TEST_F(SdlWaveTest, TheEndOfASoundIsReportedOnce) {
  OpenWith(Mono8);
  std::vector<uint8_t> samples = {1, 2, 3};
  Play(samples);
  output.PostFinished();
  EXPECT_EQ(WaveDoneMessages(), 0u);
  EXPECT_EQ(Take(6), (std::vector<uint8_t>{1, 2, 3, 0x80, 0x80, 0x80}));
  output.PostFinished();
  output.PostFinished();
  EXPECT_EQ(WaveDoneMessages(), 1u);
  EXPECT_EQ(Take(2), (std::vector<uint8_t>{0x80, 0x80}));

  // A full message queue keeps the notice for a later poll.
  Play(samples);
  Take(3);
  while (PostWindowMessage(MessagePaint)) {
  }
  output.PostFinished();
  EXPECT_EQ(WaveDoneMessages(), 0u);
  output.PostFinished();
  EXPECT_EQ(WaveDoneMessages(), 1u);
}

// Silence rests the device (here at once); the next sound wakes it, and
// plays and ends as any other.
TEST_F(SdlWaveTest, TheDeviceRestsWhileNothingPlays) {
  OpenWith(Mono8);
  output.SetRestAfter(1000000);
  output.PostFinished();
  EXPECT_FALSE(output.IsResting());
  output.SetRestAfter(0);
  output.PostFinished();
  EXPECT_TRUE(output.IsResting());
  EXPECT_TRUE(output.IsOpen());

  std::vector<uint8_t> samples = {1, 2, 3};
  Play(samples);
  EXPECT_FALSE(output.IsResting());
  output.PostFinished();  // still playing
  EXPECT_FALSE(output.IsResting());
  EXPECT_EQ(Take(4), (std::vector<uint8_t>{1, 2, 3, 0x80}));
  output.PostFinished();  // the end is reported before the device rests
  EXPECT_EQ(WaveDoneMessages(), 1u);
  output.PostFinished();
  EXPECT_TRUE(output.IsResting());
  EXPECT_EQ(WaveDoneMessages(), 0u);
  // A reset or a close of a resting output is harmless.
  output.Reset(handle);
  output.Close(handle);
  EXPECT_FALSE(output.IsOpen());
}

TEST_F(SdlWaveTest, WriteCopiesTheSamples) {
  OpenWith(Mono8);
  std::vector<uint8_t> samples = {50, 60, 70, 80};
  Play(samples);
  std::fill(samples.begin(), samples.end(), 0);  // the engine reuses or frees its buffer
  EXPECT_EQ(Take(4), (std::vector<uint8_t>{50, 60, 70, 80}));
}

TEST_F(SdlWaveTest, VolumeScales8BitSamplesAroundTheMiddle) {
  OpenWith(Mono8);
  std::vector<uint8_t> samples = {255, 0, 128, 192};
  ASSERT_TRUE(output.SetVolume(handle, 0x7FFF));  // 50 percent, as the engine sets it
  Play(samples);
  EXPECT_EQ(Take(4), (std::vector<uint8_t>{128 + 63, 128 - 63, 128, 128 + 31}));
  ASSERT_TRUE(output.SetVolume(handle, 0));
  Play(samples);
  EXPECT_EQ(Take(4), (std::vector<uint8_t>(4, 128)));
  ASSERT_TRUE(output.SetVolume(handle, 0xFFFFFFFF));
  Play(samples);
  EXPECT_EQ(Take(4), samples);
}

TEST_F(SdlWaveTest, VolumeLowWordScalesBothChannelsOf16BitSamples) {
  OpenWith(Stereo16);
  // Left 0x4000, right -0x4000, little-endian.
  std::vector<uint8_t> samples = {0x00, 0x40, 0x00, 0xC0};
  // The engine puts the volume in the low word and leaves the high word 0;
  // the right channel must not go silent for it.
  ASSERT_TRUE(output.SetVolume(handle, 0x00007FFF));
  Play(samples);
  EXPECT_EQ(Take(4), (std::vector<uint8_t>{0xFF, 0x1F, 0x01, 0xE0}));  // 8191 and -8191
  // A part frame at the end is dropped rather than shifting the channels.
  std::vector<uint8_t> ragged = {0x10, 0x00, 0x20, 0x00, 0x30};
  ASSERT_TRUE(output.SetVolume(handle, 0xFFFF));
  Play(ragged);
  EXPECT_EQ(Take(6), (std::vector<uint8_t>{0x10, 0x00, 0x20, 0x00, 0x00, 0x00}));
}

TEST(SdlWaveDevice, SamplesReachTheAudioDriverAndTheEndIsReported) {
  namespace fs = std::filesystem;
  fs::path file = fs::temp_directory_path() / ("vemra_sdl_wave_" + std::to_string(std::random_device{}()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ResetPlatformState();
  std::vector<uint8_t> samples(3000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 7 % 251);
  {
    SdlWaveOutput output;
    ASSERT_TRUE(output.Start()) << SDL_GetError();
    WaveHandle handle = 0;
    ASSERT_TRUE(output.Open(handle, 0, Mono8, false)) << SDL_GetError();
    WaveBuffer buffer{samples.data(), static_cast<uint32_t>(samples.size()), Mono8, 0};
    ASSERT_TRUE(output.Prepare(handle, buffer));
    ASSERT_TRUE(output.Write(handle, buffer));
    // The audio thread plays it in real time (about 136 ms); give it ample room.
    uint32_t done = 0;
    for (int i = 0; i < 500 && done == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      output.PostFinished();
      done = WaveDoneMessages();
    }
    EXPECT_EQ(done, 1u);
    output.Close(handle);
    output.Stop();
  }
  SDL_Quit();
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(file);
  EXPECT_NE(std::search(written.begin(), written.end(), samples.begin(), samples.end()), written.end())
      << "the samples are not in the " << written.size() << " bytes the driver wrote";
}

}  // namespace
