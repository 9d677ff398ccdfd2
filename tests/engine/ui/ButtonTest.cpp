/*
 * Checks when buttons and toggles accept a click, given the state of the objects, canvas groups
 * and canvas above them. Build makes a fresh hierarchy in the fixture's world, a table entry
 * alters it, and then the query, the click's return value and the listener's count must agree. The
 * toggle test hangs a Toggle under the same panel group and compares the list of values its
 * listener heard.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

/// Canvas / Panel (with a canvas group) / Inner / Button, counting clicks.
struct Screenful {
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    GameObject* inner = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

class ButtonTest : public ::testing::Test {
protected:
    std::unique_ptr<Screenful> Build() {
        auto s = std::make_unique<Screenful>();
        GameObject& root = world.Make("Canvas");
        s->canvas = &root.AddComponent<Canvas>();
        GameObject& panel = world.Make("Panel", &root.GetTransform());
        s->group = &panel.AddComponent<CanvasGroup>();
        s->inner = &world.Make("Inner", &panel.GetTransform());
        s->button = &world.Make("Button", &s->inner->GetTransform()).AddComponent<Button>();
        // The listener holds a raw pointer to the Screenful, whose heap address stays the same
        // when the unique_ptr is returned. Click the button only while that Screenful is alive.
        s->button->onClick.AddListener([p = s.get()] { ++p->clicks; });
        return s;
    }
    test::TestWorld world;
};

TEST_F(ButtonTest, ClicksAreTakenOnlyWhenEverythingAboveAllowsThem) {
    struct Case {
        const char* what;
        std::function<void(Screenful&)> set;
        bool taken;
    };
    const Case cases[] = {
        {"plain button", [](Screenful&) {}, true},
        {"not interactable", [](Screenful& s) { s.button->interactable = false; }, false},
        {"button disabled", [](Screenful& s) { s.button->SetEnabled(false); }, false},
        {"object inactive", [](Screenful& s) { s.button->GetGameObject().SetActive(false); }, false},
        {"parent inactive", [](Screenful& s) { s.inner->SetActive(false); }, false},
        {"group not interactable", [](Screenful& s) { s.group->interactable = false; }, false},
        {"group not interactable but disabled",
         [](Screenful& s) {
             // A disabled group has no say, so its interactable flag no longer locks the button.
             s.group->interactable = false;
             s.group->SetEnabled(false);
         },
         true},
        {"group transparent and letting pointers through",
         [](Screenful& s) {
             // Neither alpha nor blocksRaycasts decides whether Click is taken; of the group's
             // fields set here, only interactable does.
             s.group->alpha = 0;
             s.group->blocksRaycasts = false;
         },
         true},
        {"inner group that ignores a locked parent group",
         [](Screenful& s) {
             s.group->interactable = false;
             s.inner->AddComponent<CanvasGroup>().ignoreParentGroups = true;
         },
         true},
        {"inner interactable group under a locked one",
         [](Screenful& s) {
             // The new group is interactable by default, but that does not lift the lock set
             // further up.
             s.group->interactable = false;
             s.inner->AddComponent<CanvasGroup>();
         },
         false},
        {"canvas disabled", [](Screenful& s) { s.canvas->SetEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        auto s = Build();
        c.set(*s);
        EXPECT_EQ(s->button->IsClickable(), c.taken) << c.what;
        EXPECT_EQ(s->button->Click(), c.taken) << c.what;
        // A count of exactly 1 also shows that IsClickable, called first, fires nothing.
        EXPECT_EQ(s->clicks, c.taken ? 1 : 0) << c.what;
    }
}

TEST_F(ButtonTest, ToggleFlipsAndReportsOnlyWhenItTakesInput) {
    auto s = Build();
    Toggle& toggle = world.Make("Sound", &s->group->GetTransform()).AddComponent<Toggle>();
    std::vector<bool> heard;
    toggle.onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    EXPECT_TRUE(toggle.Click());
    EXPECT_TRUE(toggle.Click());
    s->group->interactable = false;
    EXPECT_FALSE(toggle.Click());
    // The two clicks left the toggle off, so the first call reports true even under the locked
    // group, and the second changes nothing and stays silent.
    toggle.SetIsOn(true);
    toggle.SetIsOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace sky
