#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/WindowInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "kits/touch/TouchButton.h"
#include "kits/touch/TouchInput.h"
#include "kits/touch/TouchJoystick.h"
#include "support/TestWorld.h"

namespace sky::touch {
namespace {

/// A phone's HUD on a 1920 x 1080 screen (layout scale 1): a stick 200 across centred at (200, 200)
/// and a button bound to F at the bottom right, played through the window's events in touch-only
/// mode, made by hand as SDL would send them.
class TouchJoystickTest : public ::testing::Test {
protected:
    TouchJoystickTest() {
        Screen::SetSize(1920, 1080);
        GameObject& hud = world.Make("HUD");
        hud.AddComponent<Canvas>();
        GameObject& s = world.Make("Stick", &hud.GetTransform());
        Place(s, {0, 0}, {200, 200}, {200, 200});
        stick = &s.AddComponent<TouchJoystick>();
        GameObject& b = world.Make("Button", &hud.GetTransform());
        Place(b, {1, 0}, {-100, 100}, {100, 100});
        button = &b.AddComponent<TouchButton>();
        button->key = KeyCode::F;
        input.SetTouchOnly(true);
        world.Frames(1);
    }
    ~TouchJoystickTest() override { Screen::Reset(); }
    static void Place(GameObject& go, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        UIRect& r = go.AddComponent<UIRect>();
        r.anchorMin = r.anchorMax = anchor;
        r.pivot = {0.5f, 0.5f};
        r.anchoredPosition = position;
        r.sizeDelta = size;
    }
    /// Screen points from the bottom left, as the layout counts them; SDL counts from the top.
    void Mouse(Uint32 type, glm::vec2 at, Uint8 which = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        const int x = static_cast<int>(at.x), y = static_cast<int>(1080 - at.y);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.xrel = 40;
        } else {
            e.button.button = which;
            e.button.x = x;
            e.button.y = y;
        }
        input.Handle(e);
    }
    void Finger(Uint32 type, SDL_FingerID id, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 5;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / 1920.f;
        e.tfinger.y = 1.f - at.y / 1080.f;
        input.Handle(e);
    }

    test::TestWorld world;
    WindowInput input{nullptr};
    TouchJoystick* stick = nullptr;
    TouchButton* button = nullptr;
};

TEST_F(TouchJoystickTest, TheMouseIsOneFingerAndNothingElseOfTheMouseOrKeyboardPlays) {
    Mouse(SDL_MOUSEBUTTONDOWN, {200, 200});
    world.Frames(1);
    ASSERT_EQ(Input::GetTouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(stick->IsDragged());
    EXPECT_FALSE(Input::GetMouseButton(0)) << "the press is a touch, not a click";
    Mouse(SDL_MOUSEMOTION, {300, 200});
    world.Frames(1);
    EXPECT_NEAR(stick->GetValue().x, 1, 1e-4);
    EXPECT_NEAR(TouchInput::GetAxis("Horizontal"), 1, 1e-4);
    EXPECT_EQ(Input::GetMouseDelta(), glm::vec2(0)) << "no looking around with the mouse";
    Mouse(SDL_MOUSEBUTTONUP, {300, 200});
    world.Frames(1);
    EXPECT_FALSE(stick->IsDragged());
    EXPECT_EQ(stick->GetValue(), glm::vec2(0));

    // A move without the button held touches nothing; the other buttons are no fingers.
    Mouse(SDL_MOUSEMOTION, {200, 200});
    Mouse(SDL_MOUSEBUTTONDOWN, {1820, 100}, SDL_BUTTON_RIGHT);
    world.Frames(1);
    EXPECT_EQ(Input::GetTouchCount(), 0);
    EXPECT_FALSE(button->IsHeld());
    EXPECT_FALSE(Input::GetMouseButton(1));

    // Gameplay keys stay off; the back key is the game's.
    for (const SDL_Keycode key : {SDLK_w, SDLK_SPACE, SDLK_ESCAPE}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        input.Handle(e);
    }
    world.Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
}

TEST_F(TouchJoystickTest, EveryFingerHasItsOwnIdAndControl) {
    // Two thumbs: one drags the stick up, the other holds the button.
    Finger(SDL_FINGERDOWN, 901, {200, 200});
    Finger(SDL_FINGERDOWN, 902, {1820, 100});
    world.Frames(1);
    Finger(SDL_FINGERMOTION, 901, {200, 260});
    world.Frames(1);
    ASSERT_EQ(Input::GetTouchCount(), 2);
    EXPECT_NE(Input::GetTouch(0).fingerId, Input::GetTouch(1).fingerId);
    EXPECT_NEAR(stick->GetValue().y, 0.6f, 1e-4);
    EXPECT_TRUE(button->IsHeld());
    EXPECT_TRUE(TouchInput::GetKey(KeyCode::F));

    // The stick's thumb lifts; the mouse comes down on the stick as a third finger and takes the
    // free id, while the button stays held by its own.
    Finger(SDL_FINGERUP, 901, {200, 260});
    world.Frames(1);
    EXPECT_FALSE(stick->IsDragged());
    Mouse(SDL_MOUSEBUTTONDOWN, {200, 200});
    world.Frames(1);
    Mouse(SDL_MOUSEMOTION, {100, 200});
    world.Frames(1);
    ASSERT_EQ(Input::GetTouchCount(), 2);
    EXPECT_NE(Input::GetTouch(0).fingerId, Input::GetTouch(1).fingerId);
    EXPECT_NEAR(stick->GetValue().x, -1, 1e-4);
    EXPECT_TRUE(button->IsHeld());
    Finger(SDL_FINGERUP, 902, {1820, 100});
    world.Frames(1);
    EXPECT_FALSE(button->IsHeld());
    EXPECT_TRUE(stick->IsDragged()) << "the mouse's finger still holds the stick";
}

}  // namespace
}  // namespace sky::touch
