#pragma once
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "support/TestWorld.h"

namespace sky::test {

/// A headless world whose content folder holds animator controllers, written before the
/// runtime indexes its content.
class AnimationWorld {
public:
    explicit AnimationWorld(const std::map<std::string, nlohmann::json>& controllers, int fps = 60)
        : fps_(fps) {
        for (const auto& [name, json] : controllers)
            WriteFile(ControllerFile(name), json.dump(2));
        world_ = std::make_unique<TestWorld>(content_.Path(), fps);
    }

    [[nodiscard]] TestWorld& World() { return *world_; }
    [[nodiscard]] std::filesystem::path ControllerFile(const std::string& name) const {
        return content_.Path() / "assets" / "anim" / (name + ".json");
    }
    [[nodiscard]] AnimatorController* Load(const std::string& name) {
        return world_->Rt().GetAssets().Load<AnimatorController>(name);
    }
    /// A new object carrying an animator that plays the named controller.
    Animator& MakeAnimator(const std::string& objectName, const std::string& controllerName) {
        Animator& animator = world_->Make(objectName).AddComponent<Animator>();
        animator.controller = Load(controllerName);
        return animator;
    }
    void Frames(int n) { world_->Frames(n); }
    /// Scaled seconds that `frames` frames add at the current time scale.
    [[nodiscard]] double Seconds(int frames) const { return frames * Time::TimeScale() / fps_; }

private:
    int fps_;
    TempDir content_;
    std::unique_ptr<TestWorld> world_;
};

/// One state for a layer's "states" list.
inline nlohmann::json State(const std::string& name, float length = 1, bool loop = true) {
    return {{"name", name}, {"length", length}, {"loop", loop}};
}

/// A one-layer controller.
inline nlohmann::json OneLayer(nlohmann::json parameters, nlohmann::json states,
                               nlohmann::json transitions = nlohmann::json::array()) {
    return {{"type", "AnimatorController"},
            {"parameters", std::move(parameters)},
            {"layers",
             {{{"name", "Base"}, {"states", std::move(states)}, {"transitions", std::move(transitions)}}}}};
}

/// Number of captured warning lines that contain `text`.
inline int WarningsWith(std::string_view text) {
    int n = 0;
    for (const Log::Entry& e : Log::Captured())
        if (e.level == Log::Level::Warning && e.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace sky::test
