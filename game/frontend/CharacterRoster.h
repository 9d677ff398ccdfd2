#pragma once
#include <glm/vec3.hpp>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "game/frontend/Customization.h"

namespace sky::game {

/// One material of the figure put in place of another.
struct MaterialSwap {
    Ref<Material> from;
    Ref<Material> to;
};

/// One playable character: its catalogue, its build and its colours.
struct RosterCharacter {
    /// The name the shop shows.
    std::string name;
    /// Its sale data and part categories (its own store keys).
    Customization customization;
    /// Scale of the whole figure.
    glm::vec3 build{1, 1, 1};
    /// Materials of the figure this character wears in place of others (its suit, its trim).
    std::vector<MaterialSwap> materials;
};

/// The playable characters of a hero figure: at creation the figure takes the look and the
/// catalogue of one of them, the one in `character`, or with -1 the one chosen in the shop
/// (GlobalValue.SelectedPlayer), as long as it is owned.
class CharacterRoster final : public Component {
public:
    /// Configured: the characters, in the shop's browsing order.
    std::vector<RosterCharacter> characters;
    /// Configured: the character to wear; -1 the one chosen to play.
    int character = -1;
    /// Run-time: the character worn, or -1 before creation.
    int worn = -1;

    /// Whether the character at `index` is owned by its stored key, flag or price (nothing stored).
    [[nodiscard]] bool IsOwned(int index) const;
    /// Checks the configured values read from a file.
    void Validate(LoadContext& ctx) override;

protected:
    /// Puts the character's look and catalogue on the figure before anything else starts.
    void Awake() override;

private:
    /// The index to wear: the configured one, or the chosen one when owned; 0 otherwise.
    [[nodiscard]] int Choose() const;
};

}  // namespace sky::game
