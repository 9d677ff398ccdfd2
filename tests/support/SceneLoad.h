#pragma once
#include <gtest/gtest.h>

#include <string_view>

#include "engine/runtime/Runtime.h"

namespace sky::test {

/// Reads the runtime's build order and loads the named scene of it now; a failure says why.
::testing::AssertionResult LoadScene(Runtime& runtime, std::string_view name);
/// Reads the runtime's build order and loads its first scene now; a failure says why.
::testing::AssertionResult LoadFirstScene(Runtime& runtime);

}  // namespace sky::test
