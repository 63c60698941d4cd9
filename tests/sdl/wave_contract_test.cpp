// Every backend's wave output against the one contract the engine relies
// on: which handles, formats and buffers it takes, and what an empty buffer
// does. (The browser's output keeps the same contract by the same code; its
// sounds are heard in the page's own tests.)
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/platform_services.h"
#include "engine/core/window.h"
#include "platform/headless/headless_wave.h"
#include "platform/sdl/sdl_wave.h"

namespace {

// Fields run channels, samples a second, bytes a second, bytes a block, bits a sample. The derived
// ones must agree: for Stereo16, 2 channels of 16 bits make a 4-byte block, and 22050 × 4 = 88200.
constexpr WaveFormat Mono8{1, 22050, 22050, 1, 8};
constexpr WaveFormat Stereo16{2, 22050, 88200, 4, 16};

// Counting empties the whole queue, messages of other kinds included, so a second call sees only
// what was posted since the first.
uint32_t WaveDoneMessages() {
  uint32_t count = 0;
  while (platformState.queueCount) {
    if (platformState.queue[platformState.queueRead].message == MessageWaveDone) ++count;
    platformState.queueRead = (platformState.queueRead + 1) % MessageQueueSize;
    --platformState.queueCount;
  }
  return count;
}

// A backend's output, and the two things a test needs that only the backend
// can say: whether these samples are what it plays now, and playing out all
// it has (with its end reported).
class Rig {
 public:
  virtual ~Rig() = default;
  virtual WaveOutput& Output() = 0;
  virtual bool Plays(const std::vector<uint8_t>& samples) = 0;
  virtual void PlayOut() = 0;
};

class HeadlessRig : public Rig {
 public:
  // The output's clock is a member of this rig, so the destructor takes it out again before the
  // member is gone.
  HeadlessRig() { InstallPlatformServices(&clock); }
  ~HeadlessRig() override { InstallPlatformServices(nullptr); }
  WaveOutput& Output() override { return output; }
  bool Plays(const std::vector<uint8_t>& samples) override {
    // Compares the address, not the bytes: a test must pass the very vector it wrote from, as an
    // equal copy would not match.
    return output.Playing() && output.PlayingData() == samples.data() && output.PlayingLength() == samples.size();
  }
  void PlayOut() override {
    // A minute is far beyond the tests' sounds: 4 bytes at 22050 bytes a second last under a
    // millisecond.
    clock.now += 60000;
    output.PostFinished();
  }

 private:
  class Clock : public PlatformServices {
   public:
    uint32_t TickCount() override { return now; }
    uint32_t now = 1000;
  } clock;
  HeadlessWaveOutput output;
};

// On SDL's dummy driver, kept paused: only the test takes samples.
class SdlRig : public Rig {
 public:
  SdlRig() {
    // Must precede Start, as SDL reads the variable when its audio opens; the 1 overrides a driver
    // already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    output.KeepPaused(true);
    started = output.Start();
  }
  ~SdlRig() override {
    output.Stop();
    SDL_Quit();
  }
  WaveOutput& Output() override { return output; }
  bool Plays(const std::vector<uint8_t>& samples) override {
    // Unlike the headless check this one consumes: the samples compared are taken out of the
    // output, so asking twice about one sound does not give the same answer.
    std::vector<uint8_t> taken(samples.size());
    output.Fill(taken.data(), static_cast<int32_t>(taken.size()));
    return taken == samples;
  }
  void PlayOut() override {
    // 65536 bytes reach well past the end of a 4-byte sound, so PostFinished then has an end to
    // report.
    std::vector<uint8_t> rest(1 << 16);
    output.Fill(rest.data(), static_cast<int32_t>(rest.size()));
    output.PostFinished();
  }
  // A constructor cannot return failure, so the backend table reads this and hands out no rig when
  // it is false.
  bool started = false;

