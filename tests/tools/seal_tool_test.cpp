// Runs the built vemra-tool's seal and verify subcommands and checks their
// exit codes and what they do to the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/installation.h"

namespace {

using Bytes = std::vector<char>;

// Seals and verifies files through the built tool, judging by exit code, printed text and the
// bytes left on disk. Exit 1 means the content was refused, 2 a usage or file error. Put replaces
// a whole file and Get reads it back, both in binary so that bytes compare exactly.
class SealToolTest : public ToolFolderTest {
 protected:
  SealToolTest() : ToolFolderTest("vemra_seal_tool") {}
  void Put(const std::string& path, const std::string& content) {
    // The temporary stream closes at the end of the statement, so the content is written out
    // before the tool runs.
    std::ofstream(path, std::ios::binary) << content;
  }
  Bytes Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(SealToolTest, SealedFileVerifiesAndATamperedOneDoesNot) {
  std::string file = dir + "scores.dat";
  Put(file, "some body\n");
  // Refused before sealing, so the later 0 must come from the seal.
  ASSERT_EQ(Tool("verify '" + file + "'"), 1);
  ASSERT_EQ(Tool("seal '" + file + "'"), 0) << Output();
  Bytes sealed = Get(file);
  // The body is 10 bytes with its newline, and sealing adds 32.
  ASSERT_EQ(sealed.size(), 10u + 32u);
  EXPECT_EQ(Tool("verify '" + file + "'"), 0) << Output();

  // One flipped bit leaves the length at 42, so only a check of the content can notice it.
  sealed[3] ^= 0x20;
  Put(file, std::string(sealed.begin(), sealed.end()));
  EXPECT_EQ(Tool("verify '" + file + "'"), 1);
  EXPECT_NE(Output().find("vemra-tool verify:"), std::string::npos);
  EXPECT_EQ(Get(file), sealed);  // verify never changes the file
}

TEST_F(SealToolTest, UsageAndFileErrorsExitWithTwo) {
  std::string missing = dir + "missing.bin";
  const std::vector<std::string> cases = {
      "verify",
      "seal",
      "verify '" + missing + "'",
      "seal '" + missing + "'",
      "verify '" + dir + "'",  // a folder
      "seal a b",
      "verify '" + dir + std::string(300, 'p') + "'",  // longer than a path may be
  };
  for (const std::string& arguments : cases) {
    EXPECT_EQ(Tool(arguments), 2) << arguments;
    std::string out = Output();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one line: " << out;
  }
  EXPECT_FALSE(std::ifstream(missing).good()) << "seal must not create a file";
}

TEST_F(SealToolTest, EmptyFileIsRefusedAndLeftEmpty) {
  std::string file = dir + "empty.bin";
  Put(file, "");
  EXPECT_EQ(Tool("seal '" + file + "'"), 1);
  EXPECT_TRUE(Get(file).empty());
  // Exit 1, not the 2 a missing file gives, so the empty file is still there.
  EXPECT_EQ(Tool("verify '" + file + "'"), 1);
}

}  // namespace
#include "tests/support/installation.h"
