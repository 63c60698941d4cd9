// The desktop window's share of a frame: the 5-6-5 frame written into a
// surface of 32-bit pixels at scale 2, as the window shows it, into a
// buffer of the window's size (larger than the cache, as the real one is).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/surface_pixels.h"

namespace {

constexpr int32_t Width = 240, Height = 320;

void BM_ConvertFrameDoubled(benchmark::State& state) {
  std::vector<uint16_t> frame(size_t(Width) * Height);
  uint32_t seed = 12345;
  for (uint16_t& pixel : frame) pixel = uint16_t((seed = seed * 1103515245u + 12345u) >> 16);
  std::vector<uint32_t> surface(size_t(Width) * Height * 4);
  const SurfaceChannels channels;  // 8-8-8 in 32 bits, red highest
  for (auto _ : state) {
    for (int32_t y = 0; y < Height; ++y) {
      uint32_t* out = surface.data() + size_t(y) * 4 * Width;
      ConvertSurfaceRowDoubled(frame.data() + size_t(y) * Width, Width, out, out + 2 * Width, channels);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Width * Height);
}
BENCHMARK(BM_ConvertFrameDoubled);

}  // namespace
