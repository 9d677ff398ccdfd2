/*
 * Checks how health is lost, regained and announced. Blows go through TakeDamage, which also
 * remembers the attacker and the place struck from, while ChangeHealth alters the value directly;
 * both clamp it and raise the damage, death and change events. Those events are observed in two
 * ways: HealthLog subscribes in code, and HealthSpy is a component that scene data binds to by
 * name. The remaining tests cover timed recovery and the errors for bad settings.
 */
#include "kits/character/HealthController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CharacterTestKit.h"
#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::character {

/// Stands for the game's listeners of health events: a kill counter and a loot dropper.
class HealthSpy : public Component {
public:
    int kills = 0;
    int hurts = 0;
    Ref<GameObject> lastDead;
    void EnemyKilled() { ++kills; }
    void HurtEnemy() { ++hurts; }
    void SpawnLoot(GameObject* deadObject) { lastDead = deadObject; }
};

// Scene data calls these operations by the names given here, as in HealthSpy.HurtEnemy, so
// renaming one means changing the JSON in the scene binding test as well. An operation may ignore
// what the event carries: EnemyKilled takes nothing, while SpawnLoot receives the dead object from
// the same event.
SKY_REGISTER(HealthSpy, sky::Component) {
    type.Op("EnemyKilled", &HealthSpy::EnemyKilled)
        .Op("HurtEnemy", &HealthSpy::HurtEnemy)
        .Op("SpawnLoot", &HealthSpy::SpawnLoot);
}

namespace {

/// Records every health event with the object or value it carried.
struct HealthLog {
    std::vector<GameObject*> damaged;
    std::vector<GameObject*> dead;
    std::vector<int> changes;

