#pragma once
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "game/frontend/Category.h"
#include "game/frontend/ShopItem.h"

namespace sky::game {

/// A playable character in the shop: its own sale data, body material and part categories.
struct Customization : ShopItem {
    /// The body material texture parts are written into (shared by everything that uses it).
    Ref<Material> bodyMat;
    /// The material's texture property that texture parts replace.
    std::string bodyTexProp = "_MainTex";
    /// The part categories, in tab order.
    std::vector<Category> categories;
};

}  // namespace sky::game
