#pragma once
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class GameObject;
class Asset;
struct TypeInfo;

/// What reading configured values from a file needs: where we are (for error messages),
/// how object paths resolve, how assets load. Keeps the first error only, so a bad file gives
/// one clear line.
class LoadContext {
public:
    explicit LoadContext(std::string file) : file_(std::move(file)) {}

    /// Resolves an object path ("A/B/C", root object first) against the document being loaded.
    std::function<GameObject*(std::string_view path)> resolveObject;

    /// Enters a JSON member or array element for error messages.
    void Push(std::string_view key);
    void Push(size_t index);
    void Pop();

    /// Records an error at the current place; returns false for convenient `return ctx.Fail(...)`.
    bool Fail(std::string_view reason);
    /// Records an error at the current place followed by a member name.
    bool FailAt(std::string_view key, std::string_view reason);
    [[nodiscard]] bool Ok() const { return error_.empty(); }
    /// "file: at /json/path: reason".
    [[nodiscard]] const std::string& Error() const { return error_; }
    [[nodiscard]] const std::string& File() const { return file_; }
    /// Current JSON path, "/objects/3/components/0".
    [[nodiscard]] std::string Path() const;

    [[nodiscard]] GameObject* ResolveObject(std::string_view path);
    /// Loads a data asset by name for a field that expects `type`.
    [[nodiscard]] Asset* LoadAsset(const TypeInfo& type, std::string_view name);

    /// Finds a data asset by name and type; nullptr with `error` set.
    using AssetLoader = Asset* (*)(const TypeInfo& type, std::string_view name, std::string& error);
    /// The asset module installs its loader here while it runs (it sits above this layer).
    static void SetAssetLoader(AssetLoader loader);

private:
    std::string file_;
    std::vector<std::string> path_;
    std::string error_;
};

/// RAII step into a JSON member or element.
class LoadScope {
public:
    template <class K>
    LoadScope(LoadContext& ctx, K key) : ctx_(ctx) {
        ctx_.Push(key);
    }
    ~LoadScope() { ctx_.Pop(); }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

private:
    LoadContext& ctx_;
};

}  // namespace sky
