/*
 * Gives a character its random look in Start, either a material put on one renderer or one body
 * left active out of several. Validate reports an empty list for the chosen skinType, and the
 * pickers still check for it because a component made in code may not have been validated.
 */
#include "game/characters/RandomNPC.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/render/Renderer.h"
#include "game/core/DestroySceneObject.h"

namespace sky::game {

void RandomNPC::Validate(LoadContext& ctx) {
    // Just the list that skinType uses is checked; the other may stay empty.
    if (skinType == SkinType::Mat && npcSkinsMat.empty())
        ctx.FailAt("npcSkinsMat", "skinType Mat needs at least one material");
    else if (skinType == SkinType::Mesh && npcSkin.empty())
        ctx.FailAt("npcSkin", "skinType Mesh needs at least one skin");
}

void RandomNPC::Start() {
    if (skinType == SkinType::Mat)
        PickMaterial();
    else
        PickMesh();
}

void RandomNPC::PickMaterial() {
    if (npcSkinsMat.empty()) return;
    // The upper bound is excluded, so three materials give index 0, 1 or 2.
    Material* pick =
        npcSkinsMat[static_cast<size_t>(Random::Range(0, static_cast<int>(npcSkinsMat.size())))].Get();
    if (rend && pick) rend->SetSharedMaterial(pick);
}

void RandomNPC::PickMesh() {
    // Replaces a configured value, even when npcSkin turns out to be empty.
    destroySceneObject = GetComponentInParent<DestroySceneObject>();
    if (npcSkin.empty()) return;
    GameObject* shown =
        npcSkin[static_cast<size_t>(Random::Range(0, static_cast<int>(npcSkin.size())))].Get();
    // All bodies are hidden first, whichever were active before, so that the drawn one alone
    // shows.
    for (const Ref<GameObject>& skin : npcSkin)
        if (skin) skin->SetActive(false);
    if (!shown) return;
    shown->SetActive(true);
    if (destroySceneObject) destroySceneObject->myBody = shown->GetComponentInChildren<Renderer>();
}

SKY_REGISTER(RandomNPC, sky::Component) {
    type.Field("skinType", &RandomNPC::skinType)
        .Field("npcSkin", &RandomNPC::npcSkin)
        .Field("npcSkinsMat", &RandomNPC::npcSkinsMat)
        .Field("rend", &RandomNPC::rend)
        .Field("destroySceneObject", &RandomNPC::destroySceneObject);
}

}  // namespace sky::game
