/*
 * Serves the application identifier, looked up once in the content folder, and passes permitted
 * links to the system. All calls share one state object created on first use. Links reach SDL only
 * while system links are switched on; otherwise they are just recorded and logged.
 */
#include "engine/core/Application.h"

#include <SDL2/SDL.h>

#include "engine/assets/Assets.h"
#include "engine/foundation/Log.h"

namespace sky {
namespace {

struct AppState {
    std::string identifier;
    bool loaded = false;
    bool systemLinks = false;
    std::vector<std::string> opened;
};

AppState& S() {
    static AppState s;
    return s;
}

}  // namespace

const std::string& Application::GetIdentifier() {
    AppState& s = S();
    if (!s.loaded) {
        // Set before the lookup, so the first call decides for the whole run: after a bad file, or
        // with no Assets running, the built-in identifier stays.
        s.loaded = true;
        s.identifier = "com.skyhook.city";
        if (Assets* assets = Assets::TryGet()) {
            nlohmann::json doc;
            std::string error;
            const auto file = assets->ContentDir() / "application.json";
            if (Assets::ParseFile(file, doc, error) && doc.is_object() && doc.contains("identifier") &&
                doc["identifier"].is_string())
                s.identifier = doc["identifier"].get<std::string>();
            else
                Log::Error("Application: {}", error.empty() ? file.string() + ": at /identifier: expected a text" : error);
        }
    }
    return s.identifier;
}

void Application::OpenURL(std::string_view url) {
    AppState& s = S();
    // Recorded before the check, so GetOpenedUrls lists refused links too.
    s.opened.emplace_back(url);
    const bool allowed = url.starts_with("market://") || url.starts_with("https://") || url.starts_with("http://");
    if (!allowed) {
        Log::Warning("Application: link \"{}\" not opened (only market:, https: and http: links are)", url);
        return;
    }
    Log::Info("Application: open {}", url);
    // SDL needs a null-terminated string, which a string_view does not promise, hence the copy.
    if (s.systemLinks && SDL_OpenURL(std::string(url).c_str()) != 0)
        Log::Warning("Application: the system could not open {} ({})", url, SDL_GetError());
}

const std::vector<std::string>& Application::GetOpenedUrls() { return S().opened; }

void Application::SetSystemLinks(bool on) { S().systemLinks = on; }

}  // namespace sky
