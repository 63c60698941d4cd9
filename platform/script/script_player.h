// Scripted input: the script text of a headless or a browser run, parsed into
// steps, and the player that turns the steps due at a moment of engine time
// into window messages. The same script gives the same messages at the same
// engine times on every backend that plays it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One step of a script, as parsed.
struct ScriptStep {
  enum Kind { Post, Wait, Shot, Close, Move, Down, Up, State };
  Kind kind = Post;
  uint32_t message = 0;
  uint32_t wParam = 0;
  uint8_t modifiers = 0;  // a key's messages: the modifier keys held (their lParam)
  int32_t x = 0, y = 0;  // Move
  uint32_t milliseconds = 0;
  std::string file;      // Shot, State
  int line = 0;
};

// A script is at most ScriptLargest bytes, in lines of at most
// ScriptLineLongest bytes (the newline not counted), and holds no 0 byte.
constexpr size_t ScriptLargest = size_t{4} << 20;
constexpr size_t ScriptLineLongest = 4096;

// The word a script's "key" command takes for the key that sends code with
// the modifier keys held and, between its press and release, character (0:
// none): its name where one does, else its code; "" when no word does.
std::string ScriptKeyWord(uint32_t code, uint32_t character, uint8_t modifiers = 0);

// Parses script text. False with "line N: reason" in error at the first bad
// line, or with the reason alone for a script over ScriptLargest bytes.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

class ScriptPlayer {
 public:
  enum Progress { Playing, ClosePosted, Finished };
  // Does a Shot step (the last presented frame) or a State step (the
  // program's description of its state) into file; false with a reason.
  using FileStep = std::function<bool(ScriptStep::Kind kind, const std::string& file, std::string& error)>;

  ScriptPlayer(std::vector<ScriptStep> steps, FileStep fileStep);

  // Posts the messages of every step due at engine time now, stopping at a
  // wait that has not yet run out (frames run while a wait lasts). A close
  // step posts the close and stops the script; Finished once every step has
  // been played.
  Progress Advance(uint32_t now);

  bool Empty() const { return steps.empty(); }
  // Shots and states that could not be written, as "line N: reason".
  const std::vector<std::string>& Errors() const { return errors; }

 private:
  std::vector<ScriptStep> steps;
  FileStep fileStep;
  size_t nextStep = 0;
  bool waiting = false;
  uint32_t waitUntil = 0;
  bool closed = false;
  int32_t stylusX = 0, stylusY = 0;
  std::vector<std::string> errors;
};
