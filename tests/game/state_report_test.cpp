// The texts of the last frame in the runner's state object.
#include "game/core/state_report.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/blit.h"

namespace {

std::string Report() {
  static char text[StateReportCapacity];
  return std::string(text, DescribeGameState(text, sizeof text));
}

std::string TextsOf(const std::string& report) {
  const size_t at = report.find("\"texts\":");
  return at == std::string::npos ? "missing" : report.substr(at, report.size() - at - 2);
}

}  // namespace

TEST(StateReport, TextsAreListedAsTheyShowAndEscaped) {
  StartFrameTexts();
  NoteFrameText(120, 255, "Start Game", BlitBlend, 50);
  NoteFrameText(120, 75, "Best Saved Scores", BlitBlend, 2);  // a blend this light is solid
  NoteFrameText(120, 90, "gone", BlitBlend, 98);              // and this one shows nothing
  NoteFrameText(13, 303, "say \"hi\" \\ \x7f\xe9", BlitKeyed, 50);
  EXPECT_EQ(TextsOf(Report()),
            "\"texts\":[{\"x\":120,\"y\":255,\"faint\":true,\"text\":\"Start Game\"},"
            "{\"x\":120,\"y\":75,\"faint\":false,\"text\":\"Best Saved Scores\"},"
            "{\"x\":13,\"y\":303,\"faint\":false,\"text\":\"say \\\"hi\\\" \\\\ \\u007f\\u00e9\"}]");

  // A new frame forgets the last; what does not fit is left out.
  StartFrameTexts();
  for (uint32_t i = 0; i < FrameTextCount + 5; ++i) NoteFrameText(0, 0, "x", BlitKeyed, 50);
  EXPECT_EQ(frameTexts.count, FrameTextCount);
  EXPECT_NE(Report().size(), 0u);
  StartFrameTexts();
  EXPECT_EQ(TextsOf(Report()), "\"texts\":[]");
}

TEST(StateReport, AFullFrameOfEscapedTextsFits) {
  // Every byte above 0x7F is six characters: 64 such lines of 80 bytes are
  // the largest texts a frame can hold.
  const std::string line(FrameTextCapacity - 1, '\xe9');
  StartFrameTexts();
  for (uint32_t i = 0; i < FrameTextCount; ++i) NoteFrameText(239, 319, line.c_str(), BlitKeyed, 50);
  const std::string report = Report();
  ASSERT_NE(report.size(), 0u);
  EXPECT_EQ(report.back(), '\n');
  StartFrameTexts();
}
