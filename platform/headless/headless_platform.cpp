#include "platform/headless/headless_platform.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/clock.h"
#include "engine/core/pixel_layout.h"
#include "engine/core/window.h"
#include "support/png/png_io.h"

namespace {

bool ParseNumber(const std::string& word, int64_t low, int64_t high, int64_t& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(word.c_str(), &end, 10);
  if (*end != '\0' || v < low || v > high) return false;
  value = v;
  return true;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  steps.clear();
  while (std::getline(lines, line)) {
    ++number;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) continue;
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    auto want = [&](size_t n) { return args.size() == n; };
    ScriptStep step;
    step.line = number;
    int64_t a = 0, b = 0;
    if (command == "wait") {
      if (!want(1) || !ParseNumber(args[0], 0, 86400000, a)) return fail("wait takes milliseconds");
      step.kind = ScriptStep::Wait;
      step.milliseconds = static_cast<uint32_t>(a);
      steps.push_back(step);
    } else if (command == "move" || command == "tap") {
      if (!want(2) || !ParseNumber(args[0], -32768, 32767, a) || !ParseNumber(args[1], -32768, 32767, b))
        return fail(command + " takes X Y");
      step.kind = ScriptStep::Move;
      step.x = static_cast<int32_t>(a);
      step.y = static_cast<int32_t>(b);
      steps.push_back(step);
      if (command == "tap") {
        // A tap: the stylus touches, stays 100 ms, is lifted, and 100 ms pass.
        ScriptStep down, up, pause;
        down.kind = ScriptStep::Down;
        up.kind = ScriptStep::Up;
        pause.kind = ScriptStep::Wait;
        down.line = up.line = pause.line = number;
        pause.milliseconds = 100;
        steps.insert(steps.end(), {down, pause, up, pause});
      }
    } else if (command == "down" || command == "up") {
      if (!want(0)) return fail(command + " takes no arguments");
      step.kind = command == "down" ? ScriptStep::Down : ScriptStep::Up;
      steps.push_back(step);
    } else if (command == "key") {
      if (!want(1) || !ParseNumber(args[0], 0, 0xFFFF, a)) return fail("key takes a key code");
      step.message = MessageKeyDown;
      step.wParam = static_cast<uint32_t>(a);
      steps.push_back(step);
      step.message = MessageKeyUp;
      steps.push_back(step);
    } else if (command == "char") {
      if (!want(1)) return fail("char takes one character or a character code");
      if (args[0].size() == 1) {
        a = static_cast<unsigned char>(args[0][0]);
      } else if (!ParseNumber(args[0], 0, 255, a)) {
        return fail("char takes one character or a character code 0 to 255");
      }
      step.message = MessageChar;
      step.wParam = static_cast<uint32_t>(a);
      steps.push_back(step);
    } else if (command == "shot" || command == "state") {
      if (!want(1)) return fail(command + " takes a file name");
      step.kind = command == "shot" ? ScriptStep::Shot : ScriptStep::State;
      step.file = args[0];
      steps.push_back(step);
    } else if (command == "close") {
      if (!want(0)) return fail("close takes no arguments");
      step.kind = ScriptStep::Close;
      steps.push_back(step);
    } else {
      return fail("unknown command '" + command + "'");
    }
  }
  return true;
}

HeadlessWindow::HeadlessWindow(const RunOptions& o, std::vector<ScriptStep> s)
    : options(o), steps(std::move(s)), frame(size_t(Width) * Height, 0) {}

void HeadlessWindow::SystemScreenSize(uint16_t& width, uint16_t& height) {
  width = Width;
  height = Height;
}

bool HeadlessWindow::AnotherCopyRuns(const char* dataRoot) { return !AcquireInstallationLock(dataRoot); }

bool HeadlessWindow::CreateWindow(uint16_t, uint16_t, const char*) {
  windowOpen = true;
  return true;
}

bool HeadlessWindow::OpenDisplay() {
  displayOpen = true;
  return true;
}

bool HeadlessWindow::GetDisplayProperties(DisplayProperties& p) {
  p.width = Width;
  p.height = Height;
  p.xStep = 2;
  p.yStep = Width * 2;
  p.bitsPerPixel = 16;
  p.formatFlags = options.format555 ? DisplayFormat555 : DisplayFormat565;
  return true;
}

uint8_t* HeadlessWindow::BeginDraw() {
  if (!displayOpen) return nullptr;
  drawing = true;
  return reinterpret_cast<uint8_t*>(frame.data());
}

void HeadlessWindow::EndDraw() {
  if (drawing) ++presented;
  drawing = false;
}

void HeadlessWindow::PollNativeEvents() {
  if (pollHook) pollHook();
  if (closePosted) return;
  uint32_t now = TicksSinceStart();
  if (options.quitAfterMs >= 0 && now >= static_cast<uint32_t>(options.quitAfterMs)) {
    PostWindowMessage(MessageClose);
    closePosted = true;
    return;
  }
  while (nextStep < steps.size()) {
    const ScriptStep& step = steps[nextStep];
    if (step.kind == ScriptStep::Wait) {
      if (!waiting) {
        waiting = true;
        waitUntil = now + step.milliseconds;
      }
      // Frames run while the wait lasts.
      if (static_cast<int32_t>(now - waitUntil) < 0) return;
      waiting = false;
      ++nextStep;
      continue;
    }
    ++nextStep;
    switch (step.kind) {
      case ScriptStep::Post:
        PostWindowMessage(step.message, step.wParam, 0);
        break;
      case ScriptStep::Move:
        stylusX = step.x;
        stylusY = step.y;
        PostWindowMessage(MessageMouseMove, 0, PointParam(stylusX, stylusY));
        break;
      // On the device the button messages carry the current stylus position.
      case ScriptStep::Down:
        PostWindowMessage(MessageButtonDown, 0, PointParam(stylusX, stylusY));
        break;
      case ScriptStep::Up:
        PostWindowMessage(MessageButtonUp, 0, PointParam(stylusX, stylusY));
        break;
      case ScriptStep::Shot:
      case ScriptStep::State: {
        std::string error;
        bool written = step.kind == ScriptStep::Shot ? WriteShot(step.file, error) : WriteState(step.file, error);
        if (!written) errors.push_back("line " + std::to_string(step.line) + ": " + error);
        break;
      }
      case ScriptStep::Close:
        PostWindowMessage(MessageClose);
        closePosted = true;
        return;
      case ScriptStep::Wait:
        break;
    }
  }
  // The end of the script closes the program (unless it runs for a set time).
  if (nextStep == steps.size() && (!steps.empty() || options.quitAfterMs < 0)) {
    PostWindowMessage(MessageClose);
    closePosted = true;
  }
}

bool HeadlessWindow::WriteShot(const std::string& path, std::string& error) const {
  if (presented == 0) {
    error = "no frame has been presented yet";
    return false;
  }
  RgbaImage image(Width, Height);
  const PixelFormat format = options.format555 ? Rgb555 : Rgb565;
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
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << stateHook();
  out.close();
  if (!out) {
    error = "cannot write the state to " + path;
    return false;
  }
  return true;
}
