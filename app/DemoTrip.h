#pragma once
#include <glm/vec3.hpp>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace sky {

class DemoPilot;
class GameObject;

/// The demo's way to a mission site, played with a player's inputs: on the way out the hero
/// yanks a car standing about with the grapple (aims the view at it and presses F once the grapple
/// button shows for it; a car a building hides is given up for the next) and watches it blow up;
/// then walks to the door of the nearest free car that stands well away from the site (round the
/// car, not through it), holds F to get in, drives it to the site and holds F again to get out
/// there (with no car yanked on the way out, it tries once more from there). A step that cannot be
/// done (no car about, a blocked aim, a door not reached) is skipped after a while, so the trip
/// always ends, at worst on foot.
class DemoTrip {
public:
    using Say = std::function<void(const std::string&)>;

    /// Plans the trip from where the hero stands toward `site`.
    DemoTrip(DemoPilot& pilot, Say say, const glm::vec3& site);
    /// One frame of the trip; true once the hero is on foot near the site or the trip gave up.
    bool Update();

private:
    enum class Step { Choose, Aim, Yanked, ToCar, GettingIn, Drive, GettingOut, StepAway, Done };

    /// Legs of the walk to a car's door: round the car's far side, round its nearer end, then the
    /// door itself.
    enum class DoorLeg { Start, FarCorner, NearCorner, Door };

    void Go(Step step);
    /// The point to walk to now on the way to `car_`'s door from `hero`, going round the car
    /// rather than through it.
    glm::vec3 DoorWay(const glm::vec3& hero);
    [[nodiscard]] float SinceStep() const;

    DemoPilot& pilot_;
    Say say_;
    glm::vec3 site_;
    Step step_ = Step::Choose;
    DoorLeg doorLeg_ = DoorLeg::Start;
    double stepStart_ = 0;
    Ref<GameObject> yanked_;
    Ref<GameObject> car_;
    std::vector<Ref<GameObject>> triedCars_;
    std::vector<Ref<GameObject>> triedYanks_;
    float hiddenFor_ = 0;
    bool saidDriving_ = false;
    bool hasYanked_ = false;
    bool yankAgain_ = false;
    glm::vec3 driveFrom_{0};
    double driveStart_ = 0;
};

}  // namespace sky
