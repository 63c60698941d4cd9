// A choice that gives up the game in play (Quit, Restart, New Deal) asks
// again before it acts: the first request puts up a question for three
// seconds, and only the same request again within them goes through.
#pragma once

#include <cstdint>

enum class AskedChoice : uint8_t {
  None,
  Quit,
  Restart,
  NewDeal,
};

constexpr uint32_t AskAgainMs = 3000;  // how long a question waits for its answer

// The question of each choice, as a tap and as a key asked it.
struct AskQuestion {
  AskedChoice choice;
  const char* tapped;
  const char* keyed;
};

inline constexpr AskQuestion AskQuestions[] = {
    {AskedChoice::Quit, "Tap Quit Again To End", "Tap Quit Again To End"},
    {AskedChoice::Restart, "Tap Restart Again To Start Over", "Press Again To Start Over"},
    {AskedChoice::NewDeal, "Tap New Deal Again For A New Deal", "Press Again For A New Deal"},
};

struct AskAgainState {
  AskedChoice asked = AskedChoice::None;  // what the question is about; None: no question
  uint8_t byKey = 0;                      // asked by a key rather than a tap
  uint32_t askedAt = 0;                   // the question shows until askedAt + AskAgainMs
};

extern AskAgainState askAgain;

// As at program start: no question.
void ResetAskAgain();

// True when the same choice was asked for less than AskAgainMs ago: the
// request goes through and the question goes. Otherwise the question is put
// up now, in place of any other, and the request waits for its second time.
bool AskAgain(AskedChoice choice, bool byKey, uint32_t now);
// The question on show now, or null when there is none or its time is up.
const char* AskAgainQuestion(uint32_t now);
// The question goes unanswered (the game paused, resumed, ended or begun).
void DropQuestion();
