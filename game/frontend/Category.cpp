/*
 * Registers a part category's fields and checks its loaded parts, giving up at the first bad one.
 */
#include "game/frontend/Category.h"

#include <fmt/format.h>

#include "engine/core/LoadContext.h"
#include "engine/core/Register.h"

namespace sky::game {

void Category::Validate(LoadContext& ctx) const {
    if (items.empty()) {
        ctx.FailAt("items", "a category needs at least one part");
        // An empty list gets its own message, as the loop below would pass it without a word.
        return;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        // Path of the entry inside the category, counted from 0: the third part is reported as
        // items/2.
        const std::string at = fmt::format("items/{}", i);
        if (item.type == ShopItemType::Texture && !item.tex)
            ctx.FailAt(at, "a Texture part needs its \"tex\"");
        else if (item.type == ShopItemType::Object && !item.Obj)
            ctx.FailAt(at, "an Object part needs its \"Obj\" (an empty object for nothing)");
        if (!ctx.Ok()) return;
    }
}

SKY_RECORD(Category) {
    type.Field("name", &Category::name)
        .Field("selected", &Category::selected)
        .Field("btnPrefab", &Category::btnPrefab)
        .Field("items", &Category::items);
}

}  // namespace sky::game
