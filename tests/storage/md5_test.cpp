#include "engine/storage/md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Hex(const uint8_t digest[Md5DigestSize]) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text;
  for (uint32_t i = 0; i < Md5DigestSize; ++i) text += {Digits[digest[i] >> 4], Digits[digest[i] & 15]};
  return text;
}

std::string DigestOf(const void* data, size_t size) {
  uint8_t digest[Md5DigestSize];
  Md5Digest(data, static_cast<uint32_t>(size), digest);
  return Hex(digest);
}

TEST(Md5Test, TheTestSuiteOfRfc1321) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : cases) EXPECT_EQ(DigestOf(text.data(), text.size()), digest) << text;
}

TEST(Md5Test, LengthsAroundTheBlockAndPaddingEdges) {
  // Where the length no longer fits the last block, and whole blocks
  // (digests from another MD5 implementation).
  const std::pair<size_t, const char*> cases[] = {
      {55, "52c0e574e1198de5fe3f8f11440dcb1b"},  {56, "46c9907fc908ee68b1e7b8e71286a518"},
      {63, "a62f6d59e837867693f042f5b8f5a236"},  {64, "7160b8fb5e9e4023d549c3971fbaeead"},
      {65, "70bd662e7aefbda85a0f7244167b7897"},  {119, "e84905d4214f4d1ca56c2cdcc152b143"},
      {120, "e3eb5a6c8669ea01a8c185b8abc8a5dc"}, {1000, "10046f077f2082ac19676b8079f1cb1a"},
  };
  for (const auto& [size, digest] : cases) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
    EXPECT_EQ(DigestOf(data.data(), size), digest) << size;
  }
}

}  // namespace
