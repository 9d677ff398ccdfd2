#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "kits/touch/TouchButton.h"
#include "kits/touch/TouchInput.h"
#include "kits/touch/TouchJoystick.h"
#include "support/TestWorld.h"

namespace sky::touch {
namespace {

/// What TouchInput reports for F over one frame, as "D" (down), "H" (held), "U" (up), "-" none.
std::string StateOfF() {
    std::string s;
    if (TouchInput::GetKeyDown(KeyCode::F)) s += 'D';
    if (TouchInput::GetKey(KeyCode::F)) s += 'H';
    if (TouchInput::GetKeyUp(KeyCode::F)) s += 'U';
    return s.empty() ? "-" : s;
}

/// A grapple button bound to F, 100 x 100 in the middle of a 1280 x 720 screen (no canvas scale).
class TouchInputTest : public ::testing::Test {
protected:
    TouchInputTest() {
        Screen::Reset();
        GameObject& go = world.Make("BtnGrapple");
        go.AddComponent<UIRect>();
        button = &go.AddComponent<TouchButton>();
        button->key = KeyCode::F;
    }
    ~TouchInputTest() override { Screen::Reset(); }

    /// Runs `n` frames and returns the F state of each.
    std::vector<std::string> Run(int n) {
        std::vector<std::string> states;
        for (int i = 0; i < n; ++i) {
            world.Frames(1);
            states.push_back(StateOfF());
        }
        return states;
    }

