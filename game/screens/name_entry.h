// The name entry: a cleared board that makes a list is entered under a name
// typed on the on-screen keyboard (or, on a desktop, on the physical one),
// and the game returns to the title.
#pragma once

#include <cstdint>

#include "game/core/taps.h"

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

// The screen's fixed texts. The lines are centred with a drop shadow, at y
// below the banner's height + 30: two above the name, four under the button.
inline constexpr const char* EnterNameText = "Enter Name Into Score Table";
struct NameEntryLine {
  uint16_t below;
  const char* text;
};
inline constexpr NameEntryLine NameEntryHeadings[] = {
    {0, "Congratulations! A Hi-Score!"},
    {20, "Please Enter Your Name"},
};
inline constexpr NameEntryLine NameEntryHelpLines[] = {
    {85, "Use The Virtual Keyboard To Tap"},
    {100, "In Your Name. When Done, Hit The"},
    {115, "'Enter Name' Button On The Screen"},
    {130, "To Save It In The Score Table."},
};

// The two key texts: key k types the character at position k.
extern const char KeyTextPlain[KeyboardKeyCount + 1];
extern const char KeyTextShifted[KeyboardKeyCount + 1];

struct NameEntryState {
  char playerName[PlayerNameLength + 1] = {};  // kept for the next name entry
  uint8_t keyboardShift = 0;
  uint32_t cursorTime = 0;  // start of the cursor's blink period
  uint8_t playAgain = 0;    // the name entered, the board's next deal is played rather than the title shown
};

extern NameEntryState nameEntry;

// As at program start: no name typed yet, the keys unshifted.
void ResetNameEntry();

// The hand-over from the result screen of a cleared board that qualifies:
// the state becomes NameEntry, the cursor's blink starts now, the device's
// buttons stop tapping (until the name is entered), the key and character
// queues are emptied and the touch regions left by the play screen are
// cleared. With playAgain the entered name leads on to the board's next
// deal instead of the title.
void StartNameEntry(bool playAgain = false);
// The whole frame of the NameEntry state.
void NameEntryFrame();
// Draws the keyboard with the key under the stylus pressed, sets its touch
// regions and types the frame's tap when it was made on a key: a key number,
// KeyCodeBackspace or KeyCodeNone.
int32_t KeyboardFrame(const Tap& tap);
// The keyboard's drawing; highlighted is a key number or -1 for none.
void DrawKeyboard(int32_t highlighted);
