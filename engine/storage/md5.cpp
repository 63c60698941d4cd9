/*
 * Computes the MD5 digest of a buffer in a single call. Md5Digest runs each full 64-byte block of
 * the input through Transform, then builds the padded end of the message in a local buffer and
 * runs that through too. The four words of Md5State carry the result from block to block, so
 * blocks must be taken in order. Words are read and stored byte by byte, least significant first,
 * which gives the same digest on any host byte order and needs no alignment of the input.
 */
#include "engine/storage/md5.h"

#include <cstring>

namespace {

// The four words of the running digest.
struct Md5State {
  uint32_t a = 0x67452301, b = 0xEFCDAB89, c = 0x98BADCFE, d = 0x10325476;
};

// n must stay within 1 to 31, because a shift by 32 is undefined; the steps below use 4 to 23.
// RotateLeft(0x80000001, 4) joins 0x10 and 0x8 into 0x18.
constexpr uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The sixteen little-endian words of one 64-byte block.
inline void LoadWords(const uint8_t* block, uint32_t x[16]) {
  for (int i = 0; i < 16; ++i) {
    const uint8_t* p = block + 4 * i;
    // Each byte is widened before its shift, so a high bit in p[3] never lands in the sign of an
    // int. Bytes 01 02 03 04 give 0x04030201.
    x[i] = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }
}

// Expands to two statements, so it can't be the body of an if without braces. Only the variable
// passed as a changes, and the sums wrap modulo 2^32 as the algorithm requires.
#define MD5_STEP(f, a, b, c, d, x, t, s) \
  a += f(b, c, d) + (x) + (t);           \
  a = RotateLeft(a, s) + b;

// Picks bit by bit: y where x has a 1, z where it has a 0, without a branch.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
// The same choice with z as the selector: x where z has a 1, y where it has a 0.
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return y ^ (z & (x ^ y)); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// One block through the four rounds; the constants are RFC 1321's table T.
void Transform(Md5State& state, const uint8_t* block) {
  uint32_t x[16];
  LoadWords(block, x);
  // The rounds work on copies because the values from before the block are added back at the end.
  uint32_t a = state.a, b = state.b, c = state.c, d = state.d;

  // The variables change roles instead of moving: four successive steps update a, d, c and b, each
  // using the results just made. The order of the steps is therefore part of the algorithm.
  MD5_STEP(F, a, b, c, d, x[0], 0xD76AA478, 7)
  MD5_STEP(F, d, a, b, c, x[1], 0xE8C7B756, 12)
  MD5_STEP(F, c, d, a, b, x[2], 0x242070DB, 17)
  MD5_STEP(F, b, c, d, a, x[3], 0xC1BDCEEE, 22)
  MD5_STEP(F, a, b, c, d, x[4], 0xF57C0FAF, 7)
  MD5_STEP(F, d, a, b, c, x[5], 0x4787C62A, 12)
  MD5_STEP(F, c, d, a, b, x[6], 0xA8304613, 17)
  MD5_STEP(F, b, c, d, a, x[7], 0xFD469501, 22)
  MD5_STEP(F, a, b, c, d, x[8], 0x698098D8, 7)
  MD5_STEP(F, d, a, b, c, x[9], 0x8B44F7AF, 12)
  MD5_STEP(F, c, d, a, b, x[10], 0xFFFF5BB1, 17)
  MD5_STEP(F, b, c, d, a, x[11], 0x895CD7BE, 22)
  MD5_STEP(F, a, b, c, d, x[12], 0x6B901122, 7)
  MD5_STEP(F, d, a, b, c, x[13], 0xFD987193, 12)
  MD5_STEP(F, c, d, a, b, x[14], 0xA679438E, 17)
  MD5_STEP(F, b, c, d, a, x[15], 0x49B40821, 22)

  MD5_STEP(G, a, b, c, d, x[1], 0xF61E2562, 5)
  MD5_STEP(G, d, a, b, c, x[6], 0xC040B340, 9)
  MD5_STEP(G, c, d, a, b, x[11], 0x265E5A51, 14)
  MD5_STEP(G, b, c, d, a, x[0], 0xE9B6C7AA, 20)
  MD5_STEP(G, a, b, c, d, x[5], 0xD62F105D, 5)
  MD5_STEP(G, d, a, b, c, x[10], 0x02441453, 9)
  MD5_STEP(G, c, d, a, b, x[15], 0xD8A1E681, 14)
  MD5_STEP(G, b, c, d, a, x[4], 0xE7D3FBC8, 20)
  MD5_STEP(G, a, b, c, d, x[9], 0x21E1CDE6, 5)
  MD5_STEP(G, d, a, b, c, x[14], 0xC33707D6, 9)
  MD5_STEP(G, c, d, a, b, x[3], 0xF4D50D87, 14)
  MD5_STEP(G, b, c, d, a, x[8], 0x455A14ED, 20)
  MD5_STEP(G, a, b, c, d, x[13], 0xA9E3E905, 5)
  MD5_STEP(G, d, a, b, c, x[2], 0xFCEFA3F8, 9)
  MD5_STEP(G, c, d, a, b, x[7], 0x676F02D9, 14)
  MD5_STEP(G, b, c, d, a, x[12], 0x8D2A4C8A, 20)

  MD5_STEP(H, a, b, c, d, x[5], 0xFFFA3942, 4)
  MD5_STEP(H, d, a, b, c, x[8], 0x8771F681, 11)
  MD5_STEP(H, c, d, a, b, x[11], 0x6D9D6122, 16)
  MD5_STEP(H, b, c, d, a, x[14], 0xFDE5380C, 23)
  MD5_STEP(H, a, b, c, d, x[1], 0xA4BEEA44, 4)
  MD5_STEP(H, d, a, b, c, x[4], 0x4BDECFA9, 11)
  MD5_STEP(H, c, d, a, b, x[7], 0xF6BB4B60, 16)
  MD5_STEP(H, b, c, d, a, x[10], 0xBEBFBC70, 23)
  MD5_STEP(H, a, b, c, d, x[13], 0x289B7EC6, 4)
  MD5_STEP(H, d, a, b, c, x[0], 0xEAA127FA, 11)
  MD5_STEP(H, c, d, a, b, x[3], 0xD4EF3085, 16)
  MD5_STEP(H, b, c, d, a, x[6], 0x04881D05, 23)
  MD5_STEP(H, a, b, c, d, x[9], 0xD9D4D039, 4)
  MD5_STEP(H, d, a, b, c, x[12], 0xE6DB99E5, 11)
  MD5_STEP(H, c, d, a, b, x[15], 0x1FA27CF8, 16)
  MD5_STEP(H, b, c, d, a, x[2], 0xC4AC5665, 23)

  MD5_STEP(I, a, b, c, d, x[0], 0xF4292244, 6)
  MD5_STEP(I, d, a, b, c, x[7], 0x432AFF97, 10)
  MD5_STEP(I, c, d, a, b, x[14], 0xAB9423A7, 15)
  MD5_STEP(I, b, c, d, a, x[5], 0xFC93A039, 21)
  MD5_STEP(I, a, b, c, d, x[12], 0x655B59C3, 6)
  MD5_STEP(I, d, a, b, c, x[3], 0x8F0CCC92, 10)
  MD5_STEP(I, c, d, a, b, x[10], 0xFFEFF47D, 15)
  MD5_STEP(I, b, c, d, a, x[1], 0x85845DD1, 21)
  MD5_STEP(I, a, b, c, d, x[8], 0x6FA87E4F, 6)
  MD5_STEP(I, d, a, b, c, x[15], 0xFE2CE6E0, 10)
  MD5_STEP(I, c, d, a, b, x[6], 0xA3014314, 15)
  MD5_STEP(I, b, c, d, a, x[13], 0x4E0811A1, 21)
  MD5_STEP(I, a, b, c, d, x[4], 0xF7537E82, 6)
  MD5_STEP(I, d, a, b, c, x[11], 0xBD3AF235, 10)
  MD5_STEP(I, c, d, a, b, x[2], 0x2AD7D2BB, 15)
  MD5_STEP(I, b, c, d, a, x[9], 0xEB86D391, 21)

  state.a += a;
  state.b += b;
  state.c += c;
  state.d += d;
}

#undef MD5_STEP

// Writes the low byte first: 0x67452301 is stored as 01 23 45 67.
void StoreWord(uint8_t* out, uint32_t word) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(word >> (8 * i));
}

}  // namespace

