// Playing, stopping and waiting on sounds through the headless wave output.
#include "engine/sound/playback.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "engine/core/clock.h"
#include "engine/core/memory.h"
#include "engine/core/window.h"
#include "engine/sound/convert.h"
#include "platform/headless/audio_log.h"
#include "tests/sound/sound_fixture.h"
#include "tests/sound/wave_images.h"

namespace {

class PlaybackTest : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    ResetPlatformState();
  }
  // Loads an 8-bit mono sound of ms milliseconds (a 22,050 Hz byte per sample).
  bool LoadMs(uint32_t slot, uint32_t ms) { return LoadSpec(slot, PcmSpec(1, 8, 22050, Bytes(22050 * ms / 1000))); }
  bool LoadSpec(uint32_t slot, const WaveSpec& spec) {
    std::vector<uint8_t> image = MakeWave(spec);
    return LoadSample(slot, image.data(), static_cast<uint32_t>(image.size()), false);
  }
  static std::vector<uint8_t> Bytes(uint32_t n, uint8_t value = 140) { return std::vector<uint8_t>(n, value); }
  uint32_t Now() { return clock.now - clockState.startTick; }
};

TEST_F(PlaybackTest, ANewSoundCutsOffTheOneBefore) {
  Open();
  ASSERT_TRUE(LoadMs(3, 1000));
  ASSERT_TRUE(LoadMs(6, 200));
  clock.now += 50;
  ASSERT_TRUE(PlaySample(3, 100));
  EXPECT_EQ(wave.PlayingData(), soundState.headers[3].data);
  EXPECT_EQ(sampleBank.slots[3].endTime, 1050u);
  clock.now += 100;
  uint32_t resets = wave.resets;
  ASSERT_TRUE(PlaySample(6, 100));
  EXPECT_GT(wave.resets, resets);  // the device was stopped first
  EXPECT_EQ(wave.PlayingData(), soundState.headers[6].data);
  EXPECT_EQ(wave.PlayingMs(), 200u);
  // Slot 3's end time is left as it was, so waiting on it still waits.
  EXPECT_EQ(sampleBank.slots[3].endTime, 1050u);
  WaitSample(3);
  EXPECT_EQ(clock.slept, 900u);
  EXPECT_EQ(Now(), 1050u);
}

TEST_F(PlaybackTest, WaitSleepsForWhatIsLeftAndNotAfterAStop) {
  Open();
  ASSERT_TRUE(LoadMs(2, 1000));
  ASSERT_TRUE(PlaySample(2, 100));
  clock.now += 300;
  WaitSample(2);
  EXPECT_EQ(clock.slept, 700u);
  WaitSample(2);  // ended: nothing left to wait for
  EXPECT_EQ(clock.slept, 700u);

  ASSERT_TRUE(PlaySample(2, 100));
  StopSample(2);
  EXPECT_FALSE(wave.Playing());
  EXPECT_EQ(sampleBank.slots[2].endTime, 0u);
  WaitSample(2);
  EXPECT_EQ(clock.slept, 700u);
}

TEST_F(PlaybackTest, EmptyAndInvalidSlotsDoNothing) {
  Open();
  EXPECT_TRUE(PlaySample(13, 100));
  EXPECT_TRUE(PlaySample(32, 100));
  EXPECT_FALSE(SetSampleVolume(13, 50));
  WaitSample(13);
  StopSample(40);
  EXPECT_EQ(wave.writes, 0u);
  EXPECT_EQ(clock.slept, 0u);
}

TEST_F(PlaybackTest, SoundTurnedOffOpensNothing) {
  SetSoundFormat(0, 8, 22050);
  OpenSound();
  EXPECT_FALSE(SoundWanted());
  EXPECT_FALSE(SoundOpen());
  EXPECT_EQ(wave.OpenHandles(), 0u);
  EXPECT_TRUE(LoadMs(1, 100));  // absorbed: the slot stays empty
  EXPECT_FALSE(sampleBank.slots[1].prepared);
  EXPECT_TRUE(PlaySample(1, 100));
  EXPECT_FALSE(SetSampleVolume(1, 100));
  EXPECT_EQ(wave.writes, 0u);
}

