#pragma once
#include <string>

namespace sky {

/// Hands links to the desktop or phone system (its browser or store).
class SystemLinks {
public:
    /// Opens `url`; false with SDL's reason in `error` when the system cannot.
    static bool Open(const std::string& url, std::string& error);
};

}  // namespace sky
