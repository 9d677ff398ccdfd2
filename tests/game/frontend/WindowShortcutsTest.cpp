#include "game/frontend/WindowShortcuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// A HUD canvas with a phone pop-up and a window canvas drawn above it with an offer window; each
/// has an accept and a decline button that log their clicks.
class WindowShortcutsTest : public ::testing::Test {
protected:
    WindowShortcutsTest() {
        hud.AddComponent<Canvas>();
        windows.AddComponent<Canvas>().sortingOrder = 10;
        phone = &MakeWindow("Phone", hud, true);
        offer = &MakeWindow("Offer", windows, true);
        offer->GetGameObject().SetActive(false);
        // Answering the phone opens the offer, as the scene's answer button does.
        phone->acceptButton->onClick.AddListener([this] {
            phone->GetGameObject().SetActive(false);
            offer->GetGameObject().SetActive(true);
        });
        world.Frames(1);
    }
    ~WindowShortcutsTest() override {
        for (KeyCode key : {KeyCode::Return, KeyCode::Y, KeyCode::Backspace, KeyCode::N})
            Input::InjectKey(key, false);
    }
    WindowShortcuts& MakeWindow(const std::string& name, GameObject& canvas, bool withDecline) {
        GameObject& window = world.Make(name, &canvas.GetTransform());
        auto& keys = window.AddComponent<WindowShortcuts>();
        keys.acceptButton = &MakeButton(name + " accept", window);
        if (withDecline) keys.declineButton = &MakeButton(name + " decline", window);
        return keys;
    }
    Button& MakeButton(const std::string& name, GameObject& window) {
        auto& button = world.Make(name, &window.GetTransform()).AddComponent<Button>();
        button.onClick.AddListener([this, name] { clicks.push_back(name); });
        return button;
    }
    /// Presses a key for one frame.
    void Tap(KeyCode key) {
        Input::InjectKey(key, true);
        world.Frames(1);
        Input::InjectKey(key, false);
        world.Frames(1);
    }

    test::TestWorld world;
    GameObject& hud = world.Make("HUD");
    GameObject& windows = world.Make("Windows");
    WindowShortcuts* phone = nullptr;
    WindowShortcuts* offer = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(WindowShortcutsTest, EnterOrYAcceptsBackspaceOrNDeclinesAndThePointerStaysFreeMeanwhile) {
    world.Frames(1);
    EXPECT_TRUE(Input::IsFreePointerRequested()) << "the ringing phone wants the pointer";
    Tap(KeyCode::Return);
    EXPECT_EQ(clicks, std::vector<std::string>{"Phone accept"}) << "the offer it opened waits for its own key";
    ASSERT_TRUE(offer->IsShown());
    Tap(KeyCode::N);
    EXPECT_EQ(clicks.back(), "Offer decline");
    Tap(KeyCode::Y);
    EXPECT_EQ(clicks.back(), "Offer accept");
    Tap(KeyCode::Backspace);
    EXPECT_EQ(clicks.back(), "Offer decline");
    EXPECT_EQ(clicks.size(), 4u);

    offer->GetGameObject().SetActive(false);
    world.Frames(2);
    EXPECT_FALSE(Input::IsFreePointerRequested()) << "no window up, the pointer may be taken for looking";
    Tap(KeyCode::Y);
    EXPECT_EQ(clicks.size(), 4u);
}

TEST_F(WindowShortcutsTest, OnlyTheTopmostWindowAnswersAndAHiddenCanvasHidesItsWindows) {
    // Both up: the offer's canvas is drawn above the HUD.
    offer->GetGameObject().SetActive(true);
    world.Frames(1);
    Tap(KeyCode::N);
    EXPECT_EQ(clicks, std::vector<std::string>{"Offer decline"});

    // Another window on the same canvas, shown later, lies above the offer.
    WindowShortcuts& pause = MakeWindow("Pause", windows, false);
    world.Frames(1);
    Tap(KeyCode::Return);
    EXPECT_EQ(clicks.back(), "Pause accept");
    Tap(KeyCode::N);
    EXPECT_EQ(clicks.size(), 2u) << "the topmost has nothing to decline, and nobody else answers";

    // With the window canvas switched off (a cutscene, the level's end) the phone is the one.
    windows.GetComponent<Canvas>()->SetEnabled(false);
    pause.GetGameObject().SetActive(false);
    world.Frames(1);
    EXPECT_FALSE(offer->IsShown());
    Tap(KeyCode::Backspace);
    EXPECT_EQ(clicks.back(), "Phone decline");
    hud.GetComponent<Canvas>()->SetEnabled(false);
    world.Frames(2);
    EXPECT_FALSE(Input::IsFreePointerRequested());
    Tap(KeyCode::Return);
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(WindowShortcutsTest, ALockedButtonIgnoresItsKeyAsItWouldAClick) {
    phone->acceptButton->interactable = false;
    Tap(KeyCode::Return);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(phone->IsShown());
}

}  // namespace
}  // namespace sky::game
