// Small helpers shared by the generators of the font, the banner, the wood,
// the icons, the shadow pieces and the sounds.
#pragma once

#include <cstdint>
#include <string>

// A tiny deterministic generator (xorshift32): generated files must come out
// the same on every run, so nothing here reads the clock or the system's
// random sources.
struct ArtRandom {
  uint32_t state;

  explicit ArtRandom(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // Uniform in [0, 1).
  double Unit() { return (Next() >> 8) * (1.0 / 16777216.0); }
  // Uniform in [-1, 1).
  double Signed() { return Unit() * 2.0 - 1.0; }
  // Uniform integer in [lo, hi].
  int Range(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo + 1)); }
};

// outDir joined with a file name.
inline std::string OutPath(const std::string& outDir, const std::string& name) {
  if (outDir.empty()) return name;
  return outDir.back() == '/' ? outDir + name : outDir + "/" + name;
}

// path quoted for the shell's single quotes.
inline std::string ShellQuote(const std::string& path) {
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}
