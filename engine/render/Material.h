#pragma once
#include <glm/vec2.hpp>

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"
#include "engine/foundation/Color.h"
#include "engine/render/NamedValues.h"
#include "engine/render/Texture.h"

namespace sky {

/// One texture property of a material: the picture and how it is laid on the surface.
struct TextureSlot {
    Ref<Texture> texture;
    glm::vec2 offset{0};
    glm::vec2 scale{1};
};

/// How a surface looks: a shader name and named colour, number and texture properties
/// ("_Color", "_EmissionColor", "_Cutoff", "_MainTex"). A data asset
/// {"type": "Material", "shader": ..., "colors": {...}, "floats": {...}, "textures": {...}}, shared by
/// every renderer that uses it; Renderer::GetMaterial gives a renderer its own copy.
/// Reading a property the material lacks gives black, 0 or no texture with one log line per name;
/// setting one adds it.
class Material final : public Asset {
public:
    /// A copy of `source`'s shader and properties (a default material for nullptr), marked as an instance.
    [[nodiscard]] static std::unique_ptr<Material> CreateInstance(const Material* source);
    /// True for copies made by CreateInstance (a renderer's own material).
    [[nodiscard]] bool IsInstance() const { return instance_; }
    /// Name of the asset, or of the asset an instance was copied from.
    [[nodiscard]] const std::string& GetSourceName() const;

    /// True when a colour, number or texture property of that name exists.
    [[nodiscard]] bool HasProperty(std::string_view name) const;
    [[nodiscard]] Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& color) { colors.At(name) = color; }
    [[nodiscard]] float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value) { floats.At(name) = value; }
    [[nodiscard]] Texture* GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, Texture* texture) { textures.At(name).texture = texture; }
    /// The "_MainTex" picture, or nullptr (no log line when the material has none).
    [[nodiscard]] Texture* GetMainTexture() const;
    /// Sets the "_MainTex" picture, keeping its offset and scale.
    void SetMainTexture(Texture* texture) { SetTexture("_MainTex", texture); }
    [[nodiscard]] glm::vec2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, glm::vec2 offset) { textures.At(name).offset = offset; }
    [[nodiscard]] glm::vec2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, glm::vec2 scale) { textures.At(name).scale = scale; }
    /// Checks the values read from the file (the loader calls it once they are all in).
    void Validate(LoadContext& ctx) override;

    std::string shader = "Standard";
    NamedValues<Color> colors;
    NamedValues<float> floats;
    NamedValues<TextureSlot> textures;

private:
    /// One log line the first time a missing property is read.
    void ReportMissing(std::string_view kind, std::string_view name) const;

    bool instance_ = false;
    std::string sourceName_;
    mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace sky
