#pragma once
#include <glm/vec2.hpp>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/events/GameEvent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/missions/Mission.h"
#include "kits/cameras/VirtualCamera.h"

namespace sky {
class Template;
}

namespace sky::game {

/// One entry of the mission list: the mission, its scene content and how it begins and ends.
struct MissionData {
    Ref<Mission> mission;
    /// Created when the mission is accepted, destroyed when it is closed; may hold the cutscene's
    /// virtual camera.
    Ref<Template> missionObject;
    bool hasCutScene = false;
    /// Scaled seconds.
    float cutSceneTimeOut = 0;
    bool hasStartEvent = false;
    bool hasEndEvent = false;
    /// After the cutscene, if any.
    Event<> onMissionStart;
    Event<> onMissionEnd;
};

/// Offers missions by phone one at a time, runs the accepted one (content, cutscene, goal counter)
/// and wins the level through the GameManager when its goal is reached. Story missions come in
/// list order (stored "MissionIndex"); once all are done ("RandomMission") they are drawn at random.
class MissionManager final : public Component {
public:
    /// The first manager created; a later one destroys its own object.
    static inline Ref<MissionManager> Ins;

    std::vector<MissionData> missionData;
    /// Pause before a phone call, drawn between x and y scaled seconds.
    glm::vec2 minMaxTimeMissionOffer{10, 20};
    Ref<GameObject> missionOfferWin;
    Ref<GameObject> hudWin;
    Ref<GameObject> phonePopUp;
    Ref<Text> txtTitle, txtDescription;
    Ref<Text> txtPhoneTitle;
    Ref<Text> txtCurrentHud, txtRequiredHud;
    /// Scaled seconds the goal counter stays up with the finished count once the goal is reached;
    /// 0 hides it at once.
    float goalShownFor = 0;
    Ref<GameEvent> eventCutSceneStart, eventCutSceneEnd;
    /// Caller pictures, indexed by CallingIcon.
    std::vector<Ref<Sprite>> charIcons;
    Ref<Image> imgIcon;
    Ref<GameObject> cutSceneCam;
    /// The main camera's object, taken at creation.
    Ref<GameObject> _mainCam;
    /// The mission last offered by phone; empty when none.
    Ref<Mission> _offeredMission;
    /// Index of the mission the next call offers (-1 with an empty list).
    int _currentMission = 0;
    Ref<GameObject> _activeLevelObj;
    Ref<cameras::VirtualCamera> cutSceneVirtualCam;

    /// Answers the phone: hides it and opens the offer window.
    void AcceptCall();
    /// Accepts the offered mission: creates its content, then plays its cutscene or starts it.
    void AcceptMission();
    /// Declines the call or the offer and schedules the next call.
    void CloseMissionOfferWindow();
    /// One unit of the goal achieved (an enemy killed, an item collected).
    void EnemyKilled();
    /// The goal is reached: wins the level.
    void TaskComplete();
    /// Closes the finished mission, advances the story and schedules the next call.
    void MissionComplete();
    /// Rings the phone with `mission`.
    void ShowPhoneCalling(Mission* mission);
    /// Fills and shows the offer window; clears the street of enemies.
    void ShowMissionWindow();
    /// Plays the cutscene for `timeout` scaled seconds, then CutSceneEnded.
    void StartCutScene(float timeout);
    /// Back to the gameplay camera; the mission begins.
    void CutSceneEnded();
    /// Chooses the mission the next call offers.
    void UpdateMissionStats();
    /// Starts the offer routine: a random pause, then a call unless a mission is running.
    void InvokeMissions();

    /// The entry being played, or an empty entry (no mission) when none.
    [[nodiscard]] const MissionData& GetActiveMission() const;
    /// True from accepting a mission until it is closed.
    [[nodiscard]] bool HasActiveMission() const { return ActiveEntry() != nullptr; }

    /// Checks the configured values read from a file (the loader calls it before Awake).
    void Validate(LoadContext& ctx) override;

protected:
    void Awake() override;
    void Start() override;

private:
    [[nodiscard]] MissionData* EntryAt(int index);
    [[nodiscard]] const MissionData* ActiveEntry() const;
    [[nodiscard]] MissionData* ActiveEntry();
    Routine OfferRoutine();
    Routine CutSceneRoutine(float timeout);
    Routine HideGoalRoutine();

    int activeMission_ = -1;
    RoutineHandle offerRoutine_;
    RoutineHandle hideGoalRoutine_;
};

}  // namespace sky::game
