// Spreads independent pieces of work over threads. Each piece writes only its
// own results, so what comes out does not depend on the number of threads or
// on which thread ran which piece.
#pragma once

#include <cstdint>
#include <functional>

// Runs work(i) for every i from 0 to count - 1 on up to `threads` threads
// (one when 0); every thread takes the next piece not yet taken, in order.
void RunInParallel(uint32_t count, unsigned threads, const std::function<void(uint32_t)>& work);
