/*
 * Loads scenes, templates and data assets from JSON files in a temporary folder and checks the
 * objects that come out, the errors for bad input and the moment at which a scene changes. Holder
 * is the component being configured; its registration ties JSON names to members, and its counters
 * show when Awake ran and which event bindings fired. The fixture writes the content first, then
 * builds a TestWorld on it and reads the build order. Tests load by build index for an immediate
 * result, or through SceneManager's static calls and then run frames.
 */
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/Register.h"
#include "engine/core/Scene.h"
#include "engine/events/GameEvent.h"
#include "engine/events/GameEventListener.h"
#include "engine/foundation/Log.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

namespace sky {

// Element type of Holder::tiers. The defaults matter: an entry that gives only min 30 ends up with
// max 1.
struct Tier {
    int min = 0;
    int max = 1;
};

/// A component with one field of every kind a scene can configure.
class Holder : public Component {
public:
    // The defaults here differ from the values scene A sets, so a field that was not read is
    // noticed.
    int count = 3;
    float speed = 1.5f;
    std::string title = "none";
    glm::vec3 offset{0};
    Color tint;
    Ref<GameObject> target;
    Ref<Holder> peer;
    std::vector<int> numbers;
    std::vector<Tier> tiers;
    Ref<GameEvent> onReady;
    Event<int> changed;
    // Counts Awake calls, not constructions. It is static and outlives a test, so the fixture
    // resets it.
    static int created;
    // Stays at -1 until Awake runs; afterwards it holds the count Awake found, which tells whether
    // fields were filled in before waking.
    int sawCountInAwake = -1;
    int taken = 0;
    // Adds up instead of overwriting, so the total reveals both how often it was called and with
    // what.
    void Take(int v) { taken += v; }
    void Awake() override {
        sawCountInAwake = count;
        ++created;
    }
};
int Holder::created = 0;

SKY_RECORD(Tier) { type.Field("min", &Tier::min).Field("max", &Tier::max); }
// The strings are the keys scene files use, and the operation is reached from a binding as
// "Holder.Take". Renaming one here breaks the JSON below.
SKY_REGISTER(Holder, sky::Component) {
    type.Field("count", &Holder::count)
        .Field("speed", &Holder::speed)
        .Field("title", &Holder::title)
        .Field("offset", &Holder::offset)
        .Field("tint", &Holder::tint)
        .Field("target", &Holder::target)
        .Field("peer", &Holder::peer)
        .Field("numbers", &Holder::numbers)
        .Field("tiers", &Holder::tiers)
        .Field("onReady", &Holder::onReady)
        .Field("changed", &Holder::changed)
        .Static("created", &Holder::created)
        .Op("Take", &Holder::Take);
}

namespace {

class SceneLoadingTest : public ::testing::Test {
protected:
    SceneLoadingTest() {
        // The position in this list is the build index used by the tests: Main is 0, Other is 1
        // and Broken is 2.
        test::WriteFile(content_.Path() / "build.json", R"({"scenes": ["Main", "Other", "Broken"]})");
        test::WriteFile(content_.Path() / "assets/events/Ready.json", R"({"type": "GameEvent"})");
        test::WriteFile(content_.Path() / "templates/Crate.json", R"({
            "name": "Crate", "tag": "Loot",
            "components": [{"type": "Holder", "count": 9, "target": "Crate/Lid"}],
            "children": [{"name": "Lid", "position": [0, 1, 0]}]})");
        // A refers to B and B/C, which come later in the file, so references can be resolved only
        // once the objects exist. The binding to B gives no argument and passes on the event's
        // value, while the others carry a constant.
        test::WriteFile(content_.Path() / "scenes/Main.json", R"({"objects": [
            {"name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0], "components": [
                {"type": "Holder", "count": 7, "speed": 2, "title": "first", "offset": [1, 0, 0],
                 "tint": "#FF000080", "target": "B/C", "peer": "B", "numbers": [1, 2],
                 "tiers": [{"min": 30}, {"min": 50, "max": 70}], "onReady": "Ready",
                 "changed": [{"target": "B", "call": "Holder.Take"},
                             {"target": "B/C", "call": "GameObject.SetActive", "arg": false}]}]},
            {"name": "B", "components": [{"type": "Holder"}], "children": [{"name": "C", "layer": 8}]},
            {"name": "Hidden", "active": false, "components": [{"type": "Holder", "enabled": false}]},
            {"name": "Box", "template": "Crate", "position": [5, 0, 0], "set": {"Holder": {"count": 11}}},
            {"name": "Listener", "components": [{"type": "GameEventListener", "gameEvent": "Ready",
                 "response": [{"target": "B", "call": "Holder.Take", "arg": 100},
                              {"target": "*", "call": "Holder.Take", "arg": 1000}]}]}
        ]})");
        test::WriteFile(content_.Path() / "templates/Cracked.json", R"({"name": "Cracked", "components": [
            {"type": "Holder", "count": 1.5}]})");
        test::WriteFile(content_.Path() / "scenes/Other.json", R"({"objects": [{"name": "O"}]})");
        test::WriteFile(content_.Path() / "scenes/Broken.json", R"({"objects": [{"name": "X", "components": [
            {"type": "Holder", "count": "many"}]}]})");
        Holder::created = 0;
        // Created after the files above, because a file added later is not known to the asset
        // index.
        world_ = std::make_unique<test::TestWorld>(content_.Path());
        std::string error;
        EXPECT_TRUE(world_->Rt().GetSceneManager().ReadBuildOrder(error)) << error;
    }

    bool Load(int index, std::string& error) { return world_->Rt().GetSceneManager().LoadNow(index, error); }
    // The path must name an existing object with a Holder; a null result is dereferenced here.
    Holder& HolderOn(const char* path) { return *GameObject::Find(path)->GetComponent<Holder>(); }

    // Declared before the world, so it is destroyed after it and the folder outlasts its user.
    test::TempDir content_;
    std::unique_ptr<test::TestWorld> world_;
};

