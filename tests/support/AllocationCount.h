#pragma once
#include <functional>

namespace sky::test {

/// Heap allocations (global operator new) made while `fn` runs, for "a steady frame allocates
/// nothing" checks. Linking this helper counts every allocation of the test program.
[[nodiscard]] long long AllocationsDuring(const std::function<void()>& fn);

}  // namespace sky::test
