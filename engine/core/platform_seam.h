// What a backend supplies besides PlatformServices: one window with a 16-bit
// frame and the device's buttons, and one wave output. The engine drives both;
// a backend only answers these calls and turns its native events into window
// messages with PostWindowMessage (engine/core/window.h).
#pragma once

#include <cstdint>

// The display's own description, as the backend reports it.
struct DisplayProperties {
  uint32_t width = 0;          // frame width in pixels
  uint32_t height = 0;         // frame height in pixels
  int32_t xStep = 0;           // bytes between horizontally adjacent pixels
  int32_t yStep = 0;           // bytes between vertically adjacent pixels
  uint32_t bitsPerPixel = 0;
  uint32_t formatFlags = 0;    // DisplayFormat* bits
};

enum : uint32_t {
  DisplayFormat555 = 64,
  DisplayFormat565 = 128,
  DisplayFormat888 = 256,
  DisplayFormat444 = 512,
};

// A frame of 16-bit pixels in whole rows, top to bottom: the display every
// backend of ours keeps in memory.
inline DisplayProperties PackedFrameProperties(uint16_t width, uint16_t height, uint32_t formatFlags) {
  DisplayProperties properties;
  properties.width = width;
  properties.height = height;
  properties.xStep = 2;
  properties.yStep = 2 * width;
  properties.bitsPerPixel = 16;
  properties.formatFlags = formatFlags;
  return properties;
}

class PlatformWindow {
 public:
  virtual ~PlatformWindow() = default;

  // The system's screen in pixels (for the screen offsets only).
  virtual void SystemScreenSize(uint16_t& width, uint16_t& height) = 0;
  // A copy of the program already runs against the installation folder
  // dataRoot.
  virtual bool AnotherCopyRuns(const char* dataRoot) {
    (void)dataRoot;
    return false;
  }
  // Creates the window of the given client size, titled title.
  virtual bool CreateWindow(uint16_t width, uint16_t height, const char* title) = 0;
  virtual bool OpenDisplay() = 0;
  virtual bool GetDisplayProperties(DisplayProperties& properties) = 0;
  virtual void OpenButtons() {}
  // Text that names the device (the engine looks for known models in it).
  virtual const char* DeviceInfo() { return ""; }
  // The frame's address for this draw, or null when there is none.
  virtual uint8_t* BeginDraw() = 0;
  virtual void EndDraw() = 0;
  virtual void Suspend() {}
  virtual void CloseDisplay() = 0;
  virtual void CloseButtons() {}
  virtual void DestroyWindow() = 0;
  // Turns every native event that waits into window messages.
  virtual void PollNativeEvents() = 0;
  // The set-cursor message: hide the system cursor when hidden is set.
  virtual void ApplyCursor(bool hidden) { (void)hidden; }
};

// The output format of a wave output, PCM only.
struct WaveFormat {
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t bytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  bool operator==(const WaveFormat&) const = default;
};

// The rates a wave output may be opened at.
constexpr uint32_t WaveOutputLowestRate = 1000;
constexpr uint32_t WaveOutputHighestRate = 192000;

// One buffer handed to the output: its samples and the format they are in.
struct WaveBuffer {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  WaveFormat format;
  uintptr_t prepared = 0;  // the handle it was prepared for; 0 before
};

using WaveHandle = uintptr_t;  // 0 is no handle

// The wave output. Its public operations are the one contract the engine
// relies on, kept here for every backend alike, so a backend only ever sees
// a call the contract lets through:
// - A handle is one this output opened and has not closed; with any other,
//   SetVolume, Prepare and Write are false, Reset and Close do nothing.
// - Open takes PCM of 1 or 2 channels, 8 or 16 bits a sample, a rate from
//   WaveOutputLowestRate to WaveOutputHighestRate, whose block alignment and
//   bytes a second are the ones those make, on a device below DeviceCount.
//   A refused open leaves the handle as it was.
// - A buffer is prepared for and written to a handle in the format that
//   handle was opened with, and holds its samples; Write takes only a buffer
//   prepared for the same handle.
// - An empty buffer (length 0) prepares and writes, and does nothing: no
//   sound starts, what plays goes on and no wave-done message follows.
class WaveOutput {
 public:
  virtual ~WaveOutput() = default;
  virtual uint32_t DeviceCount() = 0;
  // With notify set, the end of a written buffer posts the wave-done
  // message (MessageWaveDone) to the engine's window. A device that one open
  // handle holds refuses another open (the backend decides).
  bool Open(WaveHandle& handle, uint32_t device, const WaveFormat& format, bool notify);
  // Low 16 bits: left (or both) channels, high 16 bits: right.
  bool SetVolume(WaveHandle handle, uint32_t volume);
  bool Prepare(WaveHandle handle, WaveBuffer& buffer);
  void Unprepare(WaveHandle handle, WaveBuffer& buffer);
  // Starts playing a prepared buffer and returns at once; what played before
  // is replaced.
  bool Write(WaveHandle handle, WaveBuffer& buffer);
  void Reset(WaveHandle handle);
  void Close(WaveHandle handle);

  // Whether a format is one the contract lets Open take.
  static bool PlayableFormat(const WaveFormat& format);

 protected:
  // What a backend does once the contract holds: handle is open (for
  // BackendOpen, the new handle), a buffer is in its handle's format and
  // never empty.
  virtual bool BackendOpen(WaveHandle handle, uint32_t device, const WaveFormat& format, bool notify) = 0;
  virtual bool BackendSetVolume(WaveHandle handle, uint32_t volume) = 0;
  virtual bool BackendPrepare(WaveHandle handle, WaveBuffer& buffer) {
    (void)handle, (void)buffer;
    return true;
  }
  virtual void BackendUnprepare(WaveHandle handle, WaveBuffer& buffer) { (void)handle, (void)buffer; }
  virtual bool BackendWrite(WaveHandle handle, WaveBuffer& buffer) = 0;
  virtual void BackendReset(WaveHandle handle) = 0;
  virtual void BackendClose(WaveHandle handle) = 0;

 private:
  // The handles open now, each with the format it was opened with.
  static constexpr uint32_t MaxOpenHandles = 8;
  struct OpenHandle {
    WaveHandle handle = 0;
    WaveFormat format;
  };
  const OpenHandle* Find(WaveHandle handle) const;
  bool Takes(WaveHandle handle, const WaveBuffer& buffer) const;

  OpenHandle openHandles[MaxOpenHandles];
  WaveHandle lastHandle = 0;  // handles are never given out twice
};

// The backend's window and wave output; null until installed (no window, and
// no sound device).
PlatformWindow* InstalledWindow();
WaveOutput* InstalledWaveOutput();
void InstallPlatformWindow(PlatformWindow* window);
void InstallWaveOutput(WaveOutput* output);
