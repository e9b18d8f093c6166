// Counts the heap allocations of a benchmark program: the global operator new is replaced
// once per program, so only the one .cpp of a benchmark program includes this header.
// `heap_allocations()` is the count so far; a benchmark reports the difference per
// iteration as allocs_per_frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench_support {
inline std::atomic<std::int64_t> g_heap_allocations{0};
inline std::int64_t heap_allocations() { return g_heap_allocations.load(std::memory_order_relaxed); }
}  // namespace bench_support

void* operator new(std::size_t n) {
  bench_support::g_heap_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
