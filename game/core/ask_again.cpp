/*
 * Holds a single pending question in askAgain and lets a choice through only when the same one
 * comes twice in time.
 */
#include "game/core/ask_again.h"

AskAgainState askAgain;

namespace {

// Unsigned subtraction keeps this right when the clock wraps: asked at 0xFFFFFF00, now 0x100 gives
// 512, still open.
bool Open(uint32_t now) { return askAgain.asked != AskedChoice::None && now - askAgain.askedAt < AskAgainMs; }

}  // namespace

void ResetAskAgain() { askAgain = AskAgainState(); }

bool AskAgain(AskedChoice choice, bool byKey, uint32_t now) {
  if (choice == AskedChoice::None) return false;
  if (Open(now) && askAgain.asked == choice) {
    DropQuestion();
    return true;
  }
  askAgain.asked = choice;
  askAgain.byKey = byKey ? 1 : 0;
  askAgain.askedAt = now;
  return false;
}

const char* AskAgainQuestion(uint32_t now) {
  if (!Open(now)) return nullptr;
  for (const AskQuestion& q : AskQuestions)
    if (q.choice == askAgain.asked) return askAgain.byKey ? q.keyed : q.tapped;
  return nullptr;
}

void DropQuestion() { askAgain = AskAgainState(); }
