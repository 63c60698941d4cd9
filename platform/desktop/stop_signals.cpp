#include "platform/desktop/stop_signals.h"

#include <signal.h>

#include <initializer_list>

namespace {

volatile sig_atomic_t stopSignalled = 0;

// All a handler may safely do: note the signal. The window's poll does the rest.
void NoteStop(int) { stopSignalled = 1; }

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteStop;
  sigemptyset(&action.sa_mask);
  // The handler is the first signal's alone: a second finds the default,
  // which ends the program, should the close itself be stuck.
  action.sa_flags = SA_RESETHAND;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool StopSignalled() { return stopSignalled != 0; }
