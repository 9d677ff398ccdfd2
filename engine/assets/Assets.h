#pragma once
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/ModuleCatalog.h"

namespace sky {

struct TypeInfo;

/// Data assets and object templates under the content folder, by resource name.
/// `content/assets/**/NAME.json` holds `{"type": "GameSettings", ...fields}`;
/// `content/templates/**/NAME.json` holds one object tree. Names are unique across each folder.
class Assets final : public RuntimeModule {
public:
    explicit Assets(std::filesystem::path contentDir);
    explicit Assets(const ModuleConfig& config) : Assets(config.contentDir) {}
    /// The running asset cache; nullptr without a runtime.
    [[nodiscard]] static Assets& Get() { return *ModuleSlot<Assets>::instance; }
    [[nodiscard]] static Assets* TryGet() { return ModuleSlot<Assets>::instance; }
    ~Assets();

    [[nodiscard]] const std::filesystem::path& ContentDir() const { return contentDir_; }

    /// The asset of that name and type, loaded on first use; nullptr with one error line when it
    /// is missing, malformed or of another type.
    template <class T>
    [[nodiscard]] T* Load(std::string_view name) {
        return dynamic_cast<T*>(Load(name, TypeOf<T>()));
    }
    [[nodiscard]] Asset* Load(std::string_view name, const TypeInfo* expected);
    /// Like Load but reports the failure reason instead of logging it.
    [[nodiscard]] Asset* TryLoad(std::string_view name, const TypeInfo* expected, std::string& error);

    /// Parsed JSON of a file under content (for templates, scenes, lists); cached for the run.
    /// nullptr with `error` = "file: reason" when it cannot be read or parsed.
    [[nodiscard]] const nlohmann::json* ReadJson(const std::filesystem::path& relative, std::string& error);

    /// Path under content of the template of that name, or empty.
    [[nodiscard]] std::filesystem::path TemplatePath(std::string_view name) const;

    /// Parses a JSON file; nullopt with `error` = "file: reason" (line and column when known).
    static bool ParseFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);

private:
    template <class T>
    static const TypeInfo* TypeOf();
    static std::string CacheKey(std::string_view name, const TypeInfo* expected);
    void Index();

    std::filesystem::path contentDir_;
    std::map<std::string, std::filesystem::path, std::less<>> assetFiles_;
    std::map<std::string, std::filesystem::path, std::less<>> templateFiles_;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> loaded_;
    std::map<std::string, nlohmann::json, std::less<>> json_;
};

}  // namespace sky

#include "engine/core/TypeInfo.h"

namespace sky {
template <class T>
const TypeInfo* Assets::TypeOf() {
    return TypeRegistry::Get().Of<T>();
}
}  // namespace sky
