/*
 * Keeps a stack of path steps while a file is read and turns the first failure into one message
 * with file, place and reason. Object and asset lookups go through installed callbacks. A missing
 * callback or a failed asset load is reported through the same Fail.
 */
#include "engine/core/LoadContext.h"

#include <fmt/format.h>


namespace sky {

void LoadContext::Push(std::string_view key) { path_.emplace_back(key); }
void LoadContext::Push(size_t index) { path_.push_back(std::to_string(index)); }
void LoadContext::Pop() {
    if (!path_.empty()) path_.pop_back();
}

std::string LoadContext::Path() const {
    std::string out;
    // Steps "objects" and 3 give "/objects/3".
    for (const std::string& p : path_) out += "/" + p;
    return out.empty() ? "/" : out;
}

bool LoadContext::Fail(std::string_view reason) {
    if (error_.empty()) error_ = fmt::format("{}: at {}: {}", file_, Path(), reason);
    return false;
}

bool LoadContext::FailAt(std::string_view key, std::string_view reason) {
    Push(key);
    Fail(reason);
    Pop();
    return false;
}

GameObject* LoadContext::ResolveObject(std::string_view path) {
    if (!resolveObject) {
        Fail("data assets cannot refer to scene objects");
        return nullptr;
    }
    // A null from the resolver is passed on without recording an error here, unlike in LoadAsset.
    return resolveObject(path);
}

namespace {
LoadContext::AssetLoader gAssetLoader = nullptr;
}  // namespace

void LoadContext::SetAssetLoader(AssetLoader loader) { gAssetLoader = loader; }

Asset* LoadContext::LoadAsset(const TypeInfo& type, std::string_view name) {
    if (!gAssetLoader) {
        Fail("no runtime to load assets from");
        return nullptr;
    }
    std::string error;
    Asset* asset = gAssetLoader(type, name, error);
    // Even an empty loader message makes Ok() false, since Fail adds the file and path around it.
    if (!asset) Fail(error);
    return asset;
}

}  // namespace sky
