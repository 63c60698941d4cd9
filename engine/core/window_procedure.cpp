// The message pump and the window procedure: window messages become input,
// the close and the wave-done notice, which go to the handlers the modules
// above registered.
#include "engine/core/input.h"
#include "engine/core/run_state.h"
#include "engine/core/window.h"

bool PumpMessage() {
  if (!engineCore.running) return false;
  if (PlatformWindow* window = InstalledWindow()) window->PollNativeEvents();
  if (platformState.queueCount == 0) return false;
  platformState.message = platformState.queue[platformState.queueRead];
  platformState.queueRead = (platformState.queueRead + 1) % MessageQueueSize;
  --platformState.queueCount;
  WindowProcedure(platformState.message);
  return true;
}

int32_t WindowProcedure(const WindowMessage& m) {
  PlatformWindow* window = InstalledWindow();
  switch (m.message) {
    case MessageDestroy:
      CloseDisplayAndInput();
      platformState.windowOpen = false;
      return 0;
    case MessageFocusLost:
      if (window) {
        window->EndDraw();
        window->Suspend();
      }
      if (platformState.awayHandler) platformState.awayHandler(false);
      return 0;
    case MessageShowWindow:
      // A hidden window draws nothing; the frames start again as it shows.
      if (m.wParam != 0) {
        platformState.windowHidden = false;
        return 0;
      }
      if (platformState.windowHidden) return 0;  // told once
      platformState.windowHidden = true;
      if (platformState.awayHandler) platformState.awayHandler(true);
      return 0;
    case MessagePaint:
      return 0;
    case MessageClose:
      if (platformState.closeHandler) platformState.closeHandler();
      // Destroying the window sends the destroy message at once.
      if (window && platformState.windowOpen) {
        window->DestroyWindow();
        WindowProcedure(WindowMessage{MessageDestroy, 0, 0});
      }
      engineCore.running = 0;
      return 0;
    case MessageSetCursor:
      if (window) window->ApplyCursor(platformState.cursorHidden);
      return 0;
    case MessageKeyDown:
    case MessageKeyUp: {
      uint32_t code = m.wParam;
      if (InputModeHas(InputModeHardwareStylus) && MapHardwareKey(code) != 0) code = MapHardwareKey(code);
      if (m.message == MessageKeyDown) {
        // The modifiers count as the key goes down; its release carries them.
        InputKeyDown(code, static_cast<uint8_t>(m.lParam & KeyModifierMask));
      } else {
        InputKeyUp(code);
      }
      return 0;
    }
    case MessageChar:
      InputChar(m.wParam & 0xFF);
      return 0;
    case MessageMouseMove:
      if (InputModeHas(InputModeTrackMoves)) InputStylusMove(ParamX(m.lParam), ParamY(m.lParam));
      return 0;
    // The button changes its pressed state before the position is applied, so
    // the pressed event carries the position from before the touch.
    case MessageButtonDown:
      InputStylusDown(0);
      InputStylusMove(ParamX(m.lParam), ParamY(m.lParam));
      return 0;
    case MessageButtonUp:
      InputStylusUp(0);
      InputStylusMove(ParamX(m.lParam), ParamY(m.lParam));
      return 0;
    case MessagePointerKind:
      InputPointerKind(m.wParam == 0);
      return 0;
    case MessageWaveDone:
      if (platformState.waveDoneHandler) platformState.waveDoneHandler();
      return 0;
    default:
      return 0;
  }
}
