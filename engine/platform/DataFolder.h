#pragma once
#include <filesystem>

namespace sky {

/// Where the game keeps what it writes (the progress store) when no folder is named: the
/// platform's place for an application's own data.
class DataFolder {
public:
    /// $XDG_DATA_HOME/skyhook, else ~/.local/share/skyhook; on Android the app's internal storage.
    [[nodiscard]] static std::filesystem::path Default();
};

}  // namespace sky
