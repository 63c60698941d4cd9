// The signals that ask a desktop program to end (SIGTERM from the session or
// kill, SIGINT from a terminal's Ctrl+C, SIGHUP when its terminal goes) end
// it as its window's close does: the backend turns the signal into the close
// message, and the program closes as it does at the close button, saving
// what it saves then. A second such signal while it closes ends it at once.
#pragma once

// Catches the three signals from now on (the backend's window asks after
// them at each poll). Once per process is enough; again does no harm.
void CatchStopSignals();
// Whether one of the signals arrived; true from then on.
bool StopSignalled();
