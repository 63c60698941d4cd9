// Numbers as a command line, a page's address, a tool's arguments and a
// script write them, read one strict way: decimal digits only (no sign, no
// space, no other base), within bounds the caller names. Knows nothing of the
// engine.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

// The number text spells when text is one or more decimal digits and the
// number lies in low .. high; false otherwise, value untouched. Leading zeros
// are digits like any other; a number past 64 bits is out of every bound.
inline bool ParseWholeNumber(std::string_view text, uint64_t low, uint64_t high, uint64_t& value) {
  if (text.empty()) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (v > (UINT64_MAX - digit) / 10) return false;
    v = v * 10 + digit;
  }
  if (v < low || v > high) return false;
  value = v;
  return true;
}

// The same into the caller's own integer type (the bounds are of that type
// too); low must not be negative.
template <typename Int>
  requires(std::is_integral_v<Int> && !std::is_same_v<Int, uint64_t>)
bool ParseWholeNumber(std::string_view text, std::type_identity_t<Int> low, std::type_identity_t<Int> high,
                      Int& value) {
  if (low < 0 || high < low) return false;
  uint64_t v = 0;
  if (!ParseWholeNumber(text, static_cast<uint64_t>(low), static_cast<uint64_t>(high), v)) return false;
  value = static_cast<Int>(v);
  return true;
}

// A whole number, or a minus sign and one (the only sign taken), in
// low .. high.
inline bool ParseSignedNumber(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  const bool negative = !text.empty() && text[0] == '-';
  uint64_t magnitude = 0;
  if (!ParseWholeNumber(negative ? text.substr(1) : text, 0, uint64_t{1} << 63, magnitude)) return false;
  if (!negative && magnitude > uint64_t{INT64_MAX}) return false;
  const int64_t v = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  if (v < low || v > high) return false;
  value = v;
  return true;
}
