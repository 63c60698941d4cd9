/*
 * Turns released keys into game commands through one table of key and modifier rows.
 * ReadKeyCommand uses up queued key events until one gives a command and leaves it in keyCommands,
 * from which TakeKeyCommand hands it out once. KeyKeptFromBrowser uses the same lookup, so both
 * agree on the row a key goes by.
 */
#include "game/core/key_commands.h"

#include "engine/core/input.h"
#include "game/core/screen_state.h"

KeyCommandState keyCommands;

namespace {

constexpr uint32_t CodeEscape = 27, CodeSlash = 191;

// One row a key or chord: its platform key code, the modifier keys it asks
// for, and its command.
struct KeyBinding {
  uint32_t code;
  uint8_t modifiers;
  KeyCommand command;
};

constexpr KeyBinding KeyBindings[] = {
    {CodeEscape, 0, KeyCommand::Back},
    {'P', 0, KeyCommand::Pause},
    {'H', 0, KeyCommand::Help},
    {'F', 0, KeyCommand::Flash},
    {CodeSlash, 0, KeyCommand::Flash},
    {'U', 0, KeyCommand::Undo},
    {'Z', KeyModifierCtrl, KeyCommand::Undo},
    {'Z', KeyModifierShift | KeyModifierCtrl, KeyCommand::Redo},
    {'Y', KeyModifierCtrl, KeyCommand::Redo},
    {'N', KeyModifierCtrl, KeyCommand::NewDeal},
    {'R', KeyModifierCtrl, KeyCommand::Restart},
    {F5KeyCode, 0, KeyCommand::Restart},
    {'Q', KeyModifierCtrl, KeyCommand::Exit},
};

int ModifierCount(uint8_t modifiers) {
  return ((modifiers & KeyModifierShift) != 0) + ((modifiers & KeyModifierCtrl) != 0);
}

// The row the key with these modifiers held goes by, or null.
const KeyBinding* BindingFor(uint32_t code, uint8_t modifiers) {
  const KeyBinding* best = nullptr;
  for (const KeyBinding& b : KeyBindings) {
    // A row drops out only when it asks for a modifier that is not held; extra ones do not matter,
    // so Ctrl+P still finds the row of P.
    if (b.code != code || (b.modifiers & ~modifiers) != 0) continue;
    // With Shift+Ctrl+Z the Undo row fits first with one modifier, then the Redo row replaces it
    // with two.
    if (!best || ModifierCount(b.modifiers) > ModifierCount(best->modifiers)) best = &b;
  }
  return best;
}

}  // namespace

KeyCommand CommandForKey(uint32_t platformCode, uint8_t modifiers) {
  const KeyBinding* binding = BindingFor(platformCode, modifiers & KeyModifierMask);
  return binding ? binding->command : KeyCommand::None;
}

bool KeyKeptFromBrowser(uint32_t platformCode, uint8_t modifiers) {
  const KeyBinding* binding = BindingFor(platformCode, modifiers & KeyModifierMask);
  if (!binding) return false;
  // The row's modifiers count, not those held: Ctrl+P goes by the plain P row and is left to the
  // browser.
  if (binding->modifiers != 0) return true;
  const bool inGame = frontEnd.screenState == ScreenState::Playing || frontEnd.screenState == ScreenState::Paused;
  return platformCode == F5KeyCode && inGame;
}

void ReadKeyCommand() {
  keyCommands.pending = KeyCommand::None;
  for (InputEvent event = PopKeyEvent(); event.type != InputEmpty; event = PopKeyEvent()) {
    // The range check comes first because the code indexes KeyTable below.
    if (event.type != InputReleased || event.code >= InputKeyCount) continue;
    keyCommands.pending = CommandForKey(KeyTable[event.code], event.modifiers);
    if (keyCommands.pending != KeyCommand::None) return;
  }
}

KeyCommand TakeKeyCommand() {
  KeyCommand command = keyCommands.pending;
  keyCommands.pending = KeyCommand::None;
  return command;
}
