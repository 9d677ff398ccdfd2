/*
 * Dresses a figure as one of its configured characters when it is created. Awake takes an index
 * from Choose, hands that character's catalogue to the PlayerCustomization on the same object,
 * scales the root and swaps materials through the hierarchy. Choose returns a fixed index
 * unchecked, so it relies on Validate having bounded it.
 */
#include "game/frontend/CharacterRoster.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"
#include "game/core/GlobalValue.h"
#include "game/frontend/PlayerCustomization.h"

namespace sky::game {

void CharacterRoster::Validate(LoadContext& ctx) {
    // With three characters, -1 to 2 pass; with none, only -1 does. The cast to int matters,
    // because in an unsigned comparison -1 would become huge and be refused.
    if (character < -1 || character >= static_cast<int>(characters.size())) {
        ctx.FailAt("character", fmt::format("{} is neither -1 nor one of the {} characters", character,
                                            characters.size()));
        return;
    }
    for (size_t i = 0; i < characters.size(); ++i) {
        const RosterCharacter& c = characters[i];
        // Written as a negated "all above 0" so that a NaN axis is refused too.
        if (!(c.build.x > 0 && c.build.y > 0 && c.build.z > 0)) {
            ctx.FailAt(fmt::format("characters/{}/build", i), "a build is above 0 on every axis");
            return;
        }
    }
}

bool CharacterRoster::IsOwned(int index) const {
    if (index < 0 || index >= static_cast<int>(characters.size())) return false;
    const Customization& c = characters[static_cast<size_t>(index)].customization;
    // One of the three is enough, so a free character counts as owned with nothing stored.
    return Store::Get().GetInt(c.PrefKey, 0) > 0 || c.owned || c.price <= 0;
}

int CharacterRoster::Choose() const {
    // A fixed character skips the ownership test, which applies to the shop's choice alone.
    if (character >= 0) return character;
    const int chosen = GlobalValue::GetSelectedPlayer();
    if (chosen < 0 || chosen >= static_cast<int>(characters.size())) {
        Log::Warning(
            "CharacterRoster \"{}\": the chosen character {} is not one of the {}; playing the first",
            GetGameObject().GetPath(), chosen, characters.size());
        // Falling back changes only what is worn here; the stored selection is not rewritten.
        return 0;
    }
    if (!IsOwned(chosen)) {
        Log::Warning("CharacterRoster \"{}\": the chosen character {} is not owned; playing the first",
                     GetGameObject().GetPath(), chosen);
        return 0;
    }
    return chosen;
}

void CharacterRoster::Awake() {
    // Leaves worn at -1 and guards the indexing below, since Choose can return 0 for an empty
    // list.
    if (characters.empty()) return;
    worn = Choose();
    const RosterCharacter& look = characters[static_cast<size_t>(worn)];
    if (auto* custom = GetComponent<PlayerCustomization>()) custom->customization = look.customization;
    Transform& root = GetTransform();
    // Multiplies the scale the figure already has: 2 with a build of 1.1 gives 2.2. A second run
    // would compound it.
    root.SetLocalScale(root.GetLocalScale() * look.build);
    if (look.materials.empty()) return;
    for (Renderer* renderer : GetGameObject().GetComponentsInChildren<Renderer>(true))
        for (Ref<Material>& slot : renderer->sharedMaterials)
            for (const MaterialSwap& swap : look.materials)
                if (swap.from && slot == swap.from) {
                    slot = swap.to;
                    // One swap per slot: without this, the pairs A to B and B to C would turn A
                    // into C.
                    break;
                }
}

SKY_RECORD(MaterialSwap) {
    type.Field("from", &MaterialSwap::from).Field("to", &MaterialSwap::to);
}

SKY_RECORD(RosterCharacter) {
    type.Field("name", &RosterCharacter::name)
        .Field("customization", &RosterCharacter::customization)
        .Field("build", &RosterCharacter::build)
        .Field("materials", &RosterCharacter::materials);
}

SKY_REGISTER(CharacterRoster, sky::Component) {
    type.Field("characters", &CharacterRoster::characters)
        .Field("character", &CharacterRoster::character)
        .Field("worn", &CharacterRoster::worn);
}

}  // namespace sky::game
