#pragma once
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "support/TempDir.h"

namespace sky::test {

/// A content folder of one test's own, removed with the object: empty, holding the files it is
/// given, or a copy of the game's content to add to. Write everything before a world opens it.
class ContentFolder {
public:
    /// One file of the folder: its path inside the folder and its text.
    using File = std::pair<std::string, std::string>;

    /// A folder holding `files`.
    ContentFolder(std::initializer_list<File> files = {});
    /// A copy of the game's content folder.
    [[nodiscard]] static ContentFolder CopyOfGame();

    /// Writes a text file at `relative` inside the folder (creating folders).
    void Write(std::string_view relative, std::string_view text) const;
    /// Writes scenes/NAME.json and adds the scene to the end of the build order (creating it).
    void AddScene(std::string_view name, std::string_view json) const;
    /// Copies scenes/NAME.json from the tests' data folder and adds it to the build order.
    void AddDataScene(std::string_view name) const;
    /// Where the folder is: the content folder to open a world on.
    [[nodiscard]] const std::filesystem::path& Path() const { return dir_.Path(); }

private:
    TempDir dir_;
};

}  // namespace sky::test
