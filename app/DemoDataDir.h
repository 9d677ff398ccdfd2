#pragma once
#include <filesystem>
#include <string>

namespace sky {

/// The folder `skyhook demo` keeps its store in. The demo always starts from a fresh store and never
/// replaces progress it did not make: without a folder given it plays in a new temporary folder,
/// removed afterwards; in a given folder it starts only where there is no store yet, or over the
/// store an earlier demo left there and nobody changed since (recognised by the fingerprint file
/// `demo.stamp` it leaves beside it).
class DemoDataDir {
public:
    DemoDataDir() = default;
    /// Removes the temporary folder, if one was made.
    ~DemoDataDir();
    DemoDataDir(const DemoDataDir&) = delete;
    DemoDataDir& operator=(const DemoDataDir&) = delete;

    /// Picks the folder: `requested`, or a new temporary one when it is empty, and clears an earlier
    /// demo's store from it. False with one line in `error` naming the folder and why when it holds
    /// a store the demo may not replace, or cannot be made.
    bool Prepare(const std::filesystem::path& requested, std::string& error);
    /// The folder the demo's store goes in.
    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    /// Call once the demo's store is closed: in a given folder, leaves the fingerprint that lets the
    /// next demo start over there. False with `error` when it cannot be written.
    bool Finish(std::string& error);

private:
    std::filesystem::path path_;
    bool temporary_ = false;
};

}  // namespace sky
