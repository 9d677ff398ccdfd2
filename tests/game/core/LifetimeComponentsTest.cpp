/*
 * Checks small components that act on their own object over time or on a change of state: removing
 * it, hiding it, raising an event when it is disabled, moving it, or scrolling its texture. Most
 * tests follow one pattern: set the object up, step simulated time to just before and just after
 * the expected moment, and look at the result. Where a setting must be in place before the
 * component starts, the object is held inactive while it is filled in.
 */
#include <gtest/gtest.h>

#include "engine/core/Register.h"
#include "game/core/Destroy.h"
#include "game/core/DisableSceneObject.h"
#include "game/core/OnDisableEvent.h"
#include "game/core/TimedObjectDestroyer.h"
#include "game/core/TransformSceneObject.h"
#include "game/core/vTranslateObject.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

class LifetimeComponentsTest : public ::testing::Test {
protected:
    test::TestWorld world;
};

TEST_F(LifetimeComponentsTest, DestroyersRemoveTheirObjectAfterTheirTime) {
    GameObject& a = world.Make("A");
    // Inactive until lifeTime is set, so the countdown runs with 1 s and not with the default.
    a.SetActive(false);
    a.AddComponent<TimedObjectDestroyer>().lifeTime = 1;
    a.SetActive(true);
    GameObject& b = world.Make("B");
    b.AddComponent<Destroy>();  // default 2 s, counted from creation
    // A Ref turns empty when its object is destroyed, whereas a and b must not be used after that.
    Ref<GameObject> ra(a), rb(b);
    world.Step(0.9);
    EXPECT_TRUE(ra);
    // 1.1 s have passed: A is gone after its 1 s, B has until 2 s and is found gone at 2.1 s.
    world.Step(0.2);
    EXPECT_FALSE(ra);
    EXPECT_TRUE(rb);
    world.Step(1.0);
    EXPECT_FALSE(rb);
}

TEST_F(LifetimeComponentsTest, DisableSceneObjectHidesAgainAfterEachShowing) {
    GameObject& go = world.Make("Popup");
    go.SetActive(false);
    go.AddComponent<DisableSceneObject>().wait = 1;
    go.SetActive(true);
    world.Step(1.1);
    EXPECT_FALSE(go.IsActiveSelf());
    go.SetActive(true);
    // The second showing gets a full wait of its own: still visible after 0.5 s, hidden after 1.1
    // s.
    world.Step(0.5);
    EXPECT_TRUE(go.IsActiveSelf());
    world.Step(0.6);
    EXPECT_FALSE(go.IsActiveSelf());
}

TEST_F(LifetimeComponentsTest, OnDisableEventFiresOnEveryDeactivationAndResetsABoundTransform) {
    GameObject& go = world.Make("Fx");
    GameObject& part = world.Make("Part", &go.GetTransform());
    part.GetTransform().SetLocalPosition({1, 2, 3});
    auto& relay = go.AddComponent<OnDisableEvent>();
    EventBinding reset;
    reset.target = Ref<Object>(&relay);
    // The operation is looked up by its name and gets the part as its constant, so the reset acts
    // on the part and not on the relay's own object.
    reset.operation = TypeRegistry::Get().Of<OnDisableEvent>()->FindOperation("ResetTransform");
    reset.constant = Arg(Ref<Object>(&part));  // an object path in a scene
    relay.EventOnDisable.bindings.push_back(reset);
    int fired = 0;
    relay.EventOnDisable.AddListener([&] { ++fired; });
    // Off, on, off: two deactivations, so the listener counts 2, and the activation between them
    // adds nothing.
    go.SetActive(false);
    go.SetActive(true);
    go.SetActive(false);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(part.GetTransform().GetLocalPosition(), glm::vec3(0));
}

TEST_F(LifetimeComponentsTest, TranslateAndTransformMoveTheirObject) {
    GameObject& mover = world.Make("M");
    // Turned 90 degrees about Y, the object's forward is world +X, so 2 units a second for one
    // second gives x = 2. Movement along world axes would leave x at 0.
    mover.GetTransform().SetEulerAngles({0, 90, 0});
    mover.AddComponent<vTranslateObject>().speed = 2;
    world.Step(1.0);
    EXPECT_NEAR(mover.GetTransform().GetPosition().x, 2, 1e-3);

    GameObject& mark = world.Make("Mark");
    mark.GetTransform().SetPosition({5, 6, 7});
    auto& t = world.Make("T").AddComponent<TransformSceneObject>();
    t.pos = &mark;
    t.ChangePosition();
    EXPECT_EQ(t.GetTransform().GetPosition(), glm::vec3(5, 6, 7));
}

}  // namespace
}  // namespace sky::game

#include "engine/render/Material.h"
#include "game/core/WaterMovement.h"

namespace sky::game {
namespace {

TEST(WaterMovementTest, ScrollsOnlyTheChosenAxisAndWrapsEveryTwoSeconds) {
    test::TestWorld world;
    Material water;
    GameObject& go = world.Make("Water");
    go.SetActive(false);
    go.AddComponent<MeshRenderer>().SetSharedMaterial(&water);
    go.AddComponent<WaterMovement>().u = true;
    go.SetActive(true);
    world.Step(1.0);
    // GetMaterial gives the renderer's own copy, which is what scrolls; the shared one is checked
    // at the end.
    const Material* m = go.GetComponent<MeshRenderer>()->GetMaterial();
    EXPECT_NEAR(m->GetTextureOffset("_MainTex").x, 0.5f, 0.01f);
    EXPECT_EQ(m->GetTextureOffset("_MainTex").y, 0.f);
    // 2.5 s in all at half a texture a second makes 1.25, which wraps to 0.25.
    world.Step(1.5);
    EXPECT_NEAR(m->GetTextureOffset("_MainTex").x, 0.25f, 0.01f);
    EXPECT_EQ(water.GetTextureOffset("_MainTex"), glm::vec2(0));  // the shared material is untouched
}

}  // namespace
}  // namespace sky::game
