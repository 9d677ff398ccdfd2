#pragma once
#include <functional>

namespace sky::test {

/// Runs `work` in a child process that is then killed with SIGKILL, so no destructor, flush or
/// save runs after it: a power cut, as far as the files it wrote are concerned. True when the
/// child was started and died by that signal.
[[nodiscard]] bool RunThenKill(const std::function<void()>& work);

}  // namespace sky::test