TEST_F(PlaybackTest, NoDeviceTakesTheFormat) {
  wave.opensPerDevice = 0;  // every open is refused
  Open();
  EXPECT_TRUE(SoundOpen());
  EXPECT_FALSE(LoadMs(1, 100));  // nothing can be prepared
  EXPECT_FALSE(sampleBank.slots[1].prepared);
  EXPECT_TRUE(PlaySample(1, 100));
  EXPECT_EQ(wave.writes, 0u);
}

TEST_F(PlaybackTest, TheVolumeWord) {
  Open();
  EXPECT_EQ(wave.Volume(), 0xFFFFFFFFu);  // full volume on both channels at start-up
  ASSERT_TRUE(LoadMs(0, 10));
  const std::pair<uint32_t, uint32_t> cases[] = {{20, 13107}, {50, 0x7FFF}, {100, 0xFFFF}, {0, 0}, {1, 655},
                                                 {250, 0xFFFF}};
  for (auto [percent, word] : cases) {
    EXPECT_TRUE(SetSampleVolume(0, percent));
    EXPECT_EQ(wave.Volume(), word) << percent << "%";
  }
  EXPECT_TRUE(PlaySample(0, 20));
  EXPECT_EQ(wave.Volume(), 13107u);
}

TEST_F(PlaybackTest, SamplesAreConvertedToTheOutputFormat) {
  Open(1, 8, 22050);
  // 16-bit stereo at 44,100: left 0x4000, right 0x2000; mono 8-bit is their mean.
  std::vector<uint8_t> data;
  for (int i = 0; i < 4410; ++i) {
    PutLE(data, 0x4000, 2);
    PutLE(data, 0x2000, 2);
  }
  ASSERT_TRUE(LoadSpec(7, PcmSpec(2, 16, 44100, data)));
  const WaveBuffer& header = soundState.headers[7];
  EXPECT_EQ(header.format.channels, 1);
  EXPECT_EQ(header.format.bitsPerSample, 8);
  EXPECT_EQ(header.format.samplesPerSecond, 22050u);
  ASSERT_EQ(header.length, 2205u);
  EXPECT_EQ(header.data[0], 128 + 0x30);
  EXPECT_EQ(header.data[2204], 128 + 0x30);
  // The playing time is the sample's own; the output plays it as long.
  EXPECT_EQ(sampleBank.slots[7].wave.durationMs, 100u);
  ASSERT_TRUE(PlaySample(7, 100));
  EXPECT_EQ(wave.PlayingMs(), 100u);
  EXPECT_EQ(sampleBank.slots[7].endTime, Now() + 100);

  // A sample already in the output's format is handed over as it is.
  ASSERT_TRUE(LoadSpec(8, PcmSpec(1, 8, 22050, {1, 2, 3, 250})));
  ASSERT_EQ(soundState.headers[8].length, 4u);
  EXPECT_EQ(soundState.headers[8].data[3], 250);
}

// A small file must not make a large sound: a rate far below a recording's
// would grow 22,050-fold on its way to the output.
TEST_F(PlaybackTest, RefusesRatesAndLengthsThatWouldGrowASmallFile) {
  Open();
  struct Case {
    const char* what;
    WaveSpec spec;
    bool accepted;
  };
  const Case cases[] = {
      {"10 KB at 1 Hz", PcmSpec(1, 8, 1, Bytes(10000)), false},
      {"3,999 Hz", PcmSpec(1, 8, 3999, Bytes(3999)), false},
      {"4,000 Hz", PcmSpec(1, 8, 4000, Bytes(4000)), true},
      {"96,000 Hz", PcmSpec(1, 16, 96000, Bytes(19200)), true},
      {"96,001 Hz", PcmSpec(1, 8, 96001, Bytes(9600)), false},
      {"a minute", PcmSpec(1, 8, 4000, Bytes(240000)), true},
      {"a minute and a frame", PcmSpec(1, 8, 4000, Bytes(240001)), false},
  };
  for (const Case& c : cases) {
    clock.largestAllocation = 0;
    EXPECT_EQ(LoadSpec(4, c.spec), c.accepted) << c.what;
    EXPECT_EQ(sampleBank.slots[4].prepared, c.accepted) << c.what;
    // A refused sound costs no block at all; the largest accepted one, a
    // minute at 4,000 Hz, is a minute of the output's 22,050 bytes a second.
    if (!c.accepted) {
      EXPECT_EQ(clock.largestAllocation, 0u) << c.what;
    }
    EXPECT_LE(clock.largestAllocation, 22050u * 60 + 8) << c.what;
  }
}

