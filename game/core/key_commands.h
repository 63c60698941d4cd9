// The keys a desktop player expects besides the device's button: Escape goes
// back (or pauses and resumes), P pauses and resumes, H asks for Help and F
// (or "?") flashes the free tiles. Each frame reads at most one command from
// the key queue; the screen the frame runs acts on it where it takes its
// taps, and a command no screen took is dropped with the frame.
#pragma once

#include <cstdint>

enum class KeyCommand : uint8_t {
  None,
  Back,   // Escape
  Pause,  // P
  Help,   // H
  Flash,  // F, or the key of "/" and "?"
};

struct KeyCommandState {
  KeyCommand pending = KeyCommand::None;  // this frame's, until a screen takes it
};

extern KeyCommandState keyCommands;

// The command of a platform key code; None for the keys that have none.
KeyCommand CommandForKey(uint32_t platformCode);
// Reads this frame's command. A key counts when it is released, so a held
// key's repeats act once; the events before it (presses, keys without a
// command) are used up, the ones after it wait for the next frames.
void ReadKeyCommand();
// This frame's command, used up by the call.
KeyCommand TakeKeyCommand();
