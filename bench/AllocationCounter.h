#pragma once
// Counts heap allocations of the whole program, for "no allocation per frame" figures.
#include <atomic>
#include <cstddef>

namespace sky::bench {

inline std::atomic<long long> gAllocations{0};

/// Allocations made while `fn` runs.
template <class Fn>
long long CountAllocations(Fn&& fn) {
    const long long before = gAllocations.load(std::memory_order_relaxed);
    fn();
    return gAllocations.load(std::memory_order_relaxed) - before;
}

}  // namespace sky::bench

// Defined once per benchmark program (each bench/*.cpp is its own executable).
#include <cstdlib>
#include <new>

// The replacement pair is malloc/free underneath; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    sky::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
