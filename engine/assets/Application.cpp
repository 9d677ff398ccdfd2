/*
 * Keeps the application's package name and the links it was asked to open in one process-wide
 * state. The name is read from a content file on first request, or by an explicit load, and falls
 * back to a built-in one. Links pass a scheme check before they reach the installed opener.
 */
#include "engine/assets/Application.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/Assets.h"
#include "engine/core/Codec.h"
#include "engine/foundation/Log.h"

namespace sky {
namespace {

constexpr const char* kBuiltInIdentifier = "com.skyhook.city";

struct AppState {
    std::string identifier = kBuiltInIdentifier;
    bool loaded = false;
    Application::LinkOpener opener = nullptr;
    std::vector<std::string> opened;
};

// Built on the first call, so it can be used whatever order other globals are initialised in.
AppState& S() {
    static AppState s;
    return s;
}

/// A package name: two or more dot-separated parts of letters, digits and '_', each starting with a
/// letter (it goes into store links as it is).
bool IsIdentifier(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    int parts = 0;
    size_t start = 0;
    // The bound is inclusive so that a trailing dot is caught: for "com." the second round starts
    // at 4, the size, finds an empty part and fails. "a.b" ends with start 4 past size 3 and two
    // parts.
    while (start <= id.size()) {
        const size_t dot = std::min(id.find('.', start), id.size());
        const std::string_view part = id.substr(start, dot - start);
        if (part.empty() || !std::isalpha(static_cast<unsigned char>(part[0]))) return false;
        for (char c : part)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
        ++parts;
        start = dot + 1;
    }
    return parts >= 2;
}

}  // namespace

const std::string& Application::GetIdentifier() {
    AppState& s = S();
    // The flag goes up before the attempt, so the lazy load is tried once, even if it fails or no
    // Assets module is running. A later explicit Load still replaces the name.
    if (!s.loaded) {
        s.loaded = true;
        std::string error;
        if (Assets* assets = Assets::TryGet(); assets && !Load(assets->ContentDir() / "application.json", error))
            Assets::Report(error);
    }
    return s.identifier;
}

bool Application::Load(const std::filesystem::path& file, std::string& error) {
    AppState& s = S();
    s.loaded = true;
    // Reset first, so a failed load leaves the built-in name rather than one from an earlier load.
    s.identifier = kBuiltInIdentifier;
    nlohmann::json doc;
    if (!Assets::ParseFile(file, doc, error)) return false;
    LoadContext ctx(file.string());
    std::string identifier;
    if (!doc.is_object()) {
        ctx.Fail("expected an object with an \"identifier\"");
    } else if (!doc.contains("identifier")) {
        ctx.FailAt("identifier", "missing");
    } else {
        for (auto it = doc.begin(); ctx.Ok() && it != doc.end(); ++it)
            if (it.key() != "identifier")
                ctx.FailAt(it.key(), fmt::format("unknown key \"{}\" (only \"identifier\")", it.key()));
        LoadScope scope(ctx, "identifier");
        if (ctx.Ok() && Codec<std::string>::Read(doc["identifier"], identifier, ctx) && !IsIdentifier(identifier))
            ctx.Fail(fmt::format("\"{}\" is not a package name such as \"com.example.game\"", identifier));
    }
    if (!ctx.Ok()) {
        error = ctx.Error();
        return false;
    }
    s.identifier = std::move(identifier);
    return true;
}

void Application::OpenURL(std::string_view url) {
    AppState& s = S();
    // Recorded before the scheme check, so refused links are in the list too.
    s.opened.emplace_back(url);
    const bool allowed = url.starts_with("market://") || url.starts_with("https://") || url.starts_with("http://");
    if (!allowed) {
        Log::Warning("Application: link \"{}\" not opened (only market:, https: and http: links are)", url);
        return;
    }
    Log::Info("Application: open {}", url);
    std::string error;
    if (s.opener && !s.opener(std::string(url), error))
        Log::Warning("Application: the system could not open {} ({})", url, error);
}

const std::vector<std::string>& Application::GetOpenedUrls() { return S().opened; }

void Application::SetLinkOpener(LinkOpener opener) { S().opener = opener; }

}  // namespace sky
