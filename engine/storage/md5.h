// The MD5 message digest of RFC 1321, which the file seals are made of.
#pragma once

#include <cstdint>

constexpr uint32_t Md5DigestSize = 16;

// The digest of size bytes at data, in one pass.
void Md5Digest(const void* data, uint32_t size, uint8_t digest[Md5DigestSize]);
