// The name entry: a cleared board that makes a list is entered under a name
// typed on the on-screen keyboard (or, on a desktop, on the physical one),
// and the game returns to the title.
#pragma once

#include <cstdint>

constexpr uint32_t PlayerNameLength = 15;
constexpr uint32_t KeyboardKeyCount = 40;
constexpr int32_t KeyboardFirstRegion = 300;  // key k is touch region 300 + k
constexpr int32_t EnterNameRegion = 1;

// What KeyboardFrame returns besides a key number 1 to 38.
enum : int32_t {
  KeyCodeBackspace = 98,
  KeyCodeNone = 99,
};

enum : uint32_t {
  KeyBackspace = 0,
  KeySpace = 38,
  KeyShift = 39,
};

// The two key texts: key k types the character at position k.
extern const char KeyTextPlain[KeyboardKeyCount + 1];
extern const char KeyTextShifted[KeyboardKeyCount + 1];

struct NameEntryState {
  char playerName[PlayerNameLength + 1] = {};  // kept for the next name entry
  uint8_t keyboardShift = 0;
  uint32_t cursorTime = 0;  // start of the cursor's blink period
};

extern NameEntryState nameEntry;

// The hand-over from the result screen of a cleared board that qualifies:
// the state becomes NameEntry, the cursor's blink starts now, the key and
// character queues are emptied and the touch regions left by the play
// screen are cleared.
void StartNameEntry();
// The whole frame of the NameEntry state.
void NameEntryFrame();
// Draws the keyboard, sets its touch regions and, when the stylus is on a
// key, takes one tap: a key number, KeyCodeBackspace or KeyCodeNone.
int32_t KeyboardFrame();
// The keyboard's drawing; highlighted is a key number or -1 for none.
void DrawKeyboard(int32_t highlighted);
