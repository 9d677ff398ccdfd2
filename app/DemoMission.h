#pragma once
#include <optional>
#include <string>

#include "app/DemoTrip.h"
#include "engine/events/Event.h"

namespace sky {

class DemoPilot;
class DemoTimeline;
class GameEvent;

/// The demo's play of the Game scene's first missions with a player's inputs: answers the phone,
/// accepts the offer, sits through the cutscene, then collects the packages or, for a kill
/// mission, yanks a car with the grapple, drives another to the gang and fights (claws first,
/// punches while they refill); fights off street enemies between calls. On each success screen
/// it continues; on the kill mission's, with `doubleCash`, it first watches the double-cash video.
/// Screen buttons are clicked by their object paths, as a player finds them.
class DemoMission {
public:
    enum class Result { Playing, Won, Failed };

    DemoMission(DemoPilot& pilot, DemoTimeline& timeline, bool doubleCash);
    ~DemoMission();
    DemoMission(const DemoMission&) = delete;
    DemoMission& operator=(const DemoMission&) = delete;

    /// One frame of play, after the runtime's frame: Won once a kill mission is won, paid out and
    /// continued from; Failed when the hero died (see Failure()).
    Result Update();
    /// Why the mission failed.
    [[nodiscard]] const std::string& Failure() const { return failure_; }

private:
    enum class Stage { WaitCall, WaitOffer, Cutscene, Fight, Video, Paid, Done };

    /// Walks to the nearest target within `range` and, for enemies, strikes it once in reach: the
    /// claws when their button is up, else a punch.
    void Fight(bool collect, float range);
    /// The success screen is up: pays out into the timeline, then continues (or watches the
    /// double-cash video first).
    void Won();
    void Continue();
    void HookCutscene();

    DemoPilot& pilot_;
    DemoTimeline& timeline_;
    bool doubleCash_;
    Stage stage_ = Stage::WaitCall;
    std::string lastCount_;
    std::string failure_;
    int cashBefore_ = 0;
    double stageStart_ = 0;
    bool killMission_ = false;
    bool inCutscene_ = false;
    bool saidAd_ = false;
    Ref<GameEvent> cutsceneStart_, cutsceneEnd_;
    ListenerList::Id startListener_ = 0, endListener_ = 0;
    std::optional<DemoTrip> trip_;
    double clawedAt_ = -1e9;
    std::string clawedAtWhom_;
    std::string punchedWhom_;
};

}  // namespace sky
