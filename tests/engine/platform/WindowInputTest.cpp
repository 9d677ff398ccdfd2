#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/WindowInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIRect.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

/// A 1920 x 1080 screen (layout scale 1) with a HUD: a 200 x 100 button at the top right and a
/// 400 x 40 slider at the bottom left; events made by hand as SDL would send them, without a window.
class WindowInputTest : public ::testing::Test {
protected:
    WindowInputTest() {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        Screen::SetSize(1920, 1080);
        GameObject& hud = world.Make("HUD");
        hud.AddComponent<Canvas>();
        GameObject& b = world.Make("Button", &hud.GetTransform());
        Place(b, {1, 1}, {-100, -50}, {200, 100});
        b.AddComponent<Image>();
        button = &b.AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        GameObject& s = world.Make("Slider", &hud.GetTransform());
        Place(s, {0, 0}, {200, 20}, {400, 40});
        slider = &s.AddComponent<Slider>();
        input.SetCaptureAllowed(true);
    }
    ~WindowInputTest() override {
        Screen::Reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    static void Place(GameObject& go, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        UIRect& r = go.AddComponent<UIRect>();
        r.anchorMin = r.anchorMax = anchor;
        r.anchoredPosition = position;
        r.sizeDelta = size;
    }

    void Key(SDL_Keycode key, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        input.Handle(e);
    }
    /// A window position: from the top left, y down.
    void Move(int x, int y, int dx = 0, int dy = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        input.Handle(e);
    }
    void Mouse(int x, int y, bool down, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        input.Handle(e);
    }
    void WindowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        input.Handle(e);
    }

    test::TestWorld world;
    WindowInput input{nullptr};
    Button* button = nullptr;
    Slider* slider = nullptr;
    int clicks = 0;
};

TEST_F(WindowInputTest, KeysReachTheGameButWindowKeysStayWithTheWindow) {
    Key(SDLK_w, true);
    Key(SDLK_F11, true);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::F11));
    Key(SDLK_w, true, true);  // the keyboard's auto-repeat is not a new press
    world.Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    Key(SDLK_w, false);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));

    input.SetPointerCaptured(true);
    Key(SDLK_ESCAPE, true);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "the game reads Escape (its pause)";
    EXPECT_FALSE(input.IsPointerCaptured()) << "and the pointer is free for the menus";
}

TEST_F(WindowInputTest, CapturedPointerLooksAndFreePointerPoints) {
    input.SetPointerCaptured(true);
    Move(500, 500, 10, -4);  // right and up
    world.Frames(1);
    EXPECT_EQ(Input::GetMouseDelta(), glm::vec2(10, 4));
    EXPECT_GT(Input::GetAxisRaw("Mouse Y"), 0);
    EXPECT_FALSE(input.HasPointer());

    input.SetPointerCaptured(false);
    Move(100, 80, 30, 30);
    Move(120, 80, 20, 0);
    world.Frames(1);
    EXPECT_EQ(Input::GetMousePosition(), glm::vec2(120, 1000));
    EXPECT_EQ(Input::GetMouseDelta(), glm::vec2(0)) << "moving a free pointer does not turn the view";
    EXPECT_TRUE(input.HasPointer());
    EXPECT_EQ(input.GetPointer(), glm::vec2(120, 1000));
}

