/*
 * Moves a character's part choices between the store and what is visible. Start launches a routine
 * that calls UpdateCharacter, which fills each category's `selected` from the store and hands one
 * part to ShowPart; PreviewItem uses ShowPart alone, so the next UpdateCharacter undoes a preview.
 * SaveCustomization writes `selected` back, so it must hold loaded or deliberately set values by
 * then.
 */
#include "game/frontend/PlayerCustomization.h"

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/store/Store.h"

namespace sky::game {

void PlayerCustomization::Start() {
    StartRoutine(ILoadCustomization());
}

Routine PlayerCustomization::ILoadCustomization() {
    co_await EndOfFrame{};
    UpdateCharacter();
}

std::string PlayerCustomization::SelectedKey(const Category& category) const {
    // Key "bob" and category "Hat" give "bob_SelectedHat"; changing either string orphans choices
    // already stored.
    return customization.PrefKey + "_Selected" + category.name;
}

void PlayerCustomization::ShowPart(Category& category, const Item& item) {
    if (item.type == ShopItemType::Texture) {
        // A texture part only recolours the body material, so the category's objects keep their
        // state.
        if (customization.bodyMat)
            customization.bodyMat->SetTexture(customization.bodyTexProp, item.tex.Get());
        return;
    }
    // Hide first, then show: `item` is normally one of these items, and the reverse order would
    // hide it again. An item without an object leaves the category bare.
    for (Item& other : category.items)
        if (other.Obj) other.Obj->SetActive(false);
    if (item.Obj) item.Obj->SetActive(true);
}

void PlayerCustomization::UpdateCharacter() {
    Store& store = Store::Get();
    for (Category& category : customization.categories) {
        category.selected = store.GetInt(SelectedKey(category), 0);
        if (category.items.empty()) continue;
        // With 3 parts and a stored 5, part 0 is shown while `selected` stays 5.
        const bool inRange =
            category.selected >= 0 && category.selected < static_cast<int>(category.items.size());
        if (!inRange)
            Log::Warning("PlayerCustomization \"{}\": stored {} part {} does not exist; showing part 0",
                         GetGameObject().GetPath(), category.name, category.selected);
        ShowPart(category, category.items[inRange ? static_cast<size_t>(category.selected) : 0]);
    }
}

void PlayerCustomization::LoadCustomization() {
    UpdateCharacter();
}

void PlayerCustomization::PreviewItem(int catIndex, int itemIndex) {
    auto& categories = customization.categories;
    // The category index is tested first because the item test already indexes with it.
    if (catIndex < 0 || catIndex >= static_cast<int>(categories.size()) || itemIndex < 0 ||
        itemIndex >= static_cast<int>(categories[static_cast<size_t>(catIndex)].items.size())) {
        Log::Warning("PlayerCustomization \"{}\": no part {} in category {}", GetGameObject().GetPath(),
                     itemIndex, catIndex);
        return;
    }
    Category& category = categories[static_cast<size_t>(catIndex)];
    ShowPart(category, category.items[static_cast<size_t>(itemIndex)]);
}

void PlayerCustomization::SaveCustomization() {
    Store& store = Store::Get();
    for (const Category& category : customization.categories)
        store.SetInt(SelectedKey(category), category.selected);
}

SKY_REGISTER(PlayerCustomization, sky::Component) {
    type.Field("customization", &PlayerCustomization::customization)
        .Op("UpdateCharacter", &PlayerCustomization::UpdateCharacter)
        .Op("LoadCustomization", &PlayerCustomization::LoadCustomization)
        .Op("SaveCustomization", &PlayerCustomization::SaveCustomization);
}

}  // namespace sky::game
