/*
 * Hands out indices through one shared atomic counter; the calling thread works as well, then
 * joins the others, so all work is finished on return.
 */
#include "tools/common/parallel.h"

#include <atomic>
#include <thread>
#include <vector>

void RunInParallel(uint32_t count, unsigned threads, const std::function<void(uint32_t)>& work) {
  std::atomic<uint32_t> next{0};
  auto worker = [&] {
    for (uint32_t i = next++; i < count; i = next++) work(i);
  };
  if (threads > count) threads = count;
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& thread : pool) thread.join();
}
