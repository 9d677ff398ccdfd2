#include "engine/assets/Assets.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/assets/Template.h"
#include "engine/core/Codec.h"
#include "engine/foundation/Log.h"

namespace sky {
namespace {
const bool kRegistered = ModuleCatalog::Add<Assets>(ModuleOrder::kAssets);
}  // namespace

namespace fs = std::filesystem;

namespace {

/// Line and column of a byte offset, for messages.
std::string LineAndColumn(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return fmt::format("line {}, column {}", line, col);
}

/// True when arrays and objects in JSON text nest more than `limit` levels (text in strings skipped).
bool NestedDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

Assets::Assets(fs::path contentDir) : contentDir_(std::move(contentDir)) { Index(); }

Assets::Assets(const ModuleConfig& config) : Assets(config.contentDir) {
    isModule_ = true;
    LoadContext::SetAssetLoader([](const TypeInfo& type, std::string_view name, std::string& error) -> Asset* {
        return Get().TryLoad(name, &type, error);
    });
}

Assets::~Assets() {
    if (isModule_) LoadContext::SetAssetLoader(nullptr);
}

std::string Assets::CacheKey(std::string_view name, const TypeInfo* expected) {
    const bool isTemplate = expected && expected == TypeRegistry::Get().Of<Template>();
    return (isTemplate ? "template:" : "asset:") + std::string(name);
}

void Assets::Index() {
    auto scan = [&](const char* folder, auto& into) {
        const fs::path root = contentDir_ / folder;
        std::error_code ec;
        if (!fs::is_directory(root, ec)) return;
        for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (ec) break;
            if (!it->is_regular_file() || it->path().extension() != ".json") continue;
            const std::string name = it->path().stem().string();
            const fs::path rel = fs::relative(it->path(), contentDir_);
            auto [pos, added] = into.emplace(name, rel);
            if (!added)
                Keep(fmt::format("{}: shares the resource name \"{}\" with {}; {} is used",
                                 (contentDir_ / rel).string(), name, pos->second.string(), pos->second.string()));
        }
    };
    scan("assets", assetFiles_);
    scan("templates", templateFiles_);
}

bool Assets::ParseFile(const fs::path& file, nlohmann::json& out, std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec && size > DataLimits::kMaxFileBytes) {
        error = fmt::format("{}: {} bytes; content files are at most {}", file.string(), size, DataLimits::kMaxFileBytes);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot be read", file.string());
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // Checked before parsing, so a file of brackets costs neither memory nor time.
    if (NestedDeeperThan(text, DataLimits::kMaxJsonDepth)) {
        error = fmt::format("{}: values nested more than {} levels deep", file.string(), DataLimits::kMaxJsonDepth);
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // nlohmann's text repeats the position; keep only what it read and why it stopped.
        std::string what = e.what();
        if (auto pos = what.find("; last read"); pos != std::string::npos)
            what = what.substr(pos + 2);
        else if (auto reason = what.find("error while parsing"); reason != std::string::npos)
            what = what.substr(what.rfind(' ', reason - 2) + 1);
        error = fmt::format("{}: {}: malformed JSON ({})", file.string(), LineAndColumn(text, e.byte), what);
        return false;
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double ("1e400") comes without a position: find its text.
        std::string what = e.what(), place = "malformed JSON";
        const size_t open = what.find('\''), close = what.rfind('\'');
        if (open != std::string::npos && close > open + 1) {
            const std::string token = what.substr(open + 1, close - open - 1);
            if (const size_t at = text.find(token); at != std::string::npos) place = LineAndColumn(text, at);
            what = fmt::format("the number {} is too large", token);
        }
        error = fmt::format("{}: {}: {}", file.string(), place, what);
        return false;
    }
    return true;
}

void Assets::Report(const std::string& problem) {
    if (Assets* assets = TryGet())
        assets->Keep(problem);
    else
        Log::Error("{}", problem);
}

void Assets::Keep(const std::string& problem) {
    if (!reported_.insert(problem).second) return;
    problems_.push_back(problem);
    Log::Error("{}", problem);
}

std::vector<std::string> Assets::AssetNames() const {
    std::vector<std::string> names;
    for (const auto& [name, file] : assetFiles_) names.push_back(name);
    return names;
}

std::vector<std::string> Assets::TemplateNames() const {
    std::vector<std::string> names;
    for (const auto& [name, file] : templateFiles_) names.push_back(name);
    return names;
}

const nlohmann::json* Assets::ReadJson(const fs::path& relative, std::string& error) {
    const std::string key = relative.generic_string();
    if (auto it = json_.find(key); it != json_.end()) return &it->second;
    nlohmann::json doc;
    if (!ParseFile(contentDir_ / relative, doc, error)) return nullptr;
    return &json_.emplace(key, std::move(doc)).first->second;
}

fs::path Assets::TemplatePath(std::string_view name) const {
    auto it = templateFiles_.find(name);
    return it == templateFiles_.end() ? fs::path{} : it->second;
}

Asset* Assets::Load(std::string_view name, const TypeInfo* expected) {
    std::string error;
    Asset* asset = TryLoad(name, expected, error);
    if (!asset) Report(error);
    return asset;
}

Asset* Assets::TryLoad(std::string_view name, const TypeInfo* expected, std::string& error) {
    const TypeInfo* templateType = TypeRegistry::Get().Of<Template>();
    auto check = [&](Asset* a) -> Asset* {
        const TypeInfo* t = TypeRegistry::Get().TypeOf(*a);
        if (expected && (!t || !t->IsA(*expected))) {
            error = fmt::format("asset \"{}\" is a {}, not a {}", name, t ? t->name : "?", expected->name);
            return nullptr;
        }
        return a;
    };
    const bool wantsTemplate = expected && expected == templateType;
    // Templates and data assets are separate name spaces: "Crate" may be both.
    const std::string key = CacheKey(name, expected);
    if (auto it = loaded_.find(key); it != loaded_.end()) return check(it->second.get());
    if (auto it = failures_.find(key); it != failures_.end()) {
        error = it->second;
        return nullptr;
    }
    // A failure is kept with its reason, so asking again answers the same without re-reading.
    auto fail = [&](std::string reason) -> Asset* {
        error = std::move(reason);
        loaded_.erase(key);
        failures_.emplace(key, error);
        return nullptr;
    };

    auto& files = wantsTemplate ? templateFiles_ : assetFiles_;
    auto file = files.find(name);
    if (file == files.end())
        return fail(fmt::format("no {} named \"{}\" under {}/{}", wantsTemplate ? "template" : "data asset", name,
                                contentDir_.string(), wantsTemplate ? "templates" : "assets"));
    const std::string path = (contentDir_ / file->second).string();
    nlohmann::json doc;
    std::string parseError;
    if (!ParseFile(contentDir_ / file->second, doc, parseError)) return fail(parseError);

    if (wantsTemplate) {
        auto t = std::make_unique<Template>();
        t->description_ = std::move(doc);
        t->file_ = path;
        t->name_ = std::string(name);
        Template* raw = t.get();
        // Kept while it is checked, so templates that refer to each other find it.
        loaded_[key] = std::move(t);
        std::string checkError;
        if (!raw->Check(checkError)) return fail(checkError);
        return check(raw);
    }

    LoadContext ctx(path);
    try {
        if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
            ctx.Fail("a data asset is an object with a \"type\"");
            return fail(ctx.Error());
        }
        const std::string typeName = doc["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type || !type->createAsset) {
            ctx.FailAt("type", fmt::format("unknown data asset type \"{}\"", typeName));
            return fail(ctx.Error());
        }
        if (expected && !type->IsA(*expected)) {
            // Not kept: the file may be right and this request wrong.
            ctx.FailAt("type", fmt::format("a {} is expected here; the file holds a {}", expected->name, typeName));
            error = ctx.Error();
            return nullptr;
        }
        std::unique_ptr<Asset> asset = type->createAsset();
        asset->name_ = std::string(name);
        if (!ReadObjectFields(*type, *asset, doc, ctx, {"type"})) return fail(ctx.Error());
        asset->Validate(ctx);
        if (!ctx.Ok()) return fail(ctx.Error());
        Asset* raw = asset.get();
        loaded_[key] = std::move(asset);
        return check(raw);
    } catch (const nlohmann::json::exception& e) {
        ctx.Fail(e.what());
        return fail(ctx.Error());
    }
}

}  // namespace sky
