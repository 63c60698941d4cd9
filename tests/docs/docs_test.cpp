// The README and docs/: every section the README once held is still found
// in one of them, and every relative link between them (and to the pictures)
// leads somewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/installation.h"

namespace fs = std::filesystem;

namespace {

const fs::path Source = VEMRA_SOURCE_DIR;

// The lines of a Markdown file that are prose: fenced and indented code
// blocks are left out (a synopsis's "[--data DIR]" is no link), and so are
// inline code spans.
std::vector<std::string> ProseLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  bool fenced = false;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) {
      fenced = !fenced;
      continue;
    }
    if (fenced || line.rfind("    ", 0) == 0) continue;
    lines.push_back(std::regex_replace(line, std::regex("`[^`]*`"), ""));
  }
  return lines;
}

// The heading lines' texts, without the leading #s.
std::vector<std::string> Headings(const std::string& text) {
  std::vector<std::string> headings;
  std::smatch match;
  std::istringstream in(text);
  std::string line;
  bool fenced = false;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) fenced = !fenced;
    if (!fenced && std::regex_match(line, match, std::regex("#{1,6} +(.*?) *"))) headings.push_back(match[1]);
  }
  return headings;
}

// The anchors a page's headings get: lower case, ASCII letters, digits,
// '-' and '_' kept, spaces made '-', everything else dropped; a repeated
// heading gets "-1", "-2", ...
std::set<std::string> Anchors(const std::string& text) {
  std::set<std::string> anchors;
  std::map<std::string, int> seen;
  for (const std::string& heading : Headings(text)) {
    std::string slug;
    for (unsigned char c : heading) {
      if (std::isalnum(c) && c < 128) slug += static_cast<char>(std::tolower(c));
      else if (c == ' ' || c == '-') slug += '-';
      else if (c == '_') slug += '_';
    }
    int repeats = seen[slug]++;
    anchors.insert(repeats == 0 ? slug : slug + "-" + std::to_string(repeats));
  }
  return anchors;
}

// Every relative link or picture of file whose file or anchor is not there,
// as "file: target".
std::vector<std::string> BrokenLinks(const fs::path& file) {
  std::vector<std::string> broken;
  const std::regex link(R"(\]\(([^()\s]+)(?:\s+"[^"]*")?\))");
  for (const std::string& line : ProseLines(ReadFileText(file))) {
    for (std::sregex_iterator it(line.begin(), line.end(), link), end; it != end; ++it) {
      const std::string target = (*it)[1];
      if (std::regex_search(target, std::regex("^[A-Za-z][A-Za-z0-9+.-]*:"))) continue;  // http:, mailto:
      const size_t hash = target.find('#');
      const std::string path = target.substr(0, hash);
      const fs::path linked = path.empty() ? file : file.parent_path() / path;
      bool found = fs::exists(linked);
      if (found && hash != std::string::npos) {
        found = !fs::is_directory(linked) && Anchors(ReadFileText(linked)).count(target.substr(hash + 1)) == 1;
      }
      if (!found) broken.push_back(file.filename().string() + ": " + target);
    }
  }
  return broken;
}

std::vector<fs::path> ReadmeAndDocs() {
  std::vector<fs::path> files{Source / "README.md"};
  for (const auto& entry : fs::directory_iterator(Source / "docs"))
    if (entry.path().extension() == ".md") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(Docs, EverySectionTheReadmeHeldIsInTheReadmeOrTheDocs) {
  // The README's headings before its sections moved into docs/, kept as they
  // stood: a heading may change its level, not its words.
  const std::vector<std::string> former = Headings(ReadFileText(Source / "tests/docs/readme_headings.txt"));
  ASSERT_FALSE(former.empty());
  std::set<std::string> now;
  for (const fs::path& file : ReadmeAndDocs())
    for (const std::string& heading : Headings(ReadFileText(file))) now.insert(heading);
  for (const std::string& heading : former) EXPECT_EQ(now.count(heading), 1u) << "no heading \"" << heading << "\"";
}

TEST(Docs, TheReadmesAndTheDocsRelativeLinksResolve) {
  for (const fs::path& file : ReadmeAndDocs())
    for (const std::string& link : BrokenLinks(file)) ADD_FAILURE() << "broken link " << link;
}

TEST(Docs, TheLinkCheckFindsAMissingFileAndAMissingAnchor) {
  const fs::path dir = MakeTempFolder("vemra_docs");
  ASSERT_FALSE(dir.empty());
  fs::create_directories(dir / "docs");
  WriteFileText(dir / "docs/other.md", "# Other\n\n## Where files live\n\n## Where files live\n");
  WriteFileText(dir / "README.md",
                "# Here\n\n"
                "[fine](docs/other.md#where-files-live) [the repeat](docs/other.md#where-files-live-1) "
                "[this page](#here) [away](https://example.org/x.md)\n"
                "[gone](docs/missing.md) and ![gone too](docs/screens/none.png)\n"
                "[no such part](docs/other.md#nowhere) [nor here](#there)\n"
                "`[in code](docs/missing.md)`\n\n"
                "    build/vemra [--data DIR](docs/missing.md)\n");
  EXPECT_EQ(BrokenLinks(dir / "README.md"),
            (std::vector<std::string>{"README.md: docs/missing.md", "README.md: docs/screens/none.png",
                                      "README.md: docs/other.md#nowhere", "README.md: #there"}));
  fs::remove_all(dir);
}

}  // namespace
