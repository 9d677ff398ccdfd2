#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

/// Facts about the running application and its links to the outside.
class Application {
public:
    /// The application's own identifier (its package name), from content/application.json.
    [[nodiscard]] static const std::string& GetIdentifier();
    /// Reads {"identifier": "com.example.game"}; false with `error` = "file: at /place: reason"
    /// when the file is missing or wrong (the built-in identifier stays).
    static bool Load(const std::filesystem::path& file, std::string& error);
    /// Opens a store or web link with the system (window mode); every request is logged and kept.
    /// Only market:, https: and http: links are opened.
    static void OpenURL(std::string_view url);
    /// Links asked for so far in this run.
    [[nodiscard]] static const std::vector<std::string>& GetOpenedUrls();
    /// Opens a link with the system; false with `error` set when it cannot.
    using LinkOpener = bool (*)(const std::string& url, std::string& error);
    /// Who hands allowed links to the system (the window sets the platform's); none keeps them
    /// only in the list.
    static void SetLinkOpener(LinkOpener opener);
};

}  // namespace sky