 private:
  SdlWaveOutput output;
};

struct Backend {
  const char* name;
  std::function<std::unique_ptr<Rig>()> make;
};

// GoogleTest finds this by its name and signature and prints the backend's name in place of the
// parameter's raw bytes.
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

const Backend Backends[] = {
    {"Headless", [] { return std::make_unique<HeadlessRig>(); }},
    {"Sdl",
     []() -> std::unique_ptr<Rig> {
       auto rig = std::make_unique<SdlRig>();
       return rig->started ? std::move(rig) : nullptr;
     }},
};

class WaveContract : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ResetPlatformState();
    rig = GetParam().make();
    // A fatal failure here keeps the test body from running, so Out() never dereferences a null
    // rig.
    ASSERT_NE(rig, nullptr) << SDL_GetError();
  }
  WaveOutput& Out() { return rig->Output(); }
  // ASSERT_TRUE cannot be used in a function that returns a value, so a failed open is recorded
  // and the test goes on.
  WaveHandle OpenMono8() {
    WaveHandle handle = 0;
    EXPECT_TRUE(Out().Open(handle, 0, Mono8, true));
    return handle;
  }

  std::unique_ptr<Rig> rig;
};

TEST_P(WaveContract, OpenTakesPlayablePcmOnADeviceItHas) {
  struct Case {
    const char* what;
    WaveFormat format;
    uint32_t device;
  } refused[] = {
      {"no channels", {0, 22050, 0, 0, 8}, 0},
      {"three channels", {3, 22050, 66150, 3, 8}, 0},
      {"24 bits", {1, 22050, 66150, 3, 24}, 0},
      {"no rate", {1, 0, 0, 1, 8}, 0},
      {"a rate below the lowest", {1, 999, 999, 1, 8}, 0},
      {"a rate above the highest", {1, 192001, 192001, 1, 8}, 0},
      {"a block that is not the sample's", {2, 22050, 44100, 2, 16}, 0},
      {"bytes a second that are not the rate's", {1, 22050, 44100, 1, 8}, 0},
      {"a device past the last", Mono8, 1},
  };
  // Each entry breaks one rule and keeps the rest consistent where it can. The 2-channel, 16-bit
  // one needs a 4-byte block but says 2, and its 44100 bytes a second agree with that 2.
  for (const Case& c : refused) {
    WaveHandle handle = 77;
    EXPECT_FALSE(Out().Open(handle, c.device, c.format, true)) << c.what;
    EXPECT_EQ(handle, 77u) << c.what << ": a refused open leaves the handle";
  }
  // The last format sits on the lowest rate taken, 1000, against the 999 refused above.
  for (const WaveFormat& format : {Mono8, Stereo16, WaveFormat{1, 1000, 1000, 1, 8}}) {
    WaveHandle handle = 0;
    ASSERT_TRUE(Out().Open(handle, 0, format, true)) << format.channels << " channels, " << format.bitsPerSample;
    EXPECT_NE(handle, 0u);
    Out().Close(handle);
  }
}

TEST_P(WaveContract, OnlyAnOpenHandlePlays) {
  const WaveHandle closed = OpenMono8();
  Out().Close(closed);
  const WaveHandle open = OpenMono8();
  EXPECT_NE(open, closed) << "a closed handle is not given out again";
  std::vector<uint8_t> samples = {1, 2, 3, 4};
  for (WaveHandle handle : {WaveHandle{0}, closed, open + 1}) {
    WaveBuffer buffer{samples.data(), 4, Mono8, 0};
    EXPECT_FALSE(Out().SetVolume(handle, 0xFFFF)) << handle;
    EXPECT_FALSE(Out().Prepare(handle, buffer)) << handle;
    // Prepare was refused, so the mark is set by hand; otherwise Write could refuse for want of
    // preparation and prove nothing about the handle.
    buffer.prepared = handle;
    EXPECT_FALSE(Out().Write(handle, buffer)) << handle;
    Out().Reset(handle);
    Out().Close(handle);
  }
  // None of those touched the open handle.
  WaveBuffer buffer{samples.data(), 4, Mono8, 0};
  ASSERT_TRUE(Out().Prepare(open, buffer));
  ASSERT_TRUE(Out().Write(open, buffer));
  EXPECT_TRUE(rig->Plays(samples));
}

