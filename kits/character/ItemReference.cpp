/*
 * Registers the two fields under the keys used in JSON.
 */
#include "kits/character/ItemReference.h"

#include "engine/core/Register.h"

namespace sky::character {

SKY_RECORD(ItemReference) {
    type.Field("item", &ItemReference::item).Field("amount", &ItemReference::amount);
}

}  // namespace sky::character
