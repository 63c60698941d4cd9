// Our own MD5, which seals the browser build's files, against RFC 1321's
// vectors and against OpenSSL's MD5 that the native build seals with.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/md5/md5.h"

namespace {

std::string Hex(const uint8_t* digest) {
  std::string text;
  char pair[3];
  for (size_t i = 0; i < Md5DigestSize; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    text += pair;
  }
  return text;
}

std::string OwnMd5(const std::vector<uint8_t>& data) {
  uint8_t digest[Md5DigestSize];
  Md5Digest(data.data(), data.size(), digest);
  return Hex(digest);
}

std::string OpenSslMd5(const std::vector<uint8_t>& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EXPECT_EQ(EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr), 1);
  EXPECT_EQ(size, Md5DigestSize);
  return Hex(digest);
}

TEST(Md5, RfcTestSuite) {
  struct Case {
    const char* message;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) {
    std::string message = c.message;
    EXPECT_EQ(OwnMd5(std::vector<uint8_t>(message.begin(), message.end())), c.digest) << '"' << message << '"';
  }
}

TEST(Md5, EqualsOpenSslOnRandomInputsOfEveryTailLength) {
  // Every length up to three blocks covers each way the padding falls (one
  // last block or two, the length field just fitting or not); a few large
  // inputs cover many whole blocks.
  std::mt19937 random(18);
  std::vector<size_t> sizes;
  for (size_t n = 0; n <= 200; ++n) sizes.push_back(n);
  for (size_t n : {4095u, 4096u, 65537u, 1000003u}) sizes.push_back(n);
  for (size_t size : sizes) {
    std::vector<uint8_t> data(size);
    for (uint8_t& byte : data) byte = static_cast<uint8_t>(random());
    ASSERT_EQ(OwnMd5(data), OpenSslMd5(data)) << size << " bytes";
  }
}

}  // namespace