TEST_F(WindowInputTest, ClicksGoToTheHudOrTakeThePointerOrToTheGame) {
    // Free pointer on the button: a click for the HUD only.
    Mouse(1800, 50, true);
    Mouse(1800, 50, false);
    world.Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    // A locked button swallows the click too.
    button->interactable = false;
    Mouse(1800, 50, true);
    world.Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    Mouse(1800, 50, false);

    // On the world: the pointer is taken for looking around, and that click is not a punch.
    Mouse(900, 500, true);
    Mouse(900, 500, false);
    world.Frames(1);
    EXPECT_TRUE(input.IsPointerCaptured());
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Captured, the buttons are the game's, wherever the hidden pointer is.
    Mouse(1800, 50, true, SDL_BUTTON_RIGHT);
    world.Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    Mouse(1800, 50, false, SDL_BUTTON_RIGHT);
    world.Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_EQ(clicks, 1);

    // Paused: the pointer is given back, and a click beside the pause window's buttons goes
    // nowhere (neither a punch nor back to looking around).
    Time::SetTimeScale(0.001f);
    input.Poll();
    EXPECT_FALSE(input.IsPointerCaptured());
    Mouse(900, 500, true);
    world.Frames(1);
    EXPECT_FALSE(input.IsPointerCaptured());
    EXPECT_FALSE(Input::GetMouseButton(0));
    Mouse(900, 500, false);
    // Resuming takes the pointer back for looking around.
    Time::SetTimeScale(1);
    input.Poll();
    EXPECT_TRUE(input.IsPointerCaptured());
    // Freed by hand (Escape) it stays free whatever the time scale does.
    Key(SDLK_ESCAPE, true);
    Time::SetTimeScale(0.001f);
    input.Poll();
    Time::SetTimeScale(1);
    input.Poll();
    EXPECT_FALSE(input.IsPointerCaptured());
}

TEST_F(WindowInputTest, AWindowAskingForThePointerGetsItAndOnlyItsControlsAnswer) {
    input.SetPointerCaptured(true);
    // A pop-up with buttons asks every frame it is up; the time scale stays at 1. A click already
    // queued when it opened is read with the pointer free: no punch.
    Input::RequestFreePointer();
    SDL_Event queued{};
    queued.type = SDL_MOUSEBUTTONDOWN;
    queued.button.button = SDL_BUTTON_LEFT;
    queued.button.x = 900;
    queued.button.y = 500;
    ASSERT_EQ(SDL_PushEvent(&queued), 1);
    input.Poll();
    EXPECT_FALSE(input.IsPointerCaptured());
    world.Frames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    Mouse(900, 500, false);
    // Still up in the next frame (it asks again): a fresh click beside it goes nowhere either.
    Input::RequestFreePointer();
    Mouse(900, 500, true);
    Mouse(900, 500, false);
    world.Frames(1);
    EXPECT_FALSE(input.IsPointerCaptured()) << "a click beside the window does not take the pointer";
    EXPECT_FALSE(Input::GetMouseButton(0)) << "nor punch";
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Mouse(1800, 50, true);
    Mouse(1800, 50, false);
    EXPECT_EQ(clicks, 1) << "its buttons answer";
    // A frame passes without the window asking: it has closed, and looking around comes back.
    world.Frames(1);
    input.Poll();
    EXPECT_TRUE(input.IsPointerCaptured());
    Mouse(900, 500, true);
    world.Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(WindowInputTest, SlidersFollowADrag) {
    // The slider spans x 0..400 and y 0..40 from the bottom left, so window y 1060 is its middle.
    Mouse(100, 1060, true);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
    Move(300, 1000);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.75f);
    Mouse(300, 1000, false);
    Move(0, 1060);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.75f);
    world.Frames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(input.IsPointerCaptured());
}

TEST_F(WindowInputTest, TouchesWheelFocusAndClosing) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    e.tfinger.x = 1800.f / 1920.f;
    e.tfinger.y = 50.f / 1080.f;
    input.Handle(e);
    world.Frames(1);
    ASSERT_EQ(Input::GetTouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "the first finger down is finger 0, as on a phone";
    EXPECT_NEAR(Input::GetTouch(0).position.y, 1030.f, 1e-3f);
    EXPECT_EQ(clicks, 1) << "a touch on a button presses it";

    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    input.Handle(e);
    Key(SDLK_LSHIFT, true);
    world.Frames(1);
    EXPECT_EQ(Input::GetMouseScrollDelta(), glm::vec2(0, 2));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));

    input.SetPointerCaptured(true);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift)) << "keys held when focus went are let go";
    EXPECT_FALSE(input.IsPointerCaptured());

    EXPECT_FALSE(world.Rt().IsQuitRequested());
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(world.Rt().IsQuitRequested());
}

}  // namespace
}  // namespace sky
