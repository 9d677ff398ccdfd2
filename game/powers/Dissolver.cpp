/*
 * Eases one material float towards the end picked by the latest call: the calls only store a rate
 * and flip a pair of flags, and Update does the fading once Start has found a material.
 */
#include "game/powers/Dissolver.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace sky::game {
namespace {

constexpr const char* kCutoff = "_Cutoff";

}  // namespace

void Dissolver::Start() {
    meshRenderer = GetComponent<MeshRenderer>();
    if (meshRenderer) mat = meshRenderer->GetMaterial();
}

void Dissolver::DissolveShow(float speed) {
    showSpeed = speed;
    show = true;
    hide = false;
}

void Dissolver::DissolveHide(float speed) {
    hideSpeed = speed;
    show = false;
    hide = true;
}

void Dissolver::Update() {
    Material* m = mat.Get();
    if (!m) return;
    const float dt = Time::DeltaTime();
    if (show) {
        const float c = m->GetFloat(kCutoff);
        // Covers a share of the distance left: from 1, at rate 2 and a 0.1 s frame, the share is
        // 0.2, giving 0.8 and then 0.64. The clamp keeps a long frame from passing 0.
        m->SetFloat(kCutoff, c + (0 - c) * std::clamp(showSpeed * dt, 0.f, 1.f));
    }
    if (hide) {
        const float c = m->GetFloat(kCutoff);
        m->SetFloat(kCutoff, c + (1 - c) * std::clamp(hideSpeed * dt, 0.f, 1.f));
    }
}

SKY_REGISTER(Dissolver, sky::Component) {
    type.Field("meshRenderer", &Dissolver::meshRenderer)
        .Field("mat", &Dissolver::mat)
        .Field("show", &Dissolver::show)
        .Field("hide", &Dissolver::hide)
        .Field("showSpeed", &Dissolver::showSpeed)
        .Field("hideSpeed", &Dissolver::hideSpeed)
        .Op("DissolveShow", &Dissolver::DissolveShow)
        .Op("DissolveHide", &Dissolver::DissolveHide);
}

}  // namespace sky::game
