/*
 * Turns a trigger touch or a direct Collect call into a one-time handover of items. Both ways meet
 * in Collect, which finds the inventory, checks its tag, passes the items on, fires onCollect and
 * destroys the pickup's object.
 */
#include "kits/character/ItemCollection.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/physics/Collider.h"
#include "kits/character/ItemManager.h"

namespace sky::character {

bool ItemCollection::Collect(GameObject* collector) {
    if (collected_ || !collector || !IsActiveAndEnabled()) return false;
    ItemManager* inventory = collector->GetComponentInParent<ItemManager>();
    // The tag is compared on the object carrying the inventory, which may be a parent of the
    // collider that touched.
    if (!inventory || (!collectorTag.empty() && !inventory->GetGameObject().CompareTag(collectorTag)))
        return false;
    // Set before anything is handed out, so a listener that calls Collect again gets false.
    collected_ = true;
    for (const ItemReference& reference : items)
        inventory->AddItem(reference);
    onCollect.Invoke(&inventory->GetGameObject());
    Destroy(&GetGameObject());
    return true;
}

void ItemCollection::OnTriggerEnter(Collider& other) {
    Collect(&other.GetGameObject());
}

SKY_REGISTER(ItemCollection, sky::Component) {
    type.Field("items", &ItemCollection::items)
        .Field("collectorTag", &ItemCollection::collectorTag)
        .Field("onCollect", &ItemCollection::onCollect)
        .ReadOnly("isCollected", &ItemCollection::IsCollected)
        .Op("Collect", &ItemCollection::Collect);
}

}  // namespace sky::character
