#include "kits/character/ItemDefinition.h"

#include "engine/core/Register.h"

namespace sky::character {

bool ItemDefinition::OnLoaded(std::string& error) {
    if (id <= 0) {
        error = "id must be above 0, got " + std::to_string(id);
        return false;
    }
    return true;
}

SKY_REGISTER(ItemDefinition, sky::Asset) {
    type.Field("id", &ItemDefinition::id)
        .Field("itemName", &ItemDefinition::itemName)
        .Field("stackable", &ItemDefinition::stackable)
        .Field("icon", &ItemDefinition::icon);
}

}  // namespace sky::character