TEST_F(SceneLoadingTest, FieldsReferencesAndRecordsAreReadBeforeAwake) {
    std::string error;
    ASSERT_TRUE(Load(0, error)) << error;
    Holder& a = HolderOn("A");
    EXPECT_EQ(a.sawCountInAwake, 7);
    EXPECT_EQ(a.speed, 2.f);
    EXPECT_EQ(a.title, "first");
    EXPECT_EQ(a.offset, glm::vec3(1, 0, 0));
    // The last two hex digits of #FF000080 are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(a.tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(a.target.Get(), GameObject::Find("B/C"));
    EXPECT_EQ(a.peer.Get(), &HolderOn("B"));
    EXPECT_EQ(a.numbers, (std::vector<int>{1, 2}));
    ASSERT_EQ(a.tiers.size(), 2u);
    EXPECT_EQ(a.tiers[0].min, 30);
    EXPECT_EQ(a.tiers[0].max, 1);  // unset record fields keep their defaults
    EXPECT_EQ(a.tiers[1].max, 70);
    ASSERT_TRUE(a.onReady);
    EXPECT_EQ(a.onReady->GetName(), "Ready");
    EXPECT_EQ(GameObject::Find("B/C")->GetLayer(), 8);
    EXPECT_NEAR(GameObject::Find("A")->GetTransform().GetEulerAngles().y, 90, 1e-3);
    // Inactive objects are not woken; 4 active holders (A, B, Box) woke up.
    EXPECT_EQ(Holder::created, 3);
    EXPECT_EQ(world_->Rt().GetActiveScene().GetName(), "Main");
    EXPECT_EQ(world_->Rt().GetActiveScene().GetBuildIndex(), 0);
}

