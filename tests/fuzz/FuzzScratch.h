#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace sky {
class Runtime;
}  // namespace sky

namespace sky::fuzz {

/// A folder of this fuzzer process's own (in memory where possible), where inputs become the
/// files the readers take; removed with the object. Each process has its own, so parallel
/// fuzzing jobs never share files. Making one also silences the log: a long run must not grow
/// the log capture without end.
class FuzzScratch {
public:
    explicit FuzzScratch(std::string_view target);
    ~FuzzScratch();
    FuzzScratch(const FuzzScratch&) = delete;
    FuzzScratch& operator=(const FuzzScratch&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    /// Writes the bytes to `relative` under the folder (making its folders), replacing any file there.
    std::filesystem::path Write(const std::filesystem::path& relative, const uint8_t* data, size_t size) const;
    /// Makes `relative` under the folder a link to `target` (a file or folder outside it).
    void Link(const std::filesystem::path& relative, const std::filesystem::path& target) const;
    /// Empties `relative` under the folder, leaving the folder itself.
    void Clear(const std::filesystem::path& relative) const;

    /// A headless runtime on `contentDir` (empty: the game's content) with its store in this
    /// folder. Never destroyed: it lasts as long as the fuzzing process, which libFuzzer may end
    /// from inside a run.
    [[nodiscard]] Runtime& StartRuntime(const std::filesystem::path& contentDir = {}) const;

    /// The game's content folder, as the build knows it.
    static std::filesystem::path ContentDir();

private:
    std::filesystem::path path_;
};

}  // namespace sky::fuzz
