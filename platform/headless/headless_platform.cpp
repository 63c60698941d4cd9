#include "platform/headless/headless_platform.h"

#include <fstream>

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/pixel_layout.h"
#include "engine/core/window.h"
#include "platform/desktop/stop_signals.h"
#include "support/png/png_io.h"

HeadlessWindow::HeadlessWindow(const RunOptions& o, std::vector<ScriptStep> s)
    : options(o),
      script(std::move(s),
             [this](ScriptStep::Kind kind, const std::string& file, std::string& error) {
               return kind == ScriptStep::Shot ? WriteShot(file, error) : WriteState(file, error);
             }) {
  // The device's screen, whatever size the engine asks for.
  SetFrame(Width, Height, options.format555 ? DisplayFormat555 : DisplayFormat565);
}

void HeadlessWindow::SystemScreenSize(uint16_t& width, uint16_t& height) {
  width = Width;
  height = Height;
}

bool HeadlessWindow::AnotherCopyRuns(const char* dataRoot) { return InstallationLockRefused(dataRoot); }

bool HeadlessWindow::CreateWindow(uint16_t, uint16_t, const char*) {
  windowOpen = true;
  return true;
}

void HeadlessWindow::PollNativeEvents() {
  if (pollHook) pollHook();
  if (closePosted) return;
  uint32_t now = TicksSinceStart();
  // A signal to stop closes the program as the end of its time does.
  if (StopSignalled() || (options.quitAfterMs >= 0 && now >= static_cast<uint32_t>(options.quitAfterMs))) {
    PostWindowMessage(MessageClose);
    closePosted = true;
    return;
  }
  ScriptPlayer::Progress progress = script.Advance(now);
  // The end of the script closes the program (unless it runs for a set time).
  if (progress == ScriptPlayer::ClosePosted) {
    closePosted = true;
  } else if (progress == ScriptPlayer::Finished && (!script.Empty() || options.quitAfterMs < 0)) {
    PostWindowMessage(MessageClose);
    closePosted = true;
  }
}

bool HeadlessWindow::WriteShot(const std::string& path, std::string& error) const {
  if (PresentedFrames() == 0) {
    error = "no frame has been presented yet";
    return false;
  }
  RgbaImage image(Width, Height);
  const PixelFormat format = options.format555 ? Rgb555 : Rgb565;
  const std::vector<uint16_t>& frame = Frame();
  for (uint32_t i = 0; i < frame.size(); ++i) {
    uint16_t p = frame[i];
    uint8_t* out = &image.pixels[size_t(i) * 4];
    // Each channel exactly as the display's layout holds it, low bits zero.
    out[0] = PixelRed(format, p);
    out[1] = PixelGreen(format, p);
    out[2] = PixelBlue(p);
    out[3] = 255;
  }
  return WritePngRgb(path, image, error);
}

bool HeadlessWindow::WriteState(const std::string& path, std::string& error) const {
  if (!stateHook) {
    error = "this program describes no state";
    return false;
  }
  // A report that did not fit comes back empty: an empty file would pass
  // for a state.
  const std::string state = stateHook();
  if (state.empty()) {
    error = "the state does not fit its report; " + path + " not written";
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << state;
  out.close();
  if (!out) {
    error = "cannot write the state to " + path;
    return false;
  }
  return true;
}
