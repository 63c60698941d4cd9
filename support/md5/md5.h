// The MD5 digest of RFC 1321, for builds that have no crypto library (the
// browser build seals its files with it). Knows nothing of the engine.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t Md5DigestSize = 16;

void Md5Digest(const void* data, size_t size, uint8_t digest[Md5DigestSize]);
