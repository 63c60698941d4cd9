/*
 * Fills a block of text lines with one page at a time and animates the whole block through fade
 * in, hold and fade out. A page is first built, which resets every line to invisible; the caller
 * then draws and steps it once a frame until the step reports the page ended. The first line's
 * level and phase drive the animation for the whole block. The caller picks the next page and
 * records its number, as nothing here does.
 */
#include "game/screens/info_panel.h"

#include <cstdio>

#include "engine/core/clock.h"
#include "engine/graphics/font.h"
#include "engine/graphics/pictures.h"
#include "game/core/taps.h"
#include "game/screens/score_tables.h"

InfoPanelState infoPanel;

void ResetInfoPanel() { infoPanel = InfoPanelState(); }

namespace {

constexpr uint16_t FirstLineY = 75;
constexpr uint16_t LineSpacing = 15;
// From 100, 33 steps reach 1 and the 34th gives -2, which ends the fade, so a fade takes 34
// frames.
constexpr int16_t FadeStep = 3;
constexpr uint32_t HoldMs = 5000;
constexpr uint32_t FirstListLine = 2;  // the ten entries of a list stand on lines 2 to 11

struct PageLine {
  uint32_t line;
  const char* text;
};

// Pages 1 and 4, line by line; the lines not named stay blank.
constexpr PageLine CreditsPage[] = {
    {2, "Programmed by"},
    {3, "The Vemra Developers"},
    {8, "For Info, Support & Updates Go To"},
    {9, "README.md And The Player's Guide"},
    {10, "(share/doc/vemra Or The Checkout)"},
};
constexpr PageLine ExtrasPage[] = {
    {0, "For The Latest Updates And Support"},
    {1, "You Can Visit Us On The Web At"},
    {2, "No Site Yet: See The README And"},
    {3, "The Player's Guide, Or man vemra"},
    // The keys of a desktop or a browser.
    {5, "Esc: Back, Pause Or Resume"},
    {6, "P: Pause   H: Help   F / ?: Flash"},
    {7, "Space / Return: Tap At The Stylus"},
    {8, "U / Ctrl+Z: Undo   F11: Fullscreen"},
    {9, "Ctrl+Y / Shift+Ctrl+Z: Redo"},
    {10, "Ctrl+R / F5: Restart   Ctrl+N: Deal"},
    {11, "Ctrl+Q: Exit"},
};

// The line must be below InfoLineCount; text longer than 80 characters is cut off.
void SetLine(uint32_t line, const char* text) {
  std::snprintf(infoPanel.lines[line].text, InfoTextCapacity, "%s", text);
}

template <size_t N>
void SetLines(const PageLine (&page)[N]) {
  for (const PageLine& p : page) SetLine(p.line, p.text);
}

void SetListLines(const ScoreEntry (&list)[ScoreListLength], bool times) {
  for (uint32_t i = 0; i < ScoreListLength; ++i) {
    const ScoreEntry& entry = list[i];
    char* text = infoPanel.lines[FirstListLine + i].text;
    if (times) {
      char seconds[16];
      FormatPlayTime(seconds, sizeof seconds, entry.timeMs);
      std::snprintf(text, InfoTextCapacity, "%s - %s Secs", entry.name, seconds);
    } else {
      std::snprintf(text, InfoTextCapacity, "%s - %d", entry.name, entry.score);
    }
  }
}

}  // namespace

void BuildInfoPage(uint16_t page) {
  ClearScreenRegions();  // the title's first frame, before its tap is taken
  FillInfoPage(page);
}

void FillInfoPage(uint16_t page) {
  // A page sets only some of the lines, so text of the previous page would otherwise show through.
  // An unknown page number therefore gives a blank page that still runs its fades.
  for (InfoLine& line : infoPanel.lines) line.text[0] = '\0';
  switch (page) {
    case 1: {
      char version[InfoTextCapacity];
      std::snprintf(version, sizeof version, "Version %s", VersionText);
      SetLine(0, version);
      SetLines(CreditsPage);
      break;
    }
    case 2:
      SetLine(0, "Best Saved Scores");
      SetListLines(scoreTables.bestScores, false);
      break;
    case 3:
      SetLine(0, "Best Saved Times");
      SetListLines(scoreTables.bestTimes, true);
      break;
    case 4:
      SetLines(ExtrasPage);
      break;
    default:
      break;
  }
  for (uint32_t i = 0; i < InfoLineCount; ++i) {
    InfoLine& line = infoPanel.lines[i];
    line.y = static_cast<uint16_t>(FirstLineY + LineSpacing * i);
    line.level = 100;
    line.step = FadeStep;
    line.phase = InfoFadingIn;
  }
}

void DrawInfoPanel() {
  // The fades change only the first line's level, so the other lines' own levels are out of date
  // here.
  const int16_t level = infoPanel.lines[0].level;
  for (const InfoLine& line : infoPanel.lines)
    DrawString(120, line.y, line.text, StyleCentre | StyleBlend, ColourWhite, level);
}

uint16_t StepInfoPanel() {
  InfoLine& first = infoPanel.lines[0];
  const uint32_t now = TicksSinceStart();
  switch (first.phase) {
    case InfoFadingIn:
      first.level = static_cast<int16_t>(first.level - first.step);
      if (first.level > 0) return InfoFadingIn;
      // Overshoot such as -2 is set to 0 before it can be drawn, and the hold starts from this
      // frame's time.
      for (InfoLine& line : infoPanel.lines) {
        line.level = 0;
        line.phase = InfoHolding;
        line.phaseTime = now;
      }
      return InfoHolding;
    case InfoHolding:
      // The unsigned difference stays right when the tick count wraps past zero.
      if (now - first.phaseTime <= HoldMs) return InfoHolding;
      for (InfoLine& line : infoPanel.lines) line.phase = InfoFadingOut;
      return InfoFadingOut;
    case InfoFadingOut:
      first.level = static_cast<int16_t>(first.level + first.step);
      if (first.level < 100) return InfoFadingOut;
      first.level = 100;
      first.phase = InfoPageEnded;
      return InfoPageEnded;
    default:
      // An ended page is replaced at once and never stepped.
      return first.phase;
  }
}
