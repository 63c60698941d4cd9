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
};

// One buffer handed to the output: its samples and the format they are in.
struct WaveBuffer {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  WaveFormat format;
  uintptr_t prepared = 0;  // the output's own mark once prepared; 0 before
};

using WaveHandle = uintptr_t;  // 0 is no handle

class WaveOutput {
 public:
  virtual ~WaveOutput() = default;
  virtual uint32_t DeviceCount() = 0;
  // Opens device with format. Refused while another open handle holds the
  // device; on refusal handle keeps its value. With notify set, the end of a
  // written buffer posts the wave-done message (MessageWaveDone) to the
  // engine's window.
  virtual bool Open(WaveHandle& handle, uint32_t device, const WaveFormat& format, bool notify) = 0;
  // Low 16 bits: left (or both) channels, high 16 bits: right.
  virtual bool SetVolume(WaveHandle handle, uint32_t volume) = 0;
  virtual bool Prepare(WaveHandle handle, WaveBuffer& buffer) = 0;
  virtual void Unprepare(WaveHandle handle, WaveBuffer& buffer) { (void)handle; buffer.prepared = 0; }
  // Starts playing a prepared buffer and returns at once; what played before
  // is replaced.
  virtual bool Write(WaveHandle handle, WaveBuffer& buffer) = 0;
  virtual void Reset(WaveHandle handle) = 0;
  virtual void Close(WaveHandle handle) = 0;
};

// The backend's window and wave output; null until installed (no window, and
// no sound device).
PlatformWindow* InstalledWindow();
WaveOutput* InstalledWaveOutput();
void InstallPlatformWindow(PlatformWindow* window);
void InstallWaveOutput(WaveOutput* output);
