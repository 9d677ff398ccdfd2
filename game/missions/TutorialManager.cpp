/*
 * Runs a list of tutorial steps through routines. A step waits out its delay, places the hero,
 * sets the camera offset and switches its objects; TutorialStepComplete then advances through
 * NextTut, either directly or partway through a fade. tutCounter is the shared position that
 * NextTut and Skip move, and advancing beyond the last entry stores completion and loads another
 * scene.
 */
#include "game/missions/TutorialManager.h"

#include <algorithm>

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GlobalValue.h"

namespace sky::game {

void TutorialManager::Start() {
    tutCounter = 0;
    if (StepCount() > 0) StartRoutine(IPlayTutorial(0));
    // A mainCam that was already configured stays in use when no main camera is found.
    if (Camera* cam = Camera::GetMain()) mainCam = cam;
    if (mainCam) vCam = mainCam->GetComponent<character::ThirdPersonCamera>();
}

Routine TutorialManager::IPlayTutorial(int t) {
    if (t < 0 || t >= StepCount()) co_return;
    co_await WaitReal(tutorial[static_cast<size_t>(t)].startDelay);
    if (tutCounter >= 0 && tutCounter < StepCount() && player) {
        if (const Transform* at = tutorial[static_cast<size_t>(tutCounter)].playerPos.Get()) {
            // Hidden while it moves, so its body is placed anew rather than swept there.
            GameObject& hero = player->GetGameObject();
            hero.SetActive(false);
            hero.GetTransform().SetPositionAndRotation(at->GetPosition(), at->GetRotation());
            hero.SetActive(true);
        }
    }
    // Taken only after the delay, since a reference held across the wait would dangle if the list
    // were reallocated meanwhile.
    const Tutorial& step = tutorial[static_cast<size_t>(t)];
    if (vCam) vCam->offset = step.camOffset;
    ItemsOnOff(step);
}

void TutorialManager::ItemsOnOff(const Tutorial& tut) {
    for (const Ref<GameObject>& item : tut.itemsOff)
        if (item) item->SetActive(false);
    // Runs second, so an object named in both lists ends up shown.
    for (const Ref<GameObject>& item : tut.itemsOn)
        if (item) item->SetActive(true);
}

void TutorialManager::TutorialStepComplete(int step) {
    stepCounter = step;
    if (step < 0 || step >= StepCount()) {
        Log::Warning("TutorialManager: no step {} to complete (the tutorial has {})", step, StepCount());
        return;
    }
    Tutorial& done = tutorial[static_cast<size_t>(step)];
    if (done.isComplete) return;
    // Set before the event runs, so a listener that reports the same step again cannot advance the
    // tutorial twice.
    done.isComplete = true;
    done.OnStepComplete.Invoke();
    // Looked up again by index rather than through done, because a listener that grew the list
    // could have left that reference dangling.
    if (tutorial[static_cast<size_t>(step)].fadeScreen)
        StartRoutine(FadeScreen());
    else
        NextTut();
}

// The waits add up to four seconds with the fader up. The next step is started after two, and the
// camera stays locked from then until three, so a short startDelay lets the step's setup fall
// within the lock.
Routine TutorialManager::FadeScreen() {
    if (imgFader) imgFader->GetGameObject().SetActive(true);
    co_await Wait(2);
    if (vCam) vCam->lockCamera = true;
    NextTut();
    co_await Wait(1);
    if (vCam) vCam->lockCamera = false;
    co_await Wait(1);
    if (imgFader) imgFader->GetGameObject().SetActive(false);
}

// Advances from tutCounter, not from the step number that was reported. With an empty list the
// test is 0 >= -1, which completes the tutorial at once.
void TutorialManager::NextTut() {
    if (tutCounter >= StepCount() - 1) {
        TutoralCompleted();
        return;
    }
    ++tutCounter;
    StartRoutine(IPlayTutorial(tutCounter));
}

// With five steps tutCounter becomes 3 and NextTut begins step 4, the last; with one step it
// becomes 0 and NextTut completes the tutorial.
void TutorialManager::Skip() {
    // With fewer than two steps the one being played is already the last: skipping leaves.
    tutCounter = std::max(StepCount() - 2, 0);
    NextTut();
}

void TutorialManager::TutoralCompleted() {
    GlobalValue::SetTutorialComplete(1);
    SceneManager::LoadScene("Loading");
}

SKY_RECORD(TutorialManager::Tutorial) {
    type.Field("itemsOn", &TutorialManager::Tutorial::itemsOn)
        .Field("itemsOff", &TutorialManager::Tutorial::itemsOff)
        .Field("isComplete", &TutorialManager::Tutorial::isComplete)
        .Field("startDelay", &TutorialManager::Tutorial::startDelay)
        .Field("fadeScreen", &TutorialManager::Tutorial::fadeScreen)
        .Field("OnStepComplete", &TutorialManager::Tutorial::OnStepComplete)
        .Field("playerPos", &TutorialManager::Tutorial::playerPos)
        .Field("camOffset", &TutorialManager::Tutorial::camOffset);
}

SKY_REGISTER(TutorialManager, sky::Component) {
    type.Field("tutorial", &TutorialManager::tutorial)
        .Field("imgFader", &TutorialManager::imgFader)
        .Field("player", &TutorialManager::player)
        .Field("mainCam", &TutorialManager::mainCam)
        .Field("vCam", &TutorialManager::vCam)
        .Field("tutCounter", &TutorialManager::tutCounter)
        .Field("stepCounter", &TutorialManager::stepCounter)
        .Op("TutorialStepComplete", &TutorialManager::TutorialStepComplete)
        .Op("Skip", &TutorialManager::Skip)
        .Op("NextTut", &TutorialManager::NextTut)
        .Op("TutoralCompleted", &TutorialManager::TutoralCompleted);
}

}  // namespace sky::game
