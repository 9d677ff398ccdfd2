/*
 * Holds a surface's named properties and makes private copies of them for single renderers. Typed
 * getters look a name up in their own table and, on a miss, return a neutral value and log once.
 * Log lines use the source name, so a copy's warnings still point to the asset it came from.
 */
#include "engine/render/Material.h"

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include <fmt/format.h>

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"

namespace sky {

std::unique_ptr<Material> Material::CreateInstance(const Material* source) {
    auto copy = std::make_unique<Material>();
    if (source) {
        copy->shader = source->shader;
        copy->colors = source->colors;
        copy->floats = source->floats;
        copy->textures = source->textures;
        // Asks through GetSourceName, so a copy of a copy still carries the first asset's name.
        copy->sourceName_ = source->GetSourceName();
    }
    // The record of reported names is not copied, so an instance logs its own misses once more.
    copy->instance_ = true;
    return copy;
}

const std::string& Material::GetSourceName() const {
    return instance_ ? sourceName_ : GetName();
}

bool Material::HasProperty(std::string_view name) const {
    return colors.Contains(name) || floats.Contains(name) || textures.Contains(name);
}

void Material::ReportMissing(std::string_view kind, std::string_view name) const {
    // Getters may run every frame; remembering the name keeps the log to one line. The kind is not
    // part of the key.
    if (reported_.find(name) != reported_.end()) return;
    reported_.emplace(name);
    Log::Warning("Material \"{}\"{}: no {} property \"{}\"", GetSourceName(), instance_ ? " (instance)" : "",
                 kind, name);
}

Color Material::GetColor(std::string_view name) const {
    if (const Color* c = colors.Find(name)) return *c;
    ReportMissing("colour", name);
    return Color::Black();
}

float Material::GetFloat(std::string_view name) const {
    if (const float* f = floats.Find(name)) return *f;
    ReportMissing("number", name);
    return 0;
}

Texture* Material::GetTexture(std::string_view name) const {
    // A slot that exists but holds no picture gives nullptr without a log line.
    if (const TextureSlot* t = textures.Find(name)) return t->texture.Get();
    ReportMissing("texture", name);
    return nullptr;
}

Texture* Material::GetMainTexture() const {
    const TextureSlot* t = textures.Find("_MainTex");
    // Looks the slot up directly because having no main picture is an ordinary case.
    return t ? t->texture.Get() : nullptr;
}

glm::vec2 Material::GetTextureOffset(std::string_view name) const {
    if (const TextureSlot* t = textures.Find(name)) return t->offset;
    ReportMissing("texture", name);
    return glm::vec2(0);
}

glm::vec2 Material::GetTextureScale(std::string_view name) const {
    if (const TextureSlot* t = textures.Find(name)) return t->scale;
    ReportMissing("texture", name);
    // A scale of 1 leaves texture coordinates as they are; 0 would squash the picture to one
    // texel.
    return glm::vec2(1);
}

void Material::Validate(LoadContext& ctx) {
    if (shader.empty()) ctx.FailAt("shader", "the shader name is empty");
}

SKY_RECORD(TextureSlot) {
    type.Field("texture", &TextureSlot::texture)
        .Field("offset", &TextureSlot::offset)
        .Field("scale", &TextureSlot::scale);
}

SKY_REGISTER(Material, sky::Asset) {
    type.Field("shader", &Material::shader)
        .Field("colors", &Material::colors)
        .Field("floats", &Material::floats)
        .Field("textures", &Material::textures);
}

}  // namespace sky
