#include "game/characters/RandomNPC.h"

#include "engine/core/GameObject.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/core/Register.h"
#include "engine/render/Renderer.h"
#include "game/core/DestroySceneObject.h"

namespace sky::game {

void RandomNPC::Start() {
    if (skinType == SkinType::Mat)
        PickMaterial();
    else
        PickMesh();
}

void RandomNPC::PickMaterial() {
    if (npcSkinsMat.empty()) {
        Log::Error("RandomNPC on \"{}\": skinType Mat with no npcSkinsMat; the look stays as it is",
                   GetGameObject().GetPath());
        return;
    }
    Material* pick =
        npcSkinsMat[static_cast<size_t>(Random::Range(0, static_cast<int>(npcSkinsMat.size())))].Get();
    if (rend && pick) rend->SetSharedMaterial(pick);
}

void RandomNPC::PickMesh() {
    destroySceneObject = GetComponentInParent<DestroySceneObject>();
    if (npcSkin.empty()) {
        Log::Error("RandomNPC on \"{}\": skinType Mesh with no npcSkin; the look stays as it is",
                   GetGameObject().GetPath());
        return;
    }
    GameObject* shown =
        npcSkin[static_cast<size_t>(Random::Range(0, static_cast<int>(npcSkin.size())))].Get();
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
