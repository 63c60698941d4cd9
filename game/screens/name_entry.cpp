#include "game/screens/name_entry.h"

#include <cstddef>
#include <cstring>

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/touch.h"
#include "engine/graphics/blit.h"
#include "engine/graphics/font.h"
#include "engine/graphics/pictures.h"
#include "game/core/game_resources.h"
#include "game/core/screen_state.h"
#include "game/core/taps.h"
#include "game/screens/next_game.h"
#include "game/screens/score_tables.h"
#include "game/screens/shared_elements.h"

NameEntryState nameEntry;

void ResetNameEntry() { nameEntry = NameEntryState(); }

// Each ends with two spaces: key 38 types a space, key 39 is the shift.
const char KeyTextPlain[KeyboardKeyCount + 1] = "<1234567890-qwertyuiopasdfghjklzxcvbnm  ";
const char KeyTextShifted[KeyboardKeyCount + 1] = "<!@#$%^&*()-QWERTYUIOPASDFGHJKLZXCVBNM  ";

namespace {

constexpr uint32_t CursorShownMs = 300;
constexpr uint32_t CursorPeriodMs = 600;
constexpr uint16_t KeyTouchSize = 18;
constexpr int16_t KeyPitch = 19;
constexpr int16_t LabelOffsetX = 9;  // the label's centre from the cap's corner
constexpr int16_t LabelOffsetY = 3;
constexpr uint8_t CharBackspace = 8;
constexpr uint8_t CharReturn = 13;
constexpr uint8_t CharEscape = 27;
constexpr uint8_t CharSpace = ' ';

struct KeyPlace {
  int16_t x;
  int16_t y;
};

// The cap's top-left corner. The fourth row goes on at the same pitch into
// "Sp" and "Sh".
KeyPlace KeyCap(uint32_t k) {
  if (k < 12) return {static_cast<int16_t>(7 + KeyPitch * k), 240};
  if (k < 22) return {static_cast<int16_t>(34 + KeyPitch * (k - 12)), 259};
  if (k < 31) return {static_cast<int16_t>(44 + KeyPitch * (k - 22)), 278};
  return {static_cast<int16_t>(53 + KeyPitch * (k - 31)), 297};
}

const char* KeyText() { return nameEntry.keyboardShift ? KeyTextShifted : KeyTextPlain; }

void Backspace() {
  size_t n = std::strlen(nameEntry.playerName);
  if (n == 0) return;  // nothing to remove, and no sound
  PlayEffect(SoundMatte);
  nameEntry.playerName[n - 1] = '\0';
}

void AddCharacter(char c) {
  size_t n = std::strlen(nameEntry.playerName);
  if (n >= PlayerNameLength) {
    PlayEffect(SoundBadSelect);
    return;
  }
  PlayEffect(SoundMatte);
  nameEntry.playerName[n] = c;
  nameEntry.playerName[n + 1] = '\0';
}

void EnterName() {
  PlayEffect(SoundSaveScore);
  InsertResult(nameEntry.playerName);
  // The play screen's first frame deals the board's next game.
  ChangeScreen(nameEntry.playAgain ? ScreenState::Playing : ScreenState::Title);
  SetInputMode(GameInputMode);  // the device's buttons tap again
  PrepareNextGame();
  ClearKeyQueue();
}

// One character from the physical keyboard, as the matching key would type
// it: Return enters the name as the button does, and Escape leaves it as it
// is. A character the font cannot show is refused.
void TypeFromKeyboard() {
  InputEvent event = PopCharEvent();
  if (event.type == InputEmpty) return;
  uint8_t c = static_cast<uint8_t>(event.code);
  if (c == CharReturn) {
    EnterName();
  } else if (c == CharEscape) {
    // nothing: there is no way out but entering a name
  } else if (c == CharBackspace) {
    Backspace();
  } else if (c == CharSpace || FontHasGlyph(c)) {
    AddCharacter(static_cast<char>(c));
  } else {
    PlayEffect(SoundBadSelect);
  }
}

// The keyboard's key at a screen position, or -1.
int32_t KeyAt(int16_t x, int16_t y) {
  int32_t k = HitTest(static_cast<uint16_t>(x), static_cast<uint16_t>(y), false) - KeyboardFirstRegion;
  return k >= 0 && k < static_cast<int32_t>(KeyboardKeyCount) ? k : -1;
}

// A tap on key k: the shift key turns the shift over and types nothing.
int32_t PressKey(int32_t k) {
  if (k == KeyShift) {
    nameEntry.keyboardShift = !nameEntry.keyboardShift;
    return KeyCodeNone;
  }
  return k == KeyBackspace ? KeyCodeBackspace : k;
}

void DrawNameLine(uint16_t y) {
  char text[PlayerNameLength + 2];
  std::strcpy(text, nameEntry.playerName);
  uint32_t now = TicksSinceStart();
  if (now - nameEntry.cursorTime < CursorShownMs) std::strcat(text, "-");
  if (now - nameEntry.cursorTime > CursorPeriodMs) nameEntry.cursorTime = now;
  DrawString(120, y, text, StyleCentre | StyleShadow, ColourWhite, 50);
}

template <size_t N>
void DrawLines(uint16_t y0, const NameEntryLine (&lines)[N]) {
  for (const NameEntryLine& line : lines) DrawCentredLine(static_cast<uint16_t>(y0 + line.below), line.text);
}

}  // namespace

