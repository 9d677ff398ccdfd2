/*
 * Draws one window frame per Render call: the world through the main camera, then the HUD list
 * over it, then presentation. The constructor and destructor also switch the AnimationSystem's
 * drawn flag on and off when that module exists. Pointer state and capture requests are held
 * between frames until a Render that has a picture to draw into.
 */
#include "engine/render/RenderSystem.h"

#include <chrono>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/SystemInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/WorldRenderer.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/GlMemory.h"

namespace sky {

RenderSystem::RenderSystem(RenderSurface& surface)
    : surface_(surface), world_(std::make_unique<WorldRenderer>()), ui_(std::make_unique<UiRenderer>(surface)) {
    SystemInfo::SetGraphicsMemorySize(GlMemory::DedicatedMegabytes());
    if (AnimationSystem* animation = AnimationSystem::TryGet()) animation->SetDrawn(true);
}

RenderSystem::~RenderSystem() {
    if (AnimationSystem* animation = AnimationSystem::TryGet()) animation->SetDrawn(false);
}

bool RenderSystem::IsReady() const {
    return world_->IsReady() && ui_->IsReady();
}

void RenderSystem::SetPointer(std::optional<glm::vec2> position, bool pressed) {
    if (position)
        uiList_.SetPointer(*position, pressed);
    else
        uiList_.ClearPointer();
}

std::optional<Pixmap> RenderSystem::TakeCapture() {
    // A moved-from optional still holds a value, so without the reset a second call would return a
    // moved-from picture instead of nothing.
    std::optional<Pixmap> out = std::move(capture_);
    capture_.reset();
    return out;
}

void RenderSystem::Render() {
    const auto start = std::chrono::steady_clock::now();
    // An empty size returns early and leaves a pending capture request and the last statistics as
    // they were.
    const glm::ivec2 size = surface_.GetDrawableSize();
    // A minimised window has nothing to draw into.
    if (size.x <= 0 || size.y <= 0) return;
    world_->Draw(RenderWorld::TryGet(), Camera::GetMain(), size);
    uiList_.Build();
    ui_->Draw(uiList_);
    if (captureRequested_) {
        capture_ = surface_.ReadPixels();
        captureRequested_ = false;
    }
    surface_.Present();
    // Has to precede the clock reading below, so that the GPU's work counts in drawSeconds.
    if (waitForGpu_) glFinish();
    lastDraw_.drawSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    lastDraw_.drawCalls = world_->GetDrawCalls() + ui_->GetDrawCalls();
    lastDraw_.triangles = world_->GetTriangles() + ui_->GetTriangles();
}

}  // namespace sky