TEST_F(SceneLoadingTest, TemplatesResolveTheirOwnReferencesAndTakeOverrides) {
    std::string error;
    ASSERT_TRUE(Load(0, error)) << error;
    GameObject* box = GameObject::Find("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetTag(), "Loot");
    // The template says 9 and the scene's "set" block says 11; the scene wins, while the tag it
    // leaves alone still comes from the template.
    EXPECT_EQ(box->GetComponent<Holder>()->count, 11);
    // The template wrote "Crate/Lid", yet the reference leads to this copy's own lid although the
    // root is now called Box.
    EXPECT_EQ(box->GetComponent<Holder>()->target.Get(), GameObject::Find("Box/Lid"));

    auto* crate = world_->Rt().GetAssets().Load<Template>("Crate");
    ASSERT_NE(crate, nullptr);
    // The quaternion takes w first, so this is no rotation.
    GameObject* copy = crate->Instantiate(glm::vec3(0, 0, 10), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Holder>()->sawCountInAwake, 9);
    // The lid sits at (0, 1, 0) under a root placed at (0, 0, 10), which gives (0, 1, 10) in the
    // world.
    EXPECT_EQ(copy->GetComponent<Holder>()->target->GetTransform().GetPosition(), glm::vec3(0, 1, 10));
}

TEST_F(SceneLoadingTest, BindingsCallOperationsWithConstantOrEventArguments) {
    std::string error;
    ASSERT_TRUE(Load(0, error)) << error;
    Holder& a = HolderOn("A");
    // Reaches B with the event's own value 5, and C with the constant false that switches it off.
    a.changed.Invoke(5);
    EXPECT_EQ(HolderOn("B").taken, 5);
    EXPECT_FALSE(GameObject::Find("B")->GetTransform().GetChild(0).GetGameObject().IsActiveSelf());
    a.onReady->Invoke();
    // The listener adds its constant 100 to the 5 from before.
    EXPECT_EQ(HolderOn("B").taken, 105);
    EXPECT_EQ(a.taken, 1000);  // "*": the first active Holder when the event runs
    GameObject::Find("A")->SetActive(false);
    a.onReady->Invoke();
    // With A inactive, "*" now finds B, which gets 100 and 1000 on top of 105.
    EXPECT_EQ(HolderOn("B").taken, 1205);
}

TEST_F(SceneLoadingTest, ErrorsNameFileJsonPathAndReasonAndKeepTheScene) {
    std::string error;
    // A good scene has to be playing first, so that the failed load has something to leave
    // untouched.
    ASSERT_TRUE(Load(1, error)) << error;
    EXPECT_FALSE(Load(2, error));
    EXPECT_NE(error.find("Broken.json: at /objects/0/components/0/count: expected an integer"), std::string::npos)
        << error;
    EXPECT_EQ(world_->Rt().GetActiveScene().GetName(), "Other");
    EXPECT_NE(GameObject::Find("O"), nullptr);
    EXPECT_EQ(GameObject::Find("X"), nullptr);
}

// A scene text and a fragment of the error it must produce; the rest of the message is free to
// change.
struct BadCase {
    const char* scene;
    const char* expected;
};

TEST_F(SceneLoadingTest, UnknownNamesAreErrors) {
    const BadCase cases[] = {
        {R"({"objects": [{"components": [{"type": "Nope"}]}]})", "/objects/0/components/0/type: unknown component type \"Nope\""},
        {R"({"objects": [{"components": [{"type": "Holder", "cuont": 1}]}]})", "Holder has no field \"cuont\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "changed": [{"target": "A", "call": "Holder.Nope"}]}]}]})",
         "Holder has no operation \"Nope\""},
        {R"({"objects": [{"components": [{"type": "Holder", "target": "Missing/Path"}]}]})", "no object at path \"Missing/Path\""},
        {R"({"objects": [{"components": [{"type": "Holder", "onReady": "NoSuchEvent"}]}]})", "no data asset named \"NoSuchEvent\""},
        {R"({"objects": [{"naem": "A"}]})", "unknown object property \"naem\""},
        {R"({"objects": [{"name": [2, 0]}]})", "/objects/0/name: expected a text"},
        {R"({"objects": [{"template": "Nope"}]})", "no template named \"Nope\""},
        {R"({"objects": [ {"name": }]})", "malformed JSON"},
        {R"({"objects": [{"position": [1e500, 0, 0]}]})", "the number 1e500 is too large"},
        {R"({"things": []})", "a scene is an object with an \"objects\" array"},
    };
    for (const BadCase& c : cases) {
        // Overwrites the scene behind build index 2, so the same Load call reads a different
        // mistake in each round.
        test::WriteFile(content_.Path() / "scenes/Broken.json", c.scene);
        std::string error;
        EXPECT_FALSE(Load(2, error)) << c.scene;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
        EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
    }
}

TEST_F(SceneLoadingTest, QueuedLoadsHappenAtTheEndOfTheFrameAndBadNamesChangeNothing) {
    std::string error;
    ASSERT_TRUE(Load(0, error)) << error;
    // The reference turns false once its object is destroyed, which is how the test sees when the
    // old scene goes.
    Ref<GameObject> a(GameObject::Find("A"));
    EXPECT_FALSE(SceneManager::LoadScene(7));
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_TRUE(Log::Contains("build index 7 is out of range"));
    EXPECT_TRUE(Log::Contains("no scene named \"Nowhere\""));
    EXPECT_TRUE(SceneManager::LoadScene("Other"));
    // True from LoadScene means the request was accepted; the old objects live on until the frame
    // has run.
    EXPECT_TRUE(a);
    world_->Frames(1);
    EXPECT_FALSE(a);
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Other");
}

TEST_F(SceneLoadingTest, BackgroundLoadWaitsForPermissionToActivate) {
    std::string error;
    ASSERT_TRUE(Load(1, error)) << error;
    auto op = SceneManager::LoadSceneAsync("Main");
    ASSERT_NE(op, nullptr);
    op->SetAllowSceneActivation(false);
    // Loading takes an unknown number of frames, so this polls for at most 200 with a short sleep,
    // and stops at 0.9, where a load held back from activating comes to rest.
    for (int i = 0; i < 200 && op->GetProgress() < 0.9f; ++i) {
        world_->Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FLOAT_EQ(op->GetProgress(), 0.9f);
    // Further frames must not push a held load over the edge.
    world_->Frames(5);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Other");
    op->SetAllowSceneActivation(true);
    world_->Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->GetProgress(), 1.f);
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Main");
}

TEST_F(SceneLoadingTest, LaterLoadsThatFailKeepWhatPlaysAndAreReportedOnce) {
    std::string error;
    ASSERT_TRUE(Load(1, error)) << error;
    Log::ClearCaptured();
    for (int i = 0; i < 3; ++i) {
        // The name is in the build order, so the request is accepted; the bad content comes to
        // light when the frame runs.
        EXPECT_TRUE(SceneManager::LoadScene("Broken"));
        world_->Frames(1);
        EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Other");
        // A template that cannot be built is refused when loaded: no copy can be asked for.
        EXPECT_EQ(world_->Rt().GetAssets().Load<Template>("Cracked"), nullptr);
    }
    EXPECT_NE(GameObject::Find("O"), nullptr);
    // Three rounds with two broken files give two lines, not six, since a repeated failure is not
    // logged again.
    ASSERT_EQ(Log::ErrorCount(), 2);
    EXPECT_TRUE(Log::Contains("Broken.json: at /objects/0/components/0/count: expected an integer"));
    EXPECT_TRUE(Log::Contains("Cracked.json: at /components/0/count: expected an integer"));
    EXPECT_EQ(world_->Rt().GetAssets().Problems().size(), 2u);
}

TEST_F(SceneLoadingTest, DataAssetsLoadOnceAndReportTheirErrorsOnce) {
    test::WriteFile(content_.Path() / "assets/Bad.json", R"({"type": "GameEvent", "colour": 1})");
    auto& assets = world_->Rt().GetAssets();
    GameEvent* a = assets.Load<GameEvent>("Ready");
    // The same pointer both times: the asset is shared, not built anew.
    EXPECT_EQ(a, assets.Load<GameEvent>("Ready"));
    Log::ClearCaptured();
    EXPECT_EQ(assets.Load<GameEvent>("Bad"), nullptr);  // written after indexing: not known
    EXPECT_EQ(assets.Load<GameEvent>("Bad"), nullptr);
    EXPECT_EQ(Log::ErrorCount(), 1);
}

}  // namespace
}  // namespace sky
