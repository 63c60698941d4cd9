/*
 * Connects the program to its page in both directions. Outward, thin functions wrap JavaScript
 * calls on Module, the browser's clock, and passes run per animation frame or once after a delay.
 * Inward, the page calls VemraGameState, which asks the function stored by SetPageState.
 */
#include "platform/web/web_page.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdlib>

namespace {

// The text is a heap copy that the caller must free.
EM_JS(char*, AddressParameter, (const char* name), {
  var value = new URLSearchParams(location.search).get(UTF8ToString(name));
  return value === null ? 0 : allocateUTF8(value);
});

EM_JS(void, PushSoundStarted, (uint32_t time, uint32_t slot, uint32_t volume), {
  Module.vemraSounds.push([time, slot, volume]);
});
EM_JS(void, CallRunning, (), { Module.vemraRunning(); });
EM_JS(void, CallError, (const char* text), { Module.vemraError(UTF8ToString(text)); });
EM_JS(void, CallEnd, (int code), { Module.vemraEnd(code); });
EM_JS(void, CallStartFailed, (const char* text), { Module.vemraStartFailed(UTF8ToString(text)); });

const char* (*pageState)() = nullptr;

}  // namespace

bool PageParameter(const char* name, std::string& value) {
  char* text = AddressParameter(name);
  // A parameter present but empty still gives a pointer, so only an absent one returns false,
  // leaving value as it was.
  if (!text) return false;
  value = text;
  free(text);
  return true;
}

void PageSoundStarted(uint32_t time, uint32_t slot, uint32_t volume) { PushSoundStarted(time, slot, volume); }
void PageStarted() { CallRunning(); }
void PageError(const char* text) { CallError(text); }
void PageEnded(int code) { CallEnd(code); }
void PageStartFailed(const char* text) { CallStartFailed(text); }

double PageNowMs() { return emscripten_get_now(); }

// A rate of 0 selects animation frames; false makes the call return to its caller.
void RunPageLoop(void (*pass)()) { emscripten_set_main_loop(pass, 0, false); }
void StopPageLoop() { emscripten_cancel_main_loop(); }

namespace {
// The timer passes its callback a void*, so the real pass travels as that argument; WebAssembly
// traps on an indirect call with a mismatched signature.
void RunTimedPass(void* pass) { reinterpret_cast<void (*)()>(pass)(); }
}  // namespace

void RunPageAfter(void (*pass)(), int32_t delayMs) {
  emscripten_set_timeout(RunTimedPass, delayMs, reinterpret_cast<void*>(pass));
}

void SetPageState(const char* (*state)()) { pageState = state; }

// The page's Module.vemraGameState() calls this.
extern "C" EMSCRIPTEN_KEEPALIVE const char* VemraGameState() { return pageState ? pageState() : ""; }