TEST_P(WaveContract, ABufferIsInItsHandlesFormatHoldsItsSamplesAndIsPreparedForIt) {
  const WaveHandle handle = OpenMono8();
  std::vector<uint8_t> samples = {1, 2, 3, 4};
  WaveBuffer otherFormat{samples.data(), 4, Stereo16, 0};
  EXPECT_FALSE(Out().Prepare(handle, otherFormat));
  // Null is refused here because the length is 4; with length 0 the next test expects it to be
  // accepted.
  WaveBuffer missing{nullptr, 4, Mono8, 0};
  EXPECT_FALSE(Out().Prepare(handle, missing));
  WaveBuffer unprepared{samples.data(), 4, Mono8, 0};
  EXPECT_FALSE(Out().Write(handle, unprepared));
  // Prepared, then changed to another format: still refused.
  WaveBuffer changed{samples.data(), 4, Mono8, 0};
  ASSERT_TRUE(Out().Prepare(handle, changed));
  // The buffer still carries its mark for this handle, so Write has to compare the format again
  // and not rely on Prepare having done so.
  changed.format = Stereo16;
  EXPECT_FALSE(Out().Write(handle, changed));
  // Unprepared, it must be prepared again.
  WaveBuffer buffer{samples.data(), 4, Mono8, 0};
  ASSERT_TRUE(Out().Prepare(handle, buffer));
  Out().Unprepare(handle, buffer);
  EXPECT_FALSE(Out().Write(handle, buffer));
  ASSERT_TRUE(Out().Prepare(handle, buffer));
  ASSERT_TRUE(Out().Write(handle, buffer));
  EXPECT_TRUE(rig->Plays(samples));
}

TEST_P(WaveContract, AnEmptyBufferDoesNothing) {
  const WaveHandle handle = OpenMono8();
  for (const uint8_t* data : {static_cast<const uint8_t*>(nullptr), reinterpret_cast<const uint8_t*>("x")}) {
    WaveBuffer empty{data, 0, Mono8, 0};
    ASSERT_TRUE(Out().Prepare(handle, empty));
    EXPECT_TRUE(Out().Write(handle, empty));
    // Time or samples are run on before counting, so an end reported late would be caught as well.
    rig->PlayOut();
    EXPECT_EQ(WaveDoneMessages(), 0u) << "nothing played, so nothing ended";
  }
  // Written while a sound plays, it leaves that sound playing.
  std::vector<uint8_t> samples = {9, 8, 7, 6};
  WaveBuffer sound{samples.data(), 4, Mono8, 0};
  WaveBuffer empty{nullptr, 0, Mono8, 0};
  ASSERT_TRUE(Out().Prepare(handle, sound));
  ASSERT_TRUE(Out().Prepare(handle, empty));
  ASSERT_TRUE(Out().Write(handle, sound));
  EXPECT_TRUE(Out().Write(handle, empty));
  // Must come before PlayOut, which finishes the sound: the headless output would no longer be
  // playing it, and SDL's samples would already be taken.
  EXPECT_TRUE(rig->Plays(samples));
  rig->PlayOut();
  // A count of 0 would mean the empty write lost the sound's end, and 2 that it reported an end of
  // its own.
  EXPECT_EQ(WaveDoneMessages(), 1u) << "the sound's own end, once";
}

// The name becomes part of each test's name, so a new backend needs a unique one of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(EveryBackend, WaveContract, testing::ValuesIn(Backends),
                         [](const testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

}  // namespace
