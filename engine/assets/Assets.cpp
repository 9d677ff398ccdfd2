/*
 * Finds JSON files under the content folder by their stem and turns them into cached assets. The
 * folder is indexed once at construction; a request then goes from cache to index to parser, and
 * ends as a raw template description or as a typed object whose fields are read from the file.
 * Failed loads are cached as null entries, so a broken file is not parsed again by later requests.
 * Returned pointers belong to the cache.
 */
#include "engine/assets/Assets.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/assets/Template.h"
#include "engine/foundation/Log.h"
#include "engine/core/Codec.h"

namespace sky {
namespace {
// Exists for its initialiser, which adds this module to the catalog.
const bool kRegistered = ModuleCatalog::Add<Assets>(ModuleOrder::kAssets);
}  // namespace

namespace fs = std::filesystem;

Assets::Assets(fs::path contentDir) : contentDir_(std::move(contentDir)) { Index(); }
Assets::~Assets() = default;

// Gives "template:Crate" or "asset:Crate", so both can sit in the one cache. The expected type is
// otherwise not part of the key, which is why a cached asset has its type checked again on each
// request.
std::string Assets::CacheKey(std::string_view name, const TypeInfo* expected) {
    const bool isTemplate = expected && expected == TypeRegistry::Get().Of<Template>();
    return (isTemplate ? "template:" : "asset:") + std::string(name);
}

void Assets::Index() {
    auto scan = [&](const char* folder, auto& into) {
        const fs::path root = contentDir_ / folder;
        std::error_code ec;
        // A content folder without this subfolder is accepted and leaves its index empty.
        if (!fs::is_directory(root, ec)) return;
        for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (ec) break;
            if (!it->is_regular_file() || it->path().extension() != ".json") continue;
            const std::string name = it->path().stem().string();
            const fs::path rel = fs::relative(it->path(), contentDir_);
            // emplace leaves an existing entry alone, so `pos` is the file found earlier.
            // Directory order is unspecified, so which of two duplicates wins is not fixed.
            auto [pos, added] = into.emplace(name, rel);
            if (!added)
                Log::Error("Assets: {} and {} share the resource name \"{}\"; using the first", pos->second.string(),
                           rel.string(), name);
        }
    };
    scan("assets", assetFiles_);
    scan("templates", templateFiles_);
}

bool Assets::ParseFile(const fs::path& file, nlohmann::json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot be read", file.string());
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // nlohmann reports a byte offset; turn it into line and column.
        size_t line = 1, col = 1;
        // The offset can lie past the text when the input ends early, hence the second bound.
        for (size_t i = 0; i < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        std::string what = e.what();
        // Keeps the message from "last read" on, skipping the semicolon and space; a message
        // without that part stays whole.
        if (auto pos = what.find("; last read"); pos != std::string::npos) what = what.substr(pos + 2);
        error = fmt::format("{}: line {}, column {}: malformed JSON ({})", file.string(), line, col, what);
        return false;
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double is reported apart from syntax, with no place.
        std::string what = e.what();
        // Cuts the library's bracketed exception id from the front of the message.
        if (const size_t end = what.find("] "); end != std::string::npos) what = what.substr(end + 2);
        error = fmt::format("{}: malformed JSON ({})", file.string(), what);
        return false;
    }
    return true;
}

// Only successes are cached: a file that failed is read again on the next call. The returned
// pointer stays valid while other documents are added, because map nodes do not move.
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
    // Looked up before TryLoad, which adds an entry for failures as well; afterwards a first
    // failure could not be told from a repeated one.
    const bool known = loaded_.find(CacheKey(name, expected)) != loaded_.end();
    Asset* asset = TryLoad(name, expected, error);
    // A failure is cached, so it is reported once.
    if (!asset && !known) Log::Error("Assets: {}", error);
    return asset;
}

Asset* Assets::TryLoad(std::string_view name, const TypeInfo* expected, std::string& error) {
    const TypeInfo* templateType = TypeRegistry::Get().Of<Template>();
    // Judges cached and fresh assets alike: null means an earlier load failed, and the object's
    // actual type must be the expected one or derive from it. Without an expected type any loaded
    // asset passes.
    auto check = [&](Asset* a) -> Asset* {
        if (!a) {
            error = fmt::format("asset \"{}\" could not be loaded", name);
            return nullptr;
        }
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

    std::unique_ptr<Asset> asset;
    auto& files = wantsTemplate ? templateFiles_ : assetFiles_;
    auto file = files.find(name);
    if (file == files.end()) {
        error = fmt::format("no {} named \"{}\" under {}/{}", wantsTemplate ? "template" : "data asset", name,
                            contentDir_.string(), wantsTemplate ? "templates" : "assets");
        loaded_.emplace(key, nullptr);
        return nullptr;
    }
    const std::string path = (contentDir_ / file->second).string();
    nlohmann::json doc;
    if (!ParseFile(contentDir_ / file->second, doc, error)) {
        loaded_.emplace(key, nullptr);
        return nullptr;
    }
    if (wantsTemplate) {
        auto t = std::make_unique<Template>();
        // A template keeps its JSON as it is; objects are made from it only when copies are asked
        // for.
        t->description_ = std::move(doc);
        t->file_ = path;
        asset = std::move(t);
    } else {
        LoadContext ctx(path);
        if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
            ctx.Fail("a data asset is an object with a \"type\"");
            error = ctx.Error();
            loaded_.emplace(key, nullptr);
            return nullptr;
        }
        const std::string typeName = doc["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        // A type can be registered and still have no asset factory, so both are checked before it
        // is called.
        if (!type || !type->createAsset) {
            ctx.FailAt("type", fmt::format("unknown data asset type \"{}\"", typeName));
            error = ctx.Error();
            loaded_.emplace(key, nullptr);
            return nullptr;
        }
        asset = type->createAsset();
        // Named before its fields are read, so OnLoaded can already use the name.
        asset->name_ = std::string(name);
        std::string loadError;
        // "type" is passed along as a key that is not a field, since it was used above to choose
        // the class. OnLoaded runs only once the fields have been read successfully.
        if (!ReadObjectFields(*type, *asset, doc, ctx, {"type"}) || !asset->OnLoaded(loadError)) {
            // A context still in order means OnLoaded refused the asset, so its own reason is
            // given, with the path put in front.
            error = ctx.Ok() ? fmt::format("{}: {}", path, loadError) : ctx.Error();
            loaded_.emplace(key, nullptr);
            return nullptr;
        }
    }
    asset->name_ = std::string(name);
    Asset* raw = asset.get();
    // Ownership moves to the cache before the type check, so an asset of the wrong type for this
    // caller stays loaded for others; `raw` remains valid because only the owner moved.
    loaded_.emplace(key, std::move(asset));
    return check(raw);
}

}  // namespace sky