    // The listeners capture this, so a log must stay where it was built and health must raise no
    // event that a destroyed log would still receive.
    explicit HealthLog(HealthController& health) {
        health.onReceiveDamage.AddListener([this](GameObject* go) { damaged.push_back(go); });
        health.onDead.AddListener([this](GameObject* go) { dead.push_back(go); });
        health.onChangeHealth.AddListener([this](int value) { changes.push_back(value); });
    }
};

TEST(HealthControllerTest, DeathFiresOnceAndTheDeadIgnoreDamageAndHealingUntilReset) {
    test::TestWorld world;
    GameObject& enemy = world.Make("Enemy");
    auto& health = enemy.AddComponent<HealthController>();
    HealthLog log(health);
    GameObject& attacker = world.Make("Hero");

    // From the full 100 the first blow leaves 40; the second would give -20, which is clamped to 0
    // and causes the single death.
    health.TakeDamage(60, &attacker);
    EXPECT_FALSE(health.IsDead());
    health.TakeDamage(60, &attacker);
    EXPECT_TRUE(health.IsDead());
    EXPECT_EQ(health.GetCurrentHealth(), 0);
    EXPECT_EQ(health.GetLastAttacker(), &attacker);
    ASSERT_EQ(log.dead.size(), 1u);
    EXPECT_EQ(log.dead[0], &enemy);

    // None of these three calls gets through: the damage count stays at two, and healing by 50
    // does not bring the dead back.
    health.TakeDamage(10, &attacker);
    health.ChangeHealth(-5);
    health.ChangeHealth(50);
    EXPECT_EQ(log.dead.size(), 1u);
    EXPECT_EQ(log.damaged.size(), 2u);
    EXPECT_EQ(health.GetCurrentHealth(), 0);
    EXPECT_TRUE(health.IsDead());

    // Reviving (the keep-playing reward) makes a second death possible.
    health.ResetHealth();
    EXPECT_FALSE(health.IsDead());
    EXPECT_EQ(health.GetCurrentHealth(), 100);
    // A direct loss can kill just as a blow does, and it raises the same death event.
    health.ChangeHealth(-100);
    EXPECT_EQ(log.dead.size(), 2u);
}

TEST(HealthControllerTest, ChangesClampToTheRangeAndEventsCarryTheObjectAndValue) {
    test::TestWorld world;
    GameObject& car = world.Make("Car");
    auto& health = car.AddComponent<HealthController>();
    health.maxHealth = 50;
    // Changing maxHealth alone is not relied on to move the current value; the reset brings it to
    // the new maximum of 50.
    health.ResetHealth();
    HealthLog log(health);

    struct Step {
        int amount;
        int expected;
    };
    // Starting from 50: +10 is clamped to 50, -20 gives 30, +100 is clamped to 50, -7 gives 43 and
    // -500 is clamped to 0.
    for (const Step& step : {Step{10, 50}, Step{-20, 30}, Step{100, 50}, Step{-7, 43}, Step{-500, 0}}) {
        health.ChangeHealth(step.amount);
        EXPECT_EQ(health.GetCurrentHealth(), step.expected) << "after " << step.amount;
    }
    // Healing at full health changes nothing and says nothing.
    EXPECT_EQ(log.changes, (std::vector<int>{30, 50, 43, 0}));
    // The three losses (-20, -7 and -500) count as damage even without an attacker, and the fatal
    // one raises both the damage and the death event.
    EXPECT_EQ(log.damaged, (std::vector<GameObject*>{&car, &car, &car}));
    EXPECT_EQ(log.dead, (std::vector<GameObject*>{&car}));
    // Negative damage is no healing.
    health.ResetHealth();
    health.TakeDamage(-30, nullptr);
    EXPECT_EQ(health.GetCurrentHealth(), 50);
}

TEST(HealthControllerTest, ABlowRemembersWhereItCameFromUntilHealthIsChangedDirectly) {
    test::TestWorld world;
    auto& health = world.Make("Enemy").AddComponent<HealthController>();
    GameObject& attacker = world.Make("Hero");
    attacker.GetTransform().SetPosition({3, 0, 4});
    glm::vec3 from(0);
    EXPECT_FALSE(health.GetLastDamageSource(from)) << "nothing has struck yet";

    health.TakeDamage(5, &attacker);
    ASSERT_TRUE(health.GetLastDamageSource(from));
    EXPECT_EQ(from, glm::vec3(3, 0, 4)) << "an attacker's blow comes from where he stands";
    // An explicit point takes precedence over the attacker's own position, though the attacker is
    // still remembered.
    health.TakeDamage(5, &attacker, {1, 2, 1});
    ASSERT_TRUE(health.GetLastDamageSource(from));
    EXPECT_EQ(from, glm::vec3(1, 2, 1)) << "a shot from where it struck";
    EXPECT_EQ(health.GetLastAttacker(), &attacker);

    // Healing leaves the source alone; a blow from nowhere and a direct change forget it.
    health.ChangeHealth(3);
    EXPECT_TRUE(health.GetLastDamageSource(from));
    health.TakeDamage(5);
    EXPECT_FALSE(health.GetLastDamageSource(from));
    // The point is given so that the direct loss on the next line has a source to forget.
    health.TakeDamage(5, nullptr, {0, 0, 0});
    health.ChangeHealth(-5);
    EXPECT_FALSE(health.GetLastDamageSource(from));
    // Four blows of 5, healing of 3 and a direct loss of 5 leave 78; no step touches either limit,
    // so the plain sum holds.
    EXPECT_EQ(health.GetCurrentHealth(), 100 - 5 * 4 + 3 - 5);
}

TEST(HealthControllerTest, SceneBindingsOfTheHealthEventsReachTheirOperations) {
    sky::test::ContentFolder content;
    content.AddScene("Street", R"({"objects": [
        {"name": "Mission", "components": [{"type": "HealthSpy"}]},
        {"name": "Enemy", "tag": "Enemy", "components": [
            {"type": "HealthController", "maxHealth": 30,
             "onReceiveDamage": [{"target": "Mission", "call": "HealthSpy.HurtEnemy"}],
             "onDead": [{"target": "Mission", "call": "HealthSpy.EnemyKilled"},
                        {"target": "Mission", "call": "HealthSpy.SpawnLoot"}]}]}]})");
    test::TestWorld world(content.Path());
    ASSERT_TRUE(world.LoadScene("Street"));
    world.Frames(1);
    GameObject* enemy = GameObject::Find("Enemy");
    GameObject* mission = GameObject::Find("Mission");
    ASSERT_TRUE(enemy && mission);
    auto* health = enemy->GetComponent<HealthController>();
    auto* spy = mission->GetComponent<HealthSpy>();
    EXPECT_EQ(health->GetCurrentHealth(), 30);

    // With 30 health the blows leave 10, then 0; the third strikes a dead enemy and is ignored,
    // hence two hurts and one kill.
    health->TakeDamage(20);
    health->TakeDamage(20);
    health->TakeDamage(20);
    EXPECT_EQ(spy->hurts, 2);
    EXPECT_EQ(spy->kills, 1);
    EXPECT_EQ(spy->lastDead.Get(), enemy);
}