    test::TestWorld world;
    TouchButton* button = nullptr;
    static constexpr glm::vec2 kCentre{640, 360};
};

using States = std::vector<std::string>;

TEST_F(TouchInputTest, PressedButtonReadsDownOnExactlyOneFrameAndHeldWhilePressed) {
    world.Frames(1);
    button->Press();
    EXPECT_EQ(StateOfF(), "-");  // takes effect at the next frame's input phase
    EXPECT_EQ(Run(4), (States{"DH", "H", "H", "H"}));
    button->Release();
    EXPECT_EQ(Run(2), (States{"U", "-"}));
    // Pressed and released between two frames: still one frame of hold.
    button->Press();
    button->Release();
    EXPECT_EQ(Run(3), (States{"DH", "U", "-"}));
}

TEST_F(TouchInputTest, KeyboardAndButtonsCombineIntoOneKey) {
    Input::InjectKey(KeyCode::F, true);
    EXPECT_EQ(Run(2), (States{"DH", "H"}));
    // The button joins a key already held: no second down; the key lets go while the button holds.
    button->Press();
    EXPECT_EQ(Run(1), (States{"H"}));
    Input::InjectKey(KeyCode::F, false);
    EXPECT_EQ(Run(1), (States{"H"}));
    button->Release();
    EXPECT_EQ(Run(2), (States{"U", "-"}));
    // Other keys pass straight through.
    Input::InjectKey(KeyCode::Space, true);
    world.Frames(1);
    EXPECT_TRUE(TouchInput::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(TouchInput::GetKey(KeyCode::F));
}

TEST_F(TouchInputTest, FingerHoldsTheButtonWhileInsideItsRect) {
    Input::InjectTouch(3, {900, 100}, TouchPhase::Began);  // outside
    EXPECT_EQ(Run(2), (States{"-", "-"}));
    Input::InjectTouch(3, {900, 100}, TouchPhase::Ended);
    world.Frames(2);

    Input::InjectTouch(1, kCentre + glm::vec2(40, -40), TouchPhase::Began);
    EXPECT_EQ(Run(2), (States{"DH", "H"}));
    Input::InjectTouch(1, kCentre + glm::vec2(80, 0), TouchPhase::Moved);  // slides off the button
    EXPECT_EQ(Run(1), (States{"U"}));
    Input::InjectTouch(1, kCentre, TouchPhase::Moved);  // and back on
    EXPECT_EQ(Run(1), (States{"DH"}));
    Input::InjectTouch(1, kCentre, TouchPhase::Ended);
    EXPECT_EQ(Run(2), (States{"U", "-"}));
}

TEST_F(TouchInputTest, HiddenOrLockedButtonsLetGo) {
    GameObject& canvasObject = world.Make("HUD");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    button->GetTransform().SetParent(&canvasObject.GetTransform());
    button->Press();
    EXPECT_EQ(Run(1), (States{"DH"}));

    struct Case {
        const char* what;
        void (*hide)(TouchButton&, Canvas&);
        void (*show)(TouchButton&, Canvas&);
    };
    const Case cases[] = {
        {"object hidden", [](TouchButton& b, Canvas&) { b.GetGameObject().SetActive(false); },
         [](TouchButton& b, Canvas&) {
             b.GetGameObject().SetActive(true);
             b.Press();  // hiding lets go of a held button
         }},
        {"canvas off", [](TouchButton&, Canvas& c) { c.SetEnabled(false); },
         [](TouchButton&, Canvas& c) { c.SetEnabled(true); }},
        {"not interactable", [](TouchButton& b, Canvas&) { b.interactable = false; },
         [](TouchButton& b, Canvas&) { b.interactable = true; }},
    };
    for (const Case& c : cases) {
        c.hide(*button, canvas);
        EXPECT_EQ(Run(2), (States{"U", "-"})) << c.what;
        c.show(*button, canvas);
        EXPECT_EQ(Run(1), (States{"DH"})) << c.what;
    }
}

TEST_F(TouchInputTest, SceneFilesNameTheKey) {
    const auto desc = nlohmann::json::parse(R"({
        "name": "HUD", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
        "children": [{"name": "BtnJump", "components": [
            {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 100]},
            {"type": "TouchButton", "key": "Space"}]}]
    })");
    std::string error;
    ASSERT_NE(SceneLoader::BuildTemplate(desc, "hud.json", nullptr, std::nullopt, error), nullptr) << error;
    Input::InjectTouch(0, {120, 90}, TouchPhase::Began);
    world.Frames(1);
    EXPECT_TRUE(TouchInput::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(TouchInput::GetKey(KeyCode::F));
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(TouchInputTest, JoystickFollowsTheFingerThatTookItAndFeedsTheAxes) {
    GameObject& go = world.Make("Stick");
    UIRect& rect = go.AddComponent<UIRect>();
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.anchoredPosition = {200, 200};
    rect.sizeDelta = {200, 200};  // radius 100 around (200, 200)
    GameObject& knobObject = world.Make("Knob", &go.GetTransform());
    UIRect& knob = knobObject.AddComponent<UIRect>();
    auto& stick = go.AddComponent<TouchJoystick>();
    stick.handle = &knob;

    Input::InjectTouch(5, {250, 200}, TouchPhase::Began);
    world.Frames(1);
    EXPECT_TRUE(stick.IsDragged());
    EXPECT_NEAR(stick.GetValue().x, 0.5f, 1e-5);
    EXPECT_NEAR(TouchInput::GetAxis("Horizontal"), 0.5f, 1e-5);
    EXPECT_NEAR(knob.anchoredPosition.x, 50, 1e-3);

    // Dragged far above the stick: still held by that finger, length capped at 1.
    Input::InjectTouch(5, {200, 600}, TouchPhase::Moved);
    world.Frames(1);
    EXPECT_NEAR(TouchInput::GetAxis("Vertical"), 1, 1e-5);
    EXPECT_NEAR(TouchInput::GetAxis("Horizontal"), 0, 1e-5);
    // A second finger landing on the stick does not take it over.
    Input::InjectTouch(6, {150, 200}, TouchPhase::Began);
    world.Frames(1);
    EXPECT_NEAR(stick.GetValue().y, 1, 1e-5);

    Input::InjectTouch(5, {200, 600}, TouchPhase::Ended);
    Input::InjectTouch(6, {150, 200}, TouchPhase::Ended);
    world.Frames(1);
    EXPECT_FALSE(stick.IsDragged());
    EXPECT_EQ(stick.GetValue(), glm::vec2(0));
    EXPECT_EQ(knob.anchoredPosition, glm::vec2(0));
    // Inside the dead zone the stick reads 0 though a finger holds it.
    Input::InjectTouch(7, {205, 200}, TouchPhase::Began);
    world.Frames(1);
    EXPECT_TRUE(stick.IsDragged());
    EXPECT_EQ(stick.GetValue(), glm::vec2(0));
}

}  // namespace
}  // namespace sky::touch