TEST(ConvertSamples, RateChannelsAndBits) {
  auto format = [](uint16_t channels, uint16_t bits, uint32_t rate) {
    WaveFormat f;
    f.channels = channels, f.bitsPerSample = bits, f.samplesPerSecond = rate;
    return f;
  };
  struct Case {
    const char* what;
    WaveFormat from, to;
    std::vector<uint8_t> in, out;
  };
  const Case cases[] = {
      {"doubled rate interpolates", format(1, 8, 11025), format(1, 8, 22050), {0x80, 0x90}, {0x80, 0x88, 0x90, 0x90}},
      {"halved rate", format(1, 8, 22050), format(1, 8, 11025), {10, 20, 30, 40}, {10, 30}},
      {"stereo to mono takes the mean", format(2, 16, 8000), format(1, 16, 8000), {0xE8, 0x03, 0xB8, 0x0B},
       {0xD0, 0x07}},
      {"mono to stereo copies", format(1, 16, 8000), format(2, 8, 8000), {0x00, 0x80}, {0, 0}},
      {"8 to 16 bits", format(1, 8, 8000), format(1, 16, 8000), {0xFF, 0x00}, {0x00, 0x7F, 0x00, 0x80}},
      {"a part frame is dropped", format(2, 16, 8000), format(2, 16, 8000), {1, 0, 2, 0, 3}, {1, 0, 2, 0}},
      {"16 to 8 bits keeps the high byte", format(1, 16, 22050), format(1, 8, 22050),
       {0xFF, 0x7F, 0x00, 0x80, 0x80, 0x00}, {0xFF, 0x00, 0x80}},
      {"24 to 32 bits", format(2, 24, 8000), format(2, 32, 8000), {0x11, 0x34, 0x12, 0x22, 0xCD, 0xAB},
       {0, 0, 0x34, 0x12, 0, 0, 0xCD, 0xAB}},
  };
  for (const Case& c : cases) {
    uint32_t length = ConvertedLength(c.from, static_cast<uint32_t>(c.in.size()), c.to);
    ASSERT_EQ(length, c.out.size()) << c.what;
    std::vector<uint8_t> out(length, 0xAA);
    ConvertSamples(c.from, c.in.data(), static_cast<uint32_t>(c.in.size()), c.to, out.data());
    EXPECT_EQ(out, c.out) << c.what;
  }
  EXPECT_EQ(ConvertedLength(format(1, 12, 8000), 100, format(1, 8, 8000)), 0u);
  EXPECT_EQ(ConvertedLength(format(1, 8, 8000), 100, format(0, 8, 8000)), 0u);
  EXPECT_EQ(ConvertedLength(format(1, 8, 1), 100, format(1, 8, 22050)), 0u);  // a rate no recording has
}

TEST_F(PlaybackTest, ADeviceThatTakesThePerPlayOpenStillPlays) {
  wave.opensPerDevice = 2;
  Open();
  ASSERT_TRUE(LoadMs(5, 100));
  ASSERT_TRUE(PlaySample(5, 100));
  EXPECT_TRUE(wave.Playing());
  EXPECT_EQ(wave.PlayingData(), soundState.headers[5].data);
  EXPECT_EQ(wave.OpenHandles(), 1u);  // the per-play handle was given back
  EXPECT_EQ(soundState.currentHandle, soundState.startHandle);
}

