#pragma once
#include <filesystem>
#include <string_view>

namespace sky::test {

/// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    /// Takes the folder over; the moved-from object removes nothing.
    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&&) = delete;
    /// Where the folder is.
    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Writes a text file (creating folders) for content fixtures.
void WriteFile(const std::filesystem::path& path, std::string_view text);

}  // namespace sky::test
