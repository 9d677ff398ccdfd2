/*
 * Runs the mission loop: choose a mission, wait, ring the phone, show the offer, play the mission,
 * close it and choose again. Awake starts it through UpdateMissionStats and InvokeMissions, and
 * MissionComplete restarts it with the same pair. _currentMission is the index to offer next,
 * _offeredMission the mission on the phone or in play, and activeMission_ the index of the
 * accepted entry, -1 when there is none. Progress between runs lives in the store, as a mission
 * index and a flag for random missions.
 */
#include "game/missions/MissionManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/assets/Template.h"
#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/Store.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalValue.h"
#include "kits/vehicle/TrafficManager.h"

namespace sky::game {
namespace {

// Store key of a flag: 0 or absent means missions follow the stored index, any other value means
// they are drawn at random.
constexpr std::string_view kRandomMission = "RandomMission";

/// Goal counters always show two digits at least: 3 reads "03".
std::string TwoDigits(int value) {
    return fmt::format("{:02}", value);
}

}  // namespace

void MissionManager::Validate(LoadContext& ctx) {
    const glm::vec2 pause = minMaxTimeMissionOffer;
    // The negated form also fails when either bound is NaN.
    if (!(pause.x >= 0 && pause.y >= pause.x))
        ctx.FailAt("minMaxTimeMissionOffer", fmt::format("({}, {}) is not 0 <= x <= y", pause.x, pause.y));
}

void MissionManager::Awake() {
    // A manager that is already being destroyed does not count as the first, so its replacement
    // may take over Ins. A true duplicate returns before it starts any offers.
    if (Ins && Ins.Get() != this && !Ins->GetGameObject().IsDestroying()) {
        Log::Warning("MissionManager: {} is a second mission manager; removing it",
                     GetGameObject().GetPath());
        sky::Destroy(&GetGameObject());
        return;
    }
    Ins = this;
    if (Camera* main = Camera::GetMain()) _mainCam = &main->GetGameObject();
    if (missionData.empty())
        Log::Warning("MissionManager: {}: no missions to offer", GetGameObject().GetPath());
    // The negated comparison catches negatives and NaN, the finite check infinity, with which the
    // counter would never hide.
    if (!(goalShownFor >= 0) || !std::isfinite(goalShownFor)) {
        Log::Error(
            "MissionManager: {}: goalShownFor {} is not a number of seconds >= 0; the counter hides at once",
            GetGameObject().GetPath(), goalShownFor);
        goalShownFor = 0;
    }
    // The index must be chosen before the offer timer starts, since OfferRoutine reads it after
    // its wait.
    UpdateMissionStats();
    InvokeMissions();
}

// Mission assets keep their run-time fields across scene loads. Without this reset, a mission
// broken off by a reload would still be active and would go on from its old count.
void MissionManager::Start() {
    for (MissionData& entry : missionData) {
        if (!entry.mission) continue;
        entry.mission->isActive = false;
        entry.mission->missionGoal.currentAmount = 0;
    }
}

// Returns null outside the list, which covers the -1 that UpdateMissionStats sets for an empty
// list.
MissionData* MissionManager::EntryAt(int index) {
    if (index < 0 || index >= static_cast<int>(missionData.size())) return nullptr;
    return &missionData[static_cast<size_t>(index)];
}

const MissionData* MissionManager::ActiveEntry() const {
    if (activeMission_ < 0 || activeMission_ >= static_cast<int>(missionData.size())) return nullptr;
    return &missionData[static_cast<size_t>(activeMission_)];
}

MissionData* MissionManager::ActiveEntry() {
    // Reuses the const overload's range check. Dropping const is valid because this overload is
    // called on a non-const manager.
    return const_cast<MissionData*>(static_cast<const MissionManager*>(this)->ActiveEntry());
}

const MissionData& MissionManager::GetActiveMission() const {
    // Static, so the returned reference stays valid when no mission is active; callers then see
    // default values.
    static const MissionData none;
    const MissionData* entry = ActiveEntry();
    return entry ? *entry : none;
}

void MissionManager::UpdateMissionStats() {
    const int count = static_cast<int>(missionData.size());
    if (count == 0) {
        _currentMission = -1;
        return;
    }
    if (Runtime::Get().GetStore().GetInt(kRandomMission, 0) != 0) {
        // The first mission is never drawn, unless it is the only one.
        _currentMission = count > 1 ? Random::Range(1, count) : 0;
        return;
    }
    // A stored index past the list (an update that shortened it) offers the last story mission,
    // whose completion then switches to random missions.
    const int stored = GlobalValue::GetCurrentMission();
    // With five missions a stored 7 becomes 4, and a negative value becomes 0. The store itself is
    // left unchanged.
    _currentMission = std::clamp(stored, 0, count - 1);
    if (_currentMission != stored)
        Log::Warning("MissionManager: stored MissionIndex {} is outside the {} missions; offering mission {}",
                     stored, count, _currentMission);
}

void MissionManager::InvokeMissions() {
    // Stops the pending offer first, so repeated calls restart the wait instead of making the
    // phone ring twice.
    StopRoutine(offerRoutine_);
    offerRoutine_ = StartRoutine(OfferRoutine());
}

Routine MissionManager::OfferRoutine() {
    const float x = minMaxTimeMissionOffer.x;
    const float y = minMaxTimeMissionOffer.y;
    // The bounds are sorted and raised to at least 0 because the field can change after Validate:
    // (8, 5) waits between 5 and 8 seconds.
    co_await Wait(Random::Range(std::max(0.f, std::min(x, y)), std::max(0.f, std::max(x, y))));
    // The wait is over, so the handle is dropped; a later InvokeMissions then has no finished
    // routine to stop.
    offerRoutine_ = {};
    // Checked after the wait, because a mission may have been accepted in the meantime.
    if (HasActiveMission()) co_return;
    const MissionData* entry = EntryAt(_currentMission);
    if (!entry || !entry->mission) {
        Log::Warning("MissionManager: no mission {} to offer", _currentMission);
        co_return;
    }
    ShowPhoneCalling(entry->mission.Get());
}

void MissionManager::ShowPhoneCalling(Mission* mission) {
    if (!mission) {
        Log::Error("MissionManager: ShowPhoneCalling needs a mission");
        return;
    }
    // Set before any of the optional widgets, so the offer stands even when the phone window or
    // its picture is missing. ShowMissionWindow, AcceptMission and EnemyKilled all depend on it.
    _offeredMission = mission;
    if (phonePopUp) phonePopUp->SetActive(true);
    if (txtPhoneTitle) txtPhoneTitle->text = mission->title;
    // The picture comes last, so a missing image or an index past charIcons still leaves the phone
    // showing with its title.
    if (!imgIcon) return;
    const int icon = static_cast<int>(mission->callingIcon);
    if (icon < 0 || icon >= static_cast<int>(charIcons.size())) {
        Log::Warning("MissionManager: no caller picture {} for \"{}\" (the list has {})", icon,
                     mission->GetName(), charIcons.size());
        return;
    }
    imgIcon->sprite = charIcons[static_cast<size_t>(icon)];
}

void MissionManager::AcceptCall() {
    if (phonePopUp) phonePopUp->SetActive(false);
    ShowMissionWindow();
}

void MissionManager::ShowMissionWindow() {
    if (!_offeredMission) {
        Log::Warning("MissionManager: no offered mission to show");
        return;
    }
    if (txtTitle) txtTitle->text = _offeredMission->title;
    if (txtDescription) txtDescription->text = _offeredMission->description;
    if (GameManager::Ins) {
        // Spawning is turned off before the despawn, so that the removed enemies are not replaced.
        GameManager::Ins->EnemySpawning(false);
        GameManager::Ins->DespawnEnemies();
    }
    if (missionOfferWin) missionOfferWin->SetActive(true);
}

void MissionManager::CloseMissionOfferWindow() {
    if (phonePopUp) phonePopUp->SetActive(false);
    // A running mission must keep its reference, because EnemyKilled counts through it; an offer
    // that was not accepted is dropped.
    if (_offeredMission && !_offeredMission->isActive) _offeredMission = nullptr;
    // _currentMission is unchanged, so a declined mission is offered again after a new wait.
    InvokeMissions();
}

void MissionManager::AcceptMission() {
    // Guards against a second press: one mission at a time, and only the one offered.
    if (HasActiveMission()) {
        Log::Warning("MissionManager: a mission is already running");
        return;
    }
    MissionData* entry = EntryAt(_currentMission);
    if (!_offeredMission || !entry || !entry->mission) {
        Log::Warning("MissionManager: no offered mission to accept");
        return;
    }
    // Set before any event is raised: HasActiveMission and the lookup in CutSceneEnded depend on
    // it.
    activeMission_ = _currentMission;
    // A hide timer left from the previous mission could otherwise take the counter away during
    // this one.
    StopRoutine(hideGoalRoutine_);
    if (entry->missionObject) _activeLevelObj = entry->missionObject->Instantiate();
    if (missionOfferWin) missionOfferWin->SetActive(false);
    const MissionGoal& goal = entry->mission->missionGoal;
    if (txtCurrentHud) txtCurrentHud->text = TwoDigits(goal.currentAmount);
    if (txtRequiredHud) txtRequiredHud->text = TwoDigits(goal.requiredAmount);
    // From here on EnemyKilled counts towards this mission rather than the street enemies.
    _offeredMission->isActive = true;
    // onMissionStart is raised once on either path: at once here, or by CutSceneEnded when the
    // cutscene is over.
    if (entry->hasCutScene)
        StartCutScene(entry->cutSceneTimeOut);
    else
        entry->onMissionStart.Invoke();
}

void MissionManager::StartCutScene(float timeout) {
    StartRoutine(CutSceneRoutine(timeout));
}

// Raises the start event, hands the view from the main camera to the cutscene camera, waits, and
// lets CutSceneEnded undo the switch.
Routine MissionManager::CutSceneRoutine(float timeout) {
    if (eventCutSceneStart) eventCutSceneStart->Invoke();
    if (_mainCam) _mainCam->SetActive(false);
    if (cutSceneCam) cutSceneCam->SetActive(true);
    // Assigned even without a level object, so a camera from an earlier mission is not reused.
    cutSceneVirtualCam =
        _activeLevelObj ? _activeLevelObj->GetComponentInChildren<cameras::VirtualCamera>(true) : nullptr;
    if (cutSceneVirtualCam) cutSceneVirtualCam->GetGameObject().SetActive(true);
    co_await Wait(timeout);
    CutSceneEnded();
}

void MissionManager::CutSceneEnded() {
    if (eventCutSceneEnd) eventCutSceneEnd->Invoke();
    if (_mainCam) _mainCam->SetActive(true);
    if (cutSceneCam) cutSceneCam->SetActive(false);
    if (cutSceneVirtualCam) cutSceneVirtualCam->GetGameObject().SetActive(false);
    // The mission may have been closed during the wait; then the cameras are still restored but no
    // start event is raised.
    if (MissionData* entry = ActiveEntry()) entry->onMissionStart.Invoke();
}

// Counts a kill for the running mission, or else takes one off the street enemy count. With 2 of 3
// done, the next kill shows "03" and calls TaskComplete.
void MissionManager::EnemyKilled() {
    if (_offeredMission && _offeredMission->isActive) {
        MissionGoal& goal = _offeredMission->missionGoal;
        goal.EnemyKilled();
        const std::string text = TwoDigits(goal.currentAmount);
        if (txtCurrentHud) txtCurrentHud->text = text;
        Log::Info("{}", text);
        if (goal.IsReached()) TaskComplete();
        return;
    }
    // No mission running: the kill was a street enemy's. The count never drops below zero, so
    // pickups or extra kills cannot make room for more enemies than the cap.
    if (auto* traffic = vehicle::TrafficManager::Instance())
        traffic->currentEnemies = std::max(0, traffic->currentEnemies - 1);
}

void MissionManager::TaskComplete() {
    // Stops the counting, so further kills go to the street count. activeMission_ stays set until
    // MissionComplete, which keeps new offers away while the win is shown.
    if (_offeredMission) _offeredMission->isActive = false;
    if (goalShownFor > 0)
        hideGoalRoutine_ = StartRoutine(HideGoalRoutine());
    else if (hudWin)
        hudWin->SetActive(false);
    if (GameManager::Ins)
        GameManager::Ins->LevelUp(2);
    else
        Log::Error("MissionManager: no GameManager to win the level");
}

Routine MissionManager::HideGoalRoutine() {
    // The player sees the count reach its goal before the counter goes.
    co_await Wait(goalShownFor);
    // The handle is cleared once the wait has ended, leaving nothing for AcceptMission to stop.
    hideGoalRoutine_ = {};
    if (hudWin) hudWin->SetActive(false);
}

void MissionManager::MissionComplete() {
    // The success screen's continue also follows wins that were no mission's.
    if (!HasActiveMission()) {
        Log::Info("MissionManager: no mission to close");
        return;
    }
    // Raised while the level object and the active index still exist, so listeners can use both.
    ActiveEntry()->onMissionEnd.Invoke();
    // Looked up again, since a listener of the end event may have changed the active mission or
    // the list.
    if (MissionData* entry = ActiveEntry(); entry && entry->mission) entry->mission->Complete();
    if (_activeLevelObj) sky::Destroy(_activeLevelObj.Get());
    _activeLevelObj = nullptr;
    // Must be cleared before InvokeMissions below, or OfferRoutine would see an active mission and
    // offer nothing.
    activeMission_ = -1;
    _offeredMission = nullptr;
    // With five missions, finishing index 0 to 3 advances the stored index, and finishing index 4
    // turns on random missions. Once that flag is set, UpdateMissionStats no longer reads the
    // stored index.
    if (_currentMission < static_cast<int>(missionData.size()) - 1)
        GlobalValue::SetCurrentMission(GlobalValue::GetCurrentMission() + 1);
    else
        Runtime::Get().GetStore().SetInt(kRandomMission, 1);
    // Runs after the store is written, because it reads the index and the flag back to choose the
    // next mission.
    UpdateMissionStats();
    InvokeMissions();
}

SKY_RECORD(MissionData) {
    type.Field("mission", &MissionData::mission)
        .Field("missionObject", &MissionData::missionObject)
        .Field("hasCutScene", &MissionData::hasCutScene)
        .Field("cutSceneTimeOut", &MissionData::cutSceneTimeOut)
        .Field("hasStartEvent", &MissionData::hasStartEvent)
        .Field("hasEndEvent", &MissionData::hasEndEvent)
        .Field("onMissionStart", &MissionData::onMissionStart)
        .Field("onMissionEnd", &MissionData::onMissionEnd);
}

// _activeMission is read-only because it is worked out from activeMission_ on each read, with no
// field of its own to write to.
SKY_REGISTER(MissionManager, sky::Component) {
    type.Static("Ins", &MissionManager::Ins)
        .Field("missionData", &MissionManager::missionData)
        .Field("minMaxTimeMissionOffer", &MissionManager::minMaxTimeMissionOffer)
        .Field("missionOfferWin", &MissionManager::missionOfferWin)
        .Field("hudWin", &MissionManager::hudWin)
        .Field("phonePopUp", &MissionManager::phonePopUp)
        .Field("txtTitle", &MissionManager::txtTitle)
        .Field("txtDescription", &MissionManager::txtDescription)
        .Field("txtPhoneTitle", &MissionManager::txtPhoneTitle)
        .Field("txtCurrentHud", &MissionManager::txtCurrentHud)
        .Field("txtRequiredHud", &MissionManager::txtRequiredHud)
        .Field("goalShownFor", &MissionManager::goalShownFor)
        .Field("eventCutSceneStart", &MissionManager::eventCutSceneStart)
        .Field("eventCutSceneEnd", &MissionManager::eventCutSceneEnd)
        .Field("charIcons", &MissionManager::charIcons)
        .Field("imgIcon", &MissionManager::imgIcon)
        .Field("cutSceneCam", &MissionManager::cutSceneCam)
        .Field("_mainCam", &MissionManager::_mainCam)
        .ReadOnly("_activeMission", &MissionManager::GetActiveMission)
        .Field("_offeredMission", &MissionManager::_offeredMission)
        .Field("_currentMission", &MissionManager::_currentMission)
        .Field("_activeLevelObj", &MissionManager::_activeLevelObj)
        .Field("cutSceneVirtualCam", &MissionManager::cutSceneVirtualCam)
        .Op("AcceptCall", &MissionManager::AcceptCall)
        .Op("AcceptMission", &MissionManager::AcceptMission)
        .Op("CloseMissionOfferWindow", &MissionManager::CloseMissionOfferWindow)
        .Op("EnemyKilled", &MissionManager::EnemyKilled)
        .Op("TaskComplete", &MissionManager::TaskComplete)
        .Op("MissionComplete", &MissionManager::MissionComplete)
        .Op("ShowPhoneCalling", &MissionManager::ShowPhoneCalling)
        .Op("ShowMissionWindow", &MissionManager::ShowMissionWindow)
        .Op("StartCutScene", &MissionManager::StartCutScene)
        .Op("CutSceneEnded", &MissionManager::CutSceneEnded)
        .Op("UpdateMissionStats", &MissionManager::UpdateMissionStats)
        .Op("InvokeMissions", &MissionManager::InvokeMissions);
}

}  // namespace sky::game
