// The keys a desktop player expects besides the device's button: Escape goes
// back (or pauses and resumes), P pauses and resumes, H asks for Help and F
// (or "?") flashes the free tiles, U or Ctrl+Z takes the last pair back and
// Shift+Ctrl+Z or Ctrl+Y takes it again, Ctrl+N deals a new game of the
// board, Ctrl+R or F5 starts the deal over, and Ctrl+Q ends the program.
// Keys and chords alike are rows of one table (key_commands.cpp), read from
// the key and the modifier keys the backends report with it. Each frame
// reads at most one command from the key queue; the screen the frame runs
// acts on it where it takes its taps, and a command no screen took is
// dropped with the frame.
#pragma once

#include <cstdint>

enum class KeyCommand : uint8_t {
  None,
  Back,   // Escape
  Pause,  // P
  Help,   // H
  Flash,  // F, or the key of "/" and "?"
  Undo,   // U, Ctrl+Z
  Redo,   // Shift+Ctrl+Z, Ctrl+Y
  NewDeal,  // Ctrl+N
  Restart,  // Ctrl+R, F5
  Exit,     // Ctrl+Q
};

// The platform key code of F5.
constexpr uint32_t F5KeyCode = 116;

struct KeyCommandState {
  KeyCommand pending = KeyCommand::None;  // this frame's, until a screen takes it
};

extern KeyCommandState keyCommands;

// The command of a platform key code pressed with the modifier keys held
// (KeyModifier bits); None for the keys that have none. Of the rows for the
// key, the one that asks for the most of the modifiers held wins: a chord
// goes before its key alone, and a key alone acts whatever else is held.
KeyCommand CommandForKey(uint32_t platformCode, uint8_t modifiers = 0);
// Whether the page keeps the key with those modifiers from the browser: a
// chord of the game's (a command through a row that asks for a modifier),
// and F5, which would reload the page, while a game is played or paused.
bool KeyKeptFromBrowser(uint32_t platformCode, uint8_t modifiers);
// Reads this frame's command. A key counts when it is released, with the
// modifiers held at its press, so a held key's repeats act once and a chord
// counts whichever of its keys is let go first; the events before it
// (presses, keys without a command) are used up, the ones after it wait for
// the next frames.
void ReadKeyCommand();
// This frame's command, used up by the call.
KeyCommand TakeKeyCommand();
