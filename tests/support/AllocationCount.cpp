#include "support/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace sky::test {
namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

long long AllocationsDuring(const std::function<void()>& fn) {
    const long long before = gAllocations.load(std::memory_order_relaxed);
    fn();
    return gAllocations.load(std::memory_order_relaxed) - before;
}

}  // namespace sky::test

// The replacement pair is malloc/free underneath; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    sky::test::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The sanitizers supply their own nothrow form, which would pair with the free above: one of ours.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    sky::test::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
