#pragma once
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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
    /// The runtime's asset module: also what references to assets in loaded files resolve through.
    explicit Assets(const ModuleConfig& config);
    /// The running asset cache; nullptr without a runtime.
    [[nodiscard]] static Assets& Get() { return *ModuleSlot<Assets>::instance; }
    [[nodiscard]] static Assets* TryGet() { return ModuleSlot<Assets>::instance; }
    ~Assets();

    [[nodiscard]] const std::filesystem::path& ContentDir() const { return contentDir_; }

    /// The asset of that name and type, loaded on first use; nullptr with one error line (reported
    /// once) when it is missing, malformed or of another type.
    template <class T>
    [[nodiscard]] T* Load(std::string_view name) {
        return dynamic_cast<T*>(Load(name, TypeOf<T>()));
    }
    [[nodiscard]] Asset* Load(std::string_view name, const TypeInfo* expected);
    /// Like Load but hands the failure reason back instead of reporting it. A template is checked
    /// when it is first loaded: its tree is built aside, fields read and validated, and dropped.
    [[nodiscard]] Asset* TryLoad(std::string_view name, const TypeInfo* expected, std::string& error);

    /// Parsed JSON of a file under content (for templates, scenes, lists); cached for the run.
    /// nullptr with `error` = "file: reason" when it cannot be read or parsed.
    [[nodiscard]] const nlohmann::json* ReadJson(const std::filesystem::path& relative, std::string& error);

    /// Path under content of the template of that name, or empty.
    [[nodiscard]] std::filesystem::path TemplatePath(std::string_view name) const;

    /// Parses a JSON file; false with `error` = "file: reason" (line and column when known) when it
    /// cannot be read, is malformed, too large or nested too deeply. Never throws.
    static bool ParseFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);

    /// Reports a problem with content ("file: at /json/path: reason"): logged as an error the first
    /// time it is seen and kept in the running runtime's list (only logged without a runtime).
    static void Report(const std::string& problem);
    /// Problems reported in this run, each once, in the order found.
    [[nodiscard]] const std::vector<std::string>& Problems() const { return problems_; }
    /// Names of every data asset and every template under content, in name order.
    [[nodiscard]] std::vector<std::string> AssetNames() const;
    [[nodiscard]] std::vector<std::string> TemplateNames() const;

private:
    template <class T>
    static const TypeInfo* TypeOf();
    static std::string CacheKey(std::string_view name, const TypeInfo* expected);
    void Index();
    /// Logs and keeps a problem the first time it is seen.
    void Keep(const std::string& problem);

    std::filesystem::path contentDir_;
    std::map<std::string, std::filesystem::path, std::less<>> assetFiles_;
    std::map<std::string, std::filesystem::path, std::less<>> templateFiles_;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> loaded_;
    std::map<std::string, std::string, std::less<>> failures_;
    std::map<std::string, nlohmann::json, std::less<>> json_;
    std::vector<std::string> problems_;
    std::set<std::string, std::less<>> reported_;
    bool isModule_ = false;
};

}  // namespace sky

#include "engine/core/TypeInfo.h"

namespace sky {
template <class T>
const TypeInfo* Assets::TypeOf() {
    return TypeRegistry::Get().Of<T>();
}
}  // namespace sky
