#pragma once
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "game/frontend/Item.h"

namespace sky {
class LoadContext;
}

namespace sky::game {

/// One category of a character's parts (skins, hats, glasses ...).
struct Category {
    /// Part of the store key of the choice.
    std::string name = "Skins";
    /// Index of the chosen part in `items`.
    int selected = 0;
    /// The shop's button template for this category.
    Ref<Template> btnPrefab;
    /// The parts; at least one.
    std::vector<Item> items;

    /// Checks the parts once they are read: at least one, each with its texture or its object.
    void Validate(LoadContext& ctx) const;
};

}  // namespace sky::game
