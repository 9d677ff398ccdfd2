/*
 * Registers the item asset's fields and checks its id at load.
 */
#include "kits/character/ItemDefinition.h"

#include "engine/core/Register.h"
#include <fmt/format.h>

#include "engine/core/Register.h"

namespace sky::character {

// The field's default of 0 fails too, so a file that leaves out the id is reported.
void ItemDefinition::Validate(LoadContext& ctx) {
    if (id <= 0) ctx.FailAt("id", fmt::format("{} must be above 0", id));
}

SKY_REGISTER(ItemDefinition, sky::Asset) {
    type.Field("id", &ItemDefinition::id)
        .Field("itemName", &ItemDefinition::itemName)
        .Field("stackable", &ItemDefinition::stackable)
        .Field("icon", &ItemDefinition::icon);
}

}  // namespace sky::character