void StartNameEntry(bool playAgain) {
  ChangeScreen(ScreenState::NameEntry);
  nameEntry.playAgain = playAgain ? 1 : 0;
  nameEntry.cursorTime = TicksSinceStart();
  // Space and Return type here: the device's buttons stop tapping where the
  // stylus rests (which would click a key or the button under it).
  SetInputMode(InputModeTrackMoves);
  ClearKeyQueue();
  ResetInputQueues();
  // The play screen's menu-bar regions lie over the keyboard's last row and
  // would take the taps meant for its keys.
  ClearTouchRegions();
}

void DrawKeyboard(int32_t highlighted) {
  const char* keys = KeyText();
  for (uint32_t k = 0; k < KeyboardKeyCount; ++k) {
    KeyPlace cap = KeyCap(k);
    DrawPicture(SlotKeyCap, cap.x, cap.y, BlitOpaque, ColourWhite, 50);
    SetTouchRegion(KeyboardFirstRegion + static_cast<int32_t>(k), cap.x, cap.y, KeyTouchSize, KeyTouchSize);
    char label[3] = {keys[k], '\0', '\0'};
    if (k == KeySpace) std::strcpy(label, "Sp");
    if (k == KeyShift) std::strcpy(label, "Sh");
    // The highlighted key's label moves a pixel right and down: it looks pressed.
    int16_t pressed = static_cast<int32_t>(k) == highlighted ? 1 : 0;
    uint16_t x = static_cast<uint16_t>(cap.x + LabelOffsetX + pressed);
    uint16_t y = static_cast<uint16_t>(cap.y + LabelOffsetY + pressed);
    DrawString(x, y, label, StyleCentre | StyleShadow, ColourWhite, 50);
  }
}

int32_t KeyboardFrame(const Tap& tap) {
  // The key under the stylus looks pressed.
  DrawKeyboard(KeyAt(inputState.stylusX, inputState.stylusY));
  if (!tap.tapped) return KeyCodeNone;
  // The key where the stylus was lifted: a tap still queued behind others
  // types its own key, not the one the stylus has gone on to since.
  const int32_t tapped = KeyAt(tap.x, tap.y);
  return tapped < 0 ? KeyCodeNone : PressKey(tapped);
}

void NameEntryFrame() {
  // What the stylus was on when the frame began lights the button.
  int32_t hover = HitTest(static_cast<uint16_t>(inputState.stylusX), static_cast<uint16_t>(inputState.stylusY), false);
  DrawTileWall();
  DrawTitleBanner();
  uint16_t y0 = static_cast<uint16_t>(PictureHeight(SlotTitleBanner) + 30);
  DrawLines(y0, NameEntryHeadings);
  DrawNameLine(static_cast<uint16_t>(y0 + 40));

  uint16_t w = StringWidth(EnterNameText, StyleCentre);
  SetTouchRegion(EnterNameRegion, static_cast<int16_t>((240 - w) / 2), static_cast<int16_t>(y0 + 60), w, 15);
  uint32_t buttonStyle = hover == EnterNameRegion ? StyleCentre : StyleCentre | StyleBlend;
  DrawString(120, static_cast<uint16_t>(y0 + 60), EnterNameText, buttonStyle, ColourWhite, 50);
  DrawLines(y0, NameEntryHelpLines);

  // One stylus event a frame, for the keys and the button alike.
  const Tap tap = PollTap();
  const int32_t key = KeyboardFrame(tap);
  if (key == KeyCodeBackspace) {
    Backspace();
  } else if (key != KeyCodeNone) {
    AddCharacter(KeyText()[key]);
  }
  TypeFromKeyboard();

  // Return may have entered the name already.
  if (frontEnd.screenState == ScreenState::NameEntry && tap.tapped && RegionOfTap(tap) == EnterNameRegion) EnterName();
}
