/*
 * Records component callbacks as text and compares the sequence with the one expected, so both the
 * order and the absence of a callback are checked. Probe components write to one shared list
 * through a global pointer, which the fixture points at its own vector for the length of a test.
 * Tests change the objects, run frames through the test world and read the list. Searching and the
 * persistent scene are checked by asking the objects directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

// Borrowed, not owned. TearDown sets it back to null, so probes that die with the world afterwards
// write nothing into a list that is going away.
std::vector<std::string>* gCalls = nullptr;

/// Records every callback it receives, prefixed with its label.
class Probe : public Component {
public:
    explicit Probe(std::string l = "p") : label(std::move(l)) {}
    std::string label;
    int updates = 0;
    void Note(const char* what) {
        if (gCalls) gCalls->push_back(label + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

/// Creates another probe object during its first Update.
class Spawner : public Component {
public:
    GameObject* spawned = nullptr;
    void Update() override {
        // Guards against a new child on each frame.
        if (spawned) return;
        GameObject& go = GameObject::Create("Child");
        go.AddComponent<Probe>("c");
        spawned = &go;
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls = &calls; }
    void TearDown() override { gCalls = nullptr; }
    std::vector<std::string> calls;
    test::TestWorld world;
};

TEST_F(LifecycleTest, OrderOfCallbacksForAnActiveObject) {
    GameObject& go = world.Make("A");
    go.AddComponent<Probe>();
    // Both arrive inside AddComponent; Start waits for the first frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
    world.Frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:Update", "p:LateUpdate",
                                               "p:Update", "p:LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringAFrameStartsBeforeItsFirstUpdateNextFrame) {
    auto& spawner = world.Make("S").AddComponent<Spawner>();
    world.Frames(1);
    ASSERT_NE(spawner.spawned, nullptr);
    // The child was made while updates were running, so its Start and Update are left to the next
    // frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    world.Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:Awake", "c:OnEnable", "c:Start", "c:Update", "c:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivatedAndStartsOnce) {
    GameObject& go = world.Make("A");
    go.SetActive(false);
    auto& p = go.AddComponent<Probe>();
    world.Frames(3);
    EXPECT_TRUE(calls.empty());
    go.SetActive(true);
    world.Frames(1);
    go.SetActive(false);
    go.SetActive(true);
    world.Frames(1);
    // The object was activated twice and deactivated once after the probe was added: the OnEnable
    // and OnDisable counts follow that, while Awake and Start stay at one.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "p:Awake"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "p:Start"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "p:OnEnable"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "p:OnDisable"), 1);
    // One update for each of the two frames run while active.
    EXPECT_EQ(p.updates, 2);
}

TEST_F(LifecycleTest, ChildFollowsParentActivity) {
    GameObject& parent = world.Make("P");
    GameObject& child = world.Make("C", &parent.GetTransform());
    child.AddComponent<Probe>("c");
    parent.SetActive(false);
    EXPECT_TRUE(child.IsActiveSelf());
    EXPECT_FALSE(child.IsActiveInHierarchy());
    world.Frames(1);
    // Deactivation came before the first frame, so Start never ran.
    EXPECT_EQ(calls, (std::vector<std::string>{"c:Awake", "c:OnEnable", "c:OnDisable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateButKeepsStarting) {
    GameObject& go = world.Make("A");
    auto& p = go.AddComponent<Probe>();
    p.SetEnabled(false);
    world.Frames(2);
    EXPECT_EQ(p.updates, 0);
    p.SetEnabled(true);
    world.Frames(1);
    EXPECT_EQ(p.updates, 1);
    // Counted at the end, so it holds over the disabled frames and the enabled one together.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "p:Start"), 1);
}

TEST_F(LifecycleTest, DestructionIsDeferredAndHandlesReadEmpty) {
    GameObject& go = world.Make("A");
    GameObject& child = world.Make("B", &go.GetTransform());
    auto& p = child.AddComponent<Probe>();
    Ref<GameObject> ref(go);
    Ref<Probe> probe(p);
    world.Frames(1);
    // Drops the startup callbacks, leaving just those of the last frame.
    calls.clear();
    Destroy(&go);
    EXPECT_TRUE(ref);  // still alive until the end of the frame
    world.Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    // Destroying the parent takes the child and its probe along, after one more complete frame.
    // The references go, child and p are dead from here on; only the Refs may be asked.
    EXPECT_EQ(calls, (std::vector<std::string>{"p:Update", "p:LateUpdate", "p:OnDisable", "p:OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyAfterDelayUsesScaledTime) {
    Ref<GameObject> ref(world.Make("A"));
    Destroy(ref.Get(), 1.f);
    world.Step(0.9);
    EXPECT_TRUE(ref);
    world.Step(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    GameObject& go = world.Make("A");
    auto& p = go.AddComponent<Probe>();
    Ref<Probe> probe(p);
    Destroy(&p);
    world.Frames(1);
    EXPECT_FALSE(probe);
    EXPECT_EQ(go.GetComponent<Probe>(), nullptr);
    EXPECT_NE(GameObject::Find("A"), nullptr);
}

TEST_F(LifecycleTest, FindsByNameTagTypeAndPath) {
    GameObject& a = world.Make("A");
    GameObject& b = world.Make("B", &a.GetTransform());
    b.SetTag("Enemy");
    GameObject& c = world.Make("C");
    c.SetTag("Enemy");
    c.AddComponent<Probe>();
    GameObject& hidden = world.Make("Hidden", &b.GetTransform());
    hidden.AddComponent<Spawner>();
    hidden.SetActive(false);

    EXPECT_EQ(GameObject::Find("B"), &b);
    EXPECT_EQ(GameObject::Find("A/B"), &b);
    // Find passes over inactive objects; the calls given true below include them.
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 2u);
    EXPECT_EQ(GameObject::FindObjectOfType<Spawner>(), nullptr);
    EXPECT_NE(GameObject::FindObjectOfType<Spawner>(true), nullptr);
    EXPECT_EQ(a.GetComponentInChildren<Spawner>(), nullptr);
    EXPECT_NE(a.GetComponentInChildren<Spawner>(true), nullptr);
    // The search starts at the object itself, so it gets its own transform and not that of B.
    EXPECT_EQ(hidden.GetComponentInParent<Transform>(), &hidden.GetTransform());
    EXPECT_EQ(&hidden.GetTransform().GetRoot(), &a.GetTransform());
}

TEST_F(LifecycleTest, SurvivorsOfSceneLoadsLiveInThePersistentScene) {
    GameObject& keep = world.Make("Keep");
    keep.DontDestroyOnLoad();
    // The move takes effect at once, with no frame in between.
    EXPECT_EQ(keep.GetScene(), &world.Rt().GetPersistentScene());
    EXPECT_EQ(GameObject::Find("Keep"), &keep);
}

}  // namespace
}  // namespace sky
