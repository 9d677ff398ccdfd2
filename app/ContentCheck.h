#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace sky {

/// `skyhook check-content [DIR]`: reads a content folder the way the game does, without playing:
/// build.json, application.json, layers.json and navigation.json, every scene (the build order
/// first, then any other scene file), every template and every data asset. Objects are built and
/// checked but never woken.
class ContentCheck {
public:
    /// Checks `contentDir` (empty: the built-in content folder), prints every problem found, one
    /// line each, and a summary; returns 0 when the content is clean, 2 otherwise.
    static int Run(const std::filesystem::path& contentDir);

    /// The problems of a content folder, each once, in the order found (needs no runtime).
    [[nodiscard]] static std::vector<std::string> Problems(const std::filesystem::path& contentDir);
};

}  // namespace sky
