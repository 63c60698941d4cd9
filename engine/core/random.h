// The engine's one source of randomness.
#pragma once

#include <cstdint>

// (The module's owner completes this header.)
void SeedRandom(int32_t seed);
