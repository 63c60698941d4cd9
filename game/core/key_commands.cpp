#include "game/core/key_commands.h"

#include "engine/core/input.h"

KeyCommandState keyCommands;

namespace {
constexpr uint32_t CodeEscape = 27, CodeSlash = 191;
}  // namespace

KeyCommand CommandForKey(uint32_t platformCode) {
  switch (platformCode) {
    case CodeEscape: return KeyCommand::Back;
    case 'P': return KeyCommand::Pause;
    case 'H': return KeyCommand::Help;
    case 'F':
    case CodeSlash: return KeyCommand::Flash;
    default: return KeyCommand::None;
  }
}

void ReadKeyCommand() {
  keyCommands.pending = KeyCommand::None;
  for (InputEvent event = PopKeyEvent(); event.type != InputEmpty; event = PopKeyEvent()) {
    if (event.type != InputReleased || event.code >= InputKeyCount) continue;
    keyCommands.pending = CommandForKey(KeyTable[event.code]);
    if (keyCommands.pending != KeyCommand::None) return;
  }
}

KeyCommand TakeKeyCommand() {
  KeyCommand command = keyCommands.pending;
  keyCommands.pending = KeyCommand::None;
  return command;
}
