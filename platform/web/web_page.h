// The page around the browser program: its address's parameters, what it
// tells whoever watches it (the page's script, the tests), and the loop that
// the browser drives.
#pragma once

#include <cstdint>
#include <string>

// A parameter of the page's address; false when it has none.
bool PageParameter(const char* name, std::string& value);

void PageSoundStarted(uint32_t time, uint32_t slot, uint32_t volume);
void PageStarted();
void PageError(const char* text);
void PageEnded(int code);
// The start-up failed for the reason text: the page says so, with a tap that
// loads it afresh.
void PageStartFailed(const char* text);

// The browser's clock in milliseconds, with fractions.
double PageNowMs();

// pass runs on every animation frame of the browser from now on, until
// StopPageLoop.
void RunPageLoop(void (*pass)());
void StopPageLoop();
// pass runs once, after delayMs milliseconds: a loop that sets its own next
// pass wakes the page once a frame instead of at every animation frame.
void RunPageAfter(void (*pass)(), int32_t delayMs);

// What the page's Module.vemraGameState() returns: the text state gives.
void SetPageState(const char* (*state)());
