/*
 * Seals small files and checks that verification accepts them only while body and trailer agree.
 * The trailer is the scrambled text of the body's MD5 digest, appended after the body. Tests seal
 * through SealFile or build a sealed file by hand from SealDigestText and ScrambleSealText, then
 * ask VerifyFileSeal, and in places VerifySealedBytes on the same bytes in memory. Files are
 * prepared and read back with standard streams, so the engine's file code is judged from outside.
 * The engine's stream and block tables are global, and the fixture expects both to be empty after
 * its tests.
 */
#include "engine/storage/seal.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/storage/streams.h"
#include "tests/support/installation.h"

namespace {

using Bytes = std::vector<uint8_t>;

// With no data root the base platform opens paths as given.
class SealTest : public testing::Test {
 protected:
  // Ends with a slash, because Path joins names to it without adding one.
  std::string dir;

  void SetUp() override {
    ClearDataRoot();
    dir = MakeTempFolder("vemra_seal");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    // The counts are checked after refused files too, so a verification that gives up early must
    // still close its stream and free its block.
    EXPECT_EQ(streamTable.count, 0u);
    EXPECT_EQ(blockTable.count, 0u) << "a block was left allocated";
    std::system(("rm -rf '" + dir + "'").c_str());
  }

  std::string Path(const char* name) { return dir + name; }
  // Opening this way empties an existing file first, so loops can reuse one path without old bytes
  // or an old trailer remaining at the end.
  void Put(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A missing file also comes back as an empty vector, so a test that cares about the difference
  // has to look for the file itself.
  Bytes Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Builds the trailer without SealFile, so tests can join it to bodies of their choice. The text
  // needs 33 characters, 32 digits and a terminator, while the trailer holds just the 32 scrambled
  // bytes.
  Bytes TrailerFor(const Bytes& body) {
    char text[SealTrailerSize + 1];
    EXPECT_TRUE(SealDigestText(body.data(), static_cast<uint32_t>(body.size()), text));
    Bytes trailer(SealTrailerSize);
    ScrambleSealText(text, trailer.data());
    return trailer;
  }
};

TEST_F(SealTest, DigestTextIsLowerCaseHexOfMd5) {
  char text[SealTrailerSize + 1];
  ASSERT_TRUE(SealDigestText("abc", 3, text));
  EXPECT_STREQ(text, "900150983cd24fb0d6963f7d28e17f72");
  ASSERT_TRUE(SealDigestText("", 0, text));
  EXPECT_STREQ(text, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(SealTest, TrailerBytesAreFixed) {
  // Files sealed once must verify forever: the scramble is part of the format.
  std::string path = Path("abc.bin");
  Put(path, {'a', 'b', 'c'});
  SealFile(path.c_str());
  Bytes expected = {'a', 'b', 'c', 0xAC, 0xBB, 0x19, 0x34, 0xD7, 0x97, 0xDC, 0x5E, 0x5E, 0xD0, 0x7F,
                    0xD9, 0x7F, 0x19, 0x5E, 0xB8, 0x97, 0xD7, 0xAC, 0xB8, 0x72, 0x92, 0x2E, 0xAC,
                    0x72, 0x97, 0xD0, 0xBB, 0xBB, 0x7F, 0x5E, 0xD7};
  EXPECT_EQ(Get(path), expected);
  char text[SealTrailerSize + 1];
  // Skips the three body bytes, so only the trailer is unscrambled.
  UnscrambleSealTrailer(expected.data() + 3, text);
  EXPECT_STREQ(text, "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(SealTest, SealThenVerifyHoldsForAnyNonEmptyBody) {
  // Lengths around the trailer's own 32 bytes are included, where mixing up body and trailer sizes
  // would show.
  for (size_t size : {size_t{1}, size_t{2}, size_t{32}, size_t{33}, size_t{4099}}) {
    Bytes body(size);
    // Because 31 is odd, the pattern runs through all 256 byte values in a long body. In the
    // 4099-byte one, index 99 gives 99 * 31 + 4099 = 7168, which is 28 * 256 and so a zero byte.
    for (size_t i = 0; i < size; ++i) body[i] = static_cast<uint8_t>(i * 31 + size);  // zeros included
    std::string path = Path("body.bin");
    Put(path, body);
    SealFile(path.c_str());
    Bytes sealed = Get(path);
    ASSERT_EQ(sealed.size(), size + SealTrailerSize);
    EXPECT_EQ(Bytes(sealed.begin(), sealed.begin() + static_cast<long>(size)), body);
    EXPECT_TRUE(VerifyFileSeal(path.c_str())) << size;
    EXPECT_EQ(Get(path), sealed);  // checking never changes the file
  }
}

// One body byte and 32 trailer bytes make 33, the shortest length that can pass.
TEST_F(SealTest, ThirtyThreeByteFileWithTheRightTrailerPasses) {
  Bytes file = {'X'};
  Bytes trailer = TrailerFor(file);
  file.insert(file.end(), trailer.begin(), trailer.end());
  std::string path = Path("x.bin");
  Put(path, file);
  EXPECT_TRUE(VerifyFileSeal(path.c_str()));
}

TEST_F(SealTest, FilesTooShortToHoldABodyAndATrailerFail) {
  struct Case {
    const char* what;
    Bytes file;
  };
  // This digest is correct for an empty body, so comparing digests alone would accept it; the
  // length rule has to refuse it.
  Bytes emptyBodyTrailer = TrailerFor({});  // 32 bytes: the seal of nothing
  Case cases[] = {
      {"empty", {}},
      {"one byte", {'a'}},
      {"the empty body's trailer alone", emptyBodyTrailer},
  };
  for (const Case& c : cases) {
    std::string path = Path("short.bin");
    Put(path, c.file);
    EXPECT_FALSE(VerifyFileSeal(path.c_str())) << c.what;
    EXPECT_FALSE(VerifySealedBytes(c.file.data(), uint32_t(c.file.size()))) << c.what;
  }
  // The size of 40 would be long enough for a sealed file, so the null pointer itself must cause
  // the refusal.
  EXPECT_FALSE(VerifySealedBytes(nullptr, 40));
  EXPECT_FALSE(VerifyFileSeal(Path("missing.bin").c_str()));
}

TEST_F(SealTest, ChangingAnySingleByteBreaksTheSeal) {
  std::string path = Path("t.bin");
  Put(path, {'s', 'c', 'o', 'r', 'e', 's', 0, 1, 2, 3});
  SealFile(path.c_str());
  const Bytes sealed = Get(path);
  ASSERT_TRUE(VerifyFileSeal(path.c_str()));
  ASSERT_TRUE(VerifySealedBytes(sealed.data(), uint32_t(sealed.size())));
  for (size_t i = 0; i < sealed.size(); ++i) {
    // The lowest and the highest bit are flipped in turn. With 10 body bytes and 32 trailer bytes
    // that makes 84 altered files, covering damage to either part.
    for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}}) {
      Bytes tampered = sealed;
      tampered[i] ^= flip;
      Put(path, tampered);
      EXPECT_FALSE(VerifyFileSeal(path.c_str())) << "byte " << i << " flip " << int(flip);
      EXPECT_FALSE(VerifySealedBytes(tampered.data(), uint32_t(tampered.size()))) << "byte " << i;
    }
  }
  // A byte added or one taken away is caught too.
  Bytes longer = sealed;
  // Adding or removing at the front leaves the 32 trailer bytes intact at the end, so the changed
  // body alone must give the mismatch.
  longer.insert(longer.begin(), 'z');
  Put(path, longer);
  EXPECT_FALSE(VerifyFileSeal(path.c_str()));
  Put(path, Bytes(sealed.begin() + 1, sealed.end()));
  EXPECT_FALSE(VerifyFileSeal(path.c_str()));
}

TEST_F(SealTest, UpperCaseDigestTextFails) {
  Bytes body = {'a', 'b', 'c'};
  char text[SealTrailerSize + 1];
  ASSERT_TRUE(SealDigestText(body.data(), 3, text));
  // The loop also passes over the terminator, which toupper leaves at 0. This digest contains
  // letters, so its upper-case text really differs.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Bytes file = body;
  Bytes trailer(SealTrailerSize);
  ScrambleSealText(text, trailer.data());
  file.insert(file.end(), trailer.begin(), trailer.end());
  std::string path = Path("upper.bin");
  Put(path, file);
  EXPECT_FALSE(VerifyFileSeal(path.c_str()));
}

TEST_F(SealTest, SealingAMissingOrEmptyFileAppendsNothing) {
  std::string missing = Path("missing.bin");
  SealFile(missing.c_str());
  EXPECT_FALSE(std::ifstream(missing).good()) << "no file may be created";
  EXPECT_FALSE(VerifyFileSeal(missing.c_str()));

  std::string empty = Path("empty.bin");
  Put(empty, {});
  SealFile(empty.c_str());
  EXPECT_EQ(Get(empty).size(), 0u);
  EXPECT_FALSE(VerifyFileSeal(empty.c_str()));
}

TEST(SealScramble, UnscrambleUndoesScrambleForEveryCharacter) {
  // Every byte value once, 32 at a time; compared as raw bytes, so 0 is fine.
  for (int base = 0; base < 256; base += SealTrailerSize) {
    // Has no room for a terminator, so scrambling must work by count and not stop at a zero; the
    // first pass starts with one.
    char text[SealTrailerSize];
    for (uint32_t i = 0; i < SealTrailerSize; ++i) text[i] = static_cast<char>(base + i);
    uint8_t trailer[SealTrailerSize];
    ScrambleSealText(text, trailer);
    char back[SealTrailerSize + 1];
    UnscrambleSealTrailer(trailer, back);
    EXPECT_EQ(std::string(back, SealTrailerSize), std::string(text, SealTrailerSize)) << base;
  }
}

}  // namespace