TEST(HealthControllerTest, HealthComesBackInWholePointsOnlyAfterTheDelaySinceTheLatestDamage) {
    test::TestWorld world;
    GameObject& hero = world.Make("Hero");
    // The object stays inactive while the recovery settings are filled in, so the component first
    // becomes active with them in place.
    hero.SetActive(false);
    auto& health = hero.AddComponent<HealthController>();
    health.healthRecovery = 5;
    health.healthRecoveryDelay = 2;
    hero.SetActive(true);
    HealthLog log(health);

    health.TakeDamage(40, nullptr);
    world.Step(1.5);
    health.TakeDamage(10, nullptr);  // restarts the delay
    // This is 3.4 s after the first hit but 1.9 s after the second. Health still at 50 therefore
    // shows that the 2 s delay runs from the latest damage.
    world.Step(1.9);
    EXPECT_EQ(health.GetCurrentHealth(), 50);
    world.Step(1.1);  // about 1 s of recovery at 5 per second
    EXPECT_NEAR(health.GetCurrentHealth(), 55, 1);
    // The missing 45 points or so need about 9 s at 5 per second, so 20 s is ample and also shows
    // that recovery stops at the maximum.
    world.Step(20);
    EXPECT_EQ(health.GetCurrentHealth(), 100);
    // After the two hits (60, 50) health only ever rose one point at a time.
    ASSERT_GE(log.changes.size(), 52u);
    // Entries 0 and 1 are the two hits, so the first comparison is 51 against 50. Fifty single
    // points after two hits make the 52 entries required above.
    for (size_t i = 2; i < log.changes.size(); ++i)
        EXPECT_EQ(log.changes[i], log.changes[i - 1] + 1);

    // The dead stay dead.
    health.TakeDamage(100, nullptr);
    // Ten seconds is far beyond the delay, so recovery would show here if death did not stop it.
    world.Step(10);
    EXPECT_TRUE(health.IsDead());
    EXPECT_EQ(health.GetCurrentHealth(), 0);
}

TEST(HealthControllerTest, SettingsAFileGetsWrongAreRejectedWithTheirPlace) {
    test::TestWorld world;
    // The limits differ by field: maxHealth must be above 0, while the two recovery settings may
    // be 0 but not negative. An error names the file and the path of the offending field.
    const struct {
        const char* fields;
        const char* error;
    } cases[] = {
        {R"("maxHealth": 1, "healthRecovery": 0, "healthRecoveryDelay": 0)", ""},
        {R"("maxHealth": 0)", "Test.json: at /components/0/maxHealth: 0 must be above 0"},
        {R"("healthRecovery": -3)", "Test.json: at /components/0/healthRecovery: -3 cannot be negative"},
        {R"("healthRecoveryDelay": -1)", "Test.json: at /components/0/healthRecoveryDelay: -1 cannot be negative"},
    };
    for (const auto& c : cases) EXPECT_EQ(test::ConfigError("HealthController", c.fields), c.error);
}

}  // namespace
}  // namespace sky::character