TEST_F(PlaybackTest, TheDoneNoticeLeavesTheStartUpOutputOpen) {
  Open();
  ASSERT_TRUE(LoadMs(1, 100));
  ASSERT_TRUE(PlaySample(1, 100));
  clock.now += 99;
  wave.PostFinished();
  EXPECT_EQ(platformState.queueCount, 0u);
  clock.now += 1;
  wave.PostFinished();
  wave.PostFinished();
  ASSERT_EQ(platformState.queueCount, 1u);  // posted once
  ASSERT_TRUE(PumpMessage());
  EXPECT_EQ(platformState.message.message, MessageWaveDone);
  EXPECT_EQ(wave.OpenHandles(), 1u);
  uint32_t writes = wave.writes;
  ASSERT_TRUE(PlaySample(1, 100));
  EXPECT_EQ(wave.writes, writes + 1);
  EXPECT_TRUE(wave.Playing());
}

TEST_F(PlaybackTest, CloseGivesTheDeviceBack) {
  Open();
  ASSERT_TRUE(LoadMs(1, 100));
  ASSERT_TRUE(PlaySample(1, 100));
  uint32_t blocks = blockTable.count;
  CloseSound();
  EXPECT_FALSE(SoundOpen());
  EXPECT_FALSE(wave.Playing());
  EXPECT_EQ(wave.OpenHandles(), 0u);
  EXPECT_EQ(blockTable.count, blocks - 1);  // the prepared samples
  EXPECT_TRUE(PlaySample(1, 100));
  EXPECT_EQ(wave.writes, 1u);
  // A second start in the same process finds the device free.
  OpenSound();
  ASSERT_TRUE(LoadMs(1, 100));
  EXPECT_TRUE(PlaySample(1, 100));
  EXPECT_EQ(wave.writes, 2u);
}

TEST_F(PlaybackTest, TheAudioLogHasALinePerSoundStarted) {
  std::string path = (std::filesystem::temp_directory_path() / ("vemra_audio_log_test_" + std::to_string(getpid()) + ".txt")).string();
  Open();
  ASSERT_TRUE(LoadMs(5, 100));
  ASSERT_TRUE(StartAudioLog(path));
  SetSoundStartHook(LogSoundStart);
  clock.now += 62;
  ASSERT_TRUE(PlaySample(5, 100));
  clock.now += 10;
  ASSERT_TRUE(PlaySample(5, 40));
  EXPECT_TRUE(PlaySample(13, 100));  // nothing started: no line
  StopAudioLog();
  EXPECT_TRUE(PlaySample(5, 100));  // the file is closed: no line
  SetSoundStartHook(nullptr);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "62 5 100\n72 5 40\n");
  std::filesystem::remove(path);
}

TEST_F(PlaybackTest, LoadingWhileTheOutputIsClosedLeavesTheSlotEmpty) {
  std::vector<uint8_t> wave = MakeWave(PcmSpec(1, 8, 22050, Silence(100)));
  uint8_t* image = static_cast<uint8_t*>(AllocBlock(static_cast<uint32_t>(wave.size()), 0));
  std::copy(wave.begin(), wave.end(), image);
  uint32_t blocks = blockTable.count;
  EXPECT_TRUE(LoadSample(4, image, static_cast<uint32_t>(wave.size()), true));
  EXPECT_FALSE(sampleBank.slots[4].prepared);
  EXPECT_EQ(sampleBank.slots[4].wave.buffer, nullptr);
  EXPECT_EQ(blockTable.count, blocks - 1);  // the image was released
}

TEST_F(PlaybackTest, LoadSampleReleasesTheImageWhateverTheOutcome) {
  Open();
  std::vector<uint8_t> good = MakeWave(PcmSpec(1, 8, 22050, Silence(100)));
  std::vector<uint8_t> bad = good;
  bad[20] = 7;  // format tag 7
  for (auto [image, slot, ok] : {std::tuple{good, 3u, true}, std::tuple{bad, 3u, false},
                                 std::tuple{good, 40u, false}}) {
    uint8_t* block = static_cast<uint8_t*>(AllocBlock(static_cast<uint32_t>(image.size()), 0));
    std::copy(image.begin(), image.end(), block);
    uint32_t before = blockTable.count;
    EXPECT_EQ(LoadSample(slot, block, static_cast<uint32_t>(image.size()), true), ok);
    // A successful load keeps one block: the slot's prepared samples.
    EXPECT_EQ(blockTable.count, before - 1 + (ok ? 1 : 0));
  }
  // The failed reload emptied slot 3.
  EXPECT_FALSE(sampleBank.slots[3].prepared);
}

}  // namespace