void Md5Digest(const void* data, uint32_t size, uint8_t digest[Md5DigestSize]) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  Md5State state;
  uint32_t done = 0;
  // Comparing size - done with 64 can't wrap, whereas done + 64 could for a size near 2^32.
  for (; size - done >= 64; done += 64) Transform(state, bytes + done);
  // The tail, the 0x80 marker, zeros to 56 bytes of a block, and the length
  // in bits as a little-endian 64-bit number: one block or two.
  uint8_t last[128] = {};
  const uint32_t rest = size - done;
  // rest is 0 to 63 here. Skipping the copy at 0 keeps a null data pointer with size 0 away from
  // memcpy.
  if (rest) std::memcpy(last, bytes + done, rest);
  last[rest] = 0x80;
  // The marker takes one byte and the length eight. With rest 55 that makes exactly 64, one block;
  // with rest 56 it makes 65, so a second block is needed.
  const uint32_t blocks = rest < 56 ? 1 : 2;
  // Widened before multiplying: 0x20000000 bytes are 2^32 bits, which would wrap to 0 in 32 bits.
  const uint64_t bits = uint64_t{size} * 8;
  for (int i = 0; i < 8; ++i) last[64 * blocks - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
  for (uint32_t i = 0; i < blocks; ++i) Transform(state, last + 64 * i);
  StoreWord(digest, state.a);
  StoreWord(digest + 4, state.b);
  StoreWord(digest + 8, state.c);
  StoreWord(digest + 12, state.d);
}
