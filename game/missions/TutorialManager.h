#pragma once
#include <glm/vec2.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "kits/character/ThirdPersonCamera.h"

namespace sky::game {

/// Plays the tutorial scene's steps in order: each shows and hides its objects, may place the
/// hero and set the camera offset, and waits until a scene binding reports it done; some end
/// with a fade during which the next step is set up. The last step, or a skip, marks the
/// tutorial complete in the store and loads the scene "Loading".
class TutorialManager final : public Component {
public:
    /// One step.
    struct Tutorial {
        /// Shown when the step begins.
        std::vector<Ref<GameObject>> itemsOn;
        /// Hidden when the step begins, before itemsOn are shown.
        std::vector<Ref<GameObject>> itemsOff;
        /// A completed step ignores further completions.
        bool isComplete = false;
        /// Real seconds before the step begins.
        float startDelay = 0;
        /// Completing the step runs the fade before the next one.
        bool fadeScreen = false;
        /// Invoked once when the step is completed.
        Event<> OnStepComplete;
        /// Optional: where the hero is placed when the step begins.
        Ref<Transform> playerPos;
        /// The kit camera's orbit offset during the step.
        glm::vec2 camOffset{0, 1.6f};
    };

    std::vector<Tutorial> tutorial;
    /// Full-screen fader; its object is shown during the fade.
    Ref<Image> imgFader;
    /// The hero.
    Ref<Transform> player;
    /// Taken before the first frame.
    Ref<Camera> mainCam;
    /// The third-person camera on the main camera.
    Ref<character::ThirdPersonCamera> vCam;
    /// Index of the step being played.
    int tutCounter = 0;
    /// Index of the step last reported complete.
    int stepCounter = 0;

    /// Reports step `step` done.
    void TutorialStepComplete(int step);
    /// Skips to the last step.
    void Skip();
    /// Begins the next step, or completes the tutorial after the last one.
    void NextTut();
    /// Marks the tutorial complete and loads "Loading".
    void TutoralCompleted();
    /// Hides the step's itemsOff, then shows its itemsOn.
    void ItemsOnOff(const Tutorial& tut);

protected:
    void Start() override;

private:
    Routine IPlayTutorial(int t);
    Routine FadeScreen();
    [[nodiscard]] int StepCount() const { return static_cast<int>(tutorial.size()); }
};

}  // namespace sky::game
