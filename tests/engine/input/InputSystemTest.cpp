/*
 * Injects key, mouse and touch events into a test world, runs frames, and checks what the static
 * Input queries report afterwards. Injected events become readable through the next frame, so the
 * tests follow the order inject, run a frame, read. Edges, deltas and touch phases belong to a
 * single frame, while held keys and the pointer position carry over. When several edges of one key
 * or touch arrive together, the later ones wait for following frames. Two tests stand apart from
 * the fixture: one for key names and their JSON form, one for reading input with no world at all.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/LoadContext.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

class InputSystemTest : public ::testing::Test {
protected:
    /// Runs one frame and returns what Space reads as: "held,down,up" flags like "HD-".
    std::string FrameReading(KeyCode key = KeyCode::Space) {
        // The frame has to run before the queries, since it is what turns injected events into
        // state.
        world.Frames(1);
        std::string s;
        s += Input::GetKey(key) ? 'H' : '-';
        s += Input::GetKeyDown(key) ? 'D' : '-';
        s += Input::GetKeyUp(key) ? 'U' : '-';
        return s;
    }
    // gtest builds a new fixture for each test, so each has its own world.
    test::TestWorld world;
};

TEST_F(InputSystemTest, KeyEdgesLastOneFrameAndQuickTapsSpreadOverTwo) {
    struct Case {
        const char* what;
        /// Events injected before each frame: 'd' down, 'u' up.
        std::vector<std::string> before;
        // One reading per frame, matched by index with the events in before, so both lists need
        // the same length.
        std::vector<std::string> expected;
    };
    // Each frame takes at most one edge of a key. "dudu" before a single frame therefore reads as
    // down, up, down, up over four frames, the last three with nothing new injected.
    const Case cases[] = {
        {"press, hold, release", {"d", "", "", "u", ""}, {"HD-", "H--", "H--", "--U", "---"}},
        {"tap between two frames", {"du", "", ""}, {"HD-", "--U", "---"}},
        {"tap twice between two frames", {"dudu", "", "", ""}, {"HD-", "--U", "HD-", "--U"}},
        {"repeated downs are one press", {"dd", "d", "u"}, {"HD-", "H--", "--U"}},
        {"release of a key never pressed", {"u", ""}, {"---", "---"}},
    };
    // The cases share one world, so each has to leave Space released or the next would begin with
    // it held.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t f = 0; f < c.before.size(); ++f) {
            for (char e : c.before[f])
                Input::InjectKey(KeyCode::Space, e == 'd');
            EXPECT_EQ(FrameReading(), c.expected[f]) << "frame " << f;
        }
    }
    // Edges hold for the whole frame, whoever reads them, and a key does not disturb another.
    Input::InjectKey(KeyCode::F, true);
    EXPECT_EQ(FrameReading(KeyCode::F), "HD-");
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F));
    EXPECT_FALSE(Input::GetKey(KeyCode::G));
    EXPECT_TRUE(Input::AnyKey());
    // Mouse buttons travel the same path as keys: Mouse1 is what button index 1 reads.
    Input::InjectKey(KeyCode::Mouse1, true);
    world.Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(7));
    // Losing focus lets go of everything held, with the up edges next frame.
    InputSystem::Get().ReleaseAll();
    // F and Mouse1 were pressed above and not released, so both owe an up edge. In that same frame
    // AnyKey is already false.
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::F));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::AnyKey());
}

TEST_F(InputSystemTest, KeyAxesFollowWasdAndArrowsAndSmoothTowardsTheirTarget) {
    struct Case {
        std::vector<KeyCode> held;
        float horizontal, vertical;
    };
    // Opposite keys cancel, so A with D gives 0, while two keys for one direction don't add up:
    // DownArrow with S gives -1, not -2.
    const Case cases[] = {
        {{KeyCode::D}, 1, 0},
        {{KeyCode::LeftArrow}, -1, 0},
        {{KeyCode::A, KeyCode::D}, 0, 0},
        {{KeyCode::W, KeyCode::RightArrow}, 1, 1},
        {{KeyCode::DownArrow, KeyCode::S}, 0, -1},
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.held)
            Input::InjectKey(k, true);
        world.Frames(1);
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical);
        for (KeyCode k : c.held)
            Input::InjectKey(k, false);
        // A second without keys lets the smoothed axis fall back to rest; the exact zero asserted
        // after the loop and the climb measured from it depend on this.
        world.Frames(60);
    }
    ASSERT_EQ(Input::GetAxis("Horizontal"), 0.f);

    // At 60 fps the smoothed axis climbs 3 units per second: 0.05 a frame, full after 20 frames.
    Input::InjectKey(KeyCode::D, true);
    world.Frames(1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.05f, 1e-5f);
    // Ten frames in all since the press, and 10 times 0.05 is 0.5.
    world.Frames(9);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-5f);
    // Forty frames would reach 2 at this rate; the exact 1 shows the climb is capped.
    world.Frames(30);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.f);
    // Reversing starts from rest.
    Input::InjectKey(KeyCode::D, false);
    Input::InjectKey(KeyCode::A, true);
    world.Frames(1);
    // Had the axis come down gradually from 1 it would read about 0.95 here.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-5f);

    Log::ClearCaptured();
    EXPECT_EQ(Input::GetAxis("Jump"), 0.f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.f);
    // Two reads of the unknown axis leave one error, so a query made every frame doesn't flood the
    // log.
    EXPECT_EQ(Log::ErrorCount(), 1);
}

TEST_F(InputSystemTest, MouseDeltaScrollAndMouseAxesCoverOneFrame) {
    // Run in a frame of its own, this move sets the position the next frame's delta is measured
    // from.
    Input::InjectMouseMove({100, 50});
    world.Frames(1);
    Input::InjectMouseMove({110, 40});
    Input::InjectMouseMove({130, 45});
    Input::InjectMouseDelta({2, 0});
    Input::InjectScroll({0, 3});
    world.Frames(1);
    EXPECT_EQ(Input::GetMousePosition(), glm::vec2(130, 45));
    // The pointer went from (100, 50) to (130, 45), which is (30, -5), and the raw delta adds (2,
    // 0). The raw part leaves the position alone: x stays 130.
    EXPECT_EQ(Input::GetMouseDelta(), glm::vec2(32, -5));
    // The mouse axes are a tenth of the raw amounts: 32 gives 3.2, -5 gives -0.5 and a scroll of 3
    // gives 0.3.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.2f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.3f);
    world.Frames(1);
    EXPECT_EQ(Input::GetMousePosition(), glm::vec2(130, 45));
    EXPECT_EQ(Input::GetMouseDelta(), glm::vec2(0));
    EXPECT_EQ(Input::GetMouseScrollDelta(), glm::vec2(0));
}

TEST_F(InputSystemTest, TouchesGoThroughTheirPhasesOneFrameEach) {
    // Writes each touch as finger id and phase letter. The letter is picked by the phase's numeric
    // value, so the string has to follow the enum's order.
    auto phases = [] {
        std::string s;
        for (const Touch& t : Input::GetTouches())
            s += std::to_string(t.fingerId) + "BMSEC"[static_cast<int>(t.phase)] + " ";
        return s;
    };
    Input::InjectTouch(1, {10, 10}, TouchPhase::Began);
    world.Frames(1);
    EXPECT_EQ(phases(), "1B ");
    Input::InjectTouch(1, {14, 13}, TouchPhase::Moved);
    Input::InjectTouch(2, {500, 300}, TouchPhase::Began);
    world.Frames(1);
    EXPECT_EQ(phases(), "1M 2B ");
    // Movement since the previous frame: (14, 13) less (10, 10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(4, 3));
    world.Frames(1);
    EXPECT_EQ(phases(), "1S 2S ");
    Input::InjectTouch(1, {14, 13}, TouchPhase::Ended);
    world.Frames(1);
    EXPECT_EQ(phases(), "1E 2S ");
    // An ended touch is listed for one frame and then dropped, which moves finger 2 to index 0.
    world.Frames(1);
    EXPECT_EQ(phases(), "2S ");
    // A tap inside one frame still shows its touch-down first.
    Input::InjectTouch(3, {7, 7}, TouchPhase::Began);
    Input::InjectTouch(3, {7, 7}, TouchPhase::Ended);
    world.Frames(1);
    EXPECT_EQ(phases(), "2S 3B ");
    world.Frames(1);
    EXPECT_EQ(phases(), "2S 3E ");
    Log::ClearCaptured();
    // Two touches are listed at this point, so index 5 is out of range: it yields a touch with
    // finger id 0 and logs an error.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
    EXPECT_EQ(Log::ErrorCount(), 1);
}

TEST(InputKeyNamesTest, NamesReadBothWaysAndBadOnesAreRefused) {
    const std::pair<const char*, KeyCode> names[] = {
        {"F", KeyCode::F},
        {"f", KeyCode::F},
        {"Space", KeyCode::Space},
        {"ESCAPE", KeyCode::Escape},
        {"Enter", KeyCode::Return},
        {"1", KeyCode::Alpha1},
        {"Alpha9", KeyCode::Alpha9},
        {"F12", KeyCode::F12},
        {"LeftShift", KeyCode::LeftShift},
        {"UpArrow", KeyCode::UpArrow},
        {"Mouse0", KeyCode::Mouse0},
        {"Banana", KeyCode::None},
        {"", KeyCode::None},
    };
    for (const auto& [name, key] : names)
        EXPECT_EQ(Input::KeyFromName(name), key) << name;
    // Takes each code from 1 up through its name and back, so a code without a name, or two codes
    // sharing one, fails here.
    for (int i = 1; i < kKeyCodeCount; ++i)
        EXPECT_EQ(KeyFromName(KeyName(static_cast<KeyCode>(i))), static_cast<KeyCode>(i)) << i;

    KeyCode key = KeyCode::None;
    LoadContext ok("scene.json");
    EXPECT_TRUE(Codec<KeyCode>::Read(nlohmann::json("G"), key, ok));
    EXPECT_EQ(key, KeyCode::G);
    EXPECT_EQ(Codec<KeyCode>::Write(key), nlohmann::json("G"));
    LoadContext bad("scene.json");
    // The pushed field name becomes the path in the error text, which tells a reader where in the
    // scene file the bad value sits.
    bad.Push("grappleKey");
    EXPECT_FALSE(Codec<KeyCode>::Read(nlohmann::json("Banana"), key, bad));
    EXPECT_EQ(bad.Error(), "scene.json: at /grappleKey: unknown key \"Banana\"");
    LoadContext number("scene.json");
    EXPECT_FALSE(Codec<KeyCode>::Read(nlohmann::json(9999), key, number));
}

// No TestWorld is made here, so there is no input system behind the queries. Reads answer with
// neutral values and log nothing; the one error counted at the end comes from the injection.
TEST(InputWithoutRuntimeTest, ReadsAsNothingPressed) {
    Log::SetConsole(false);
    Log::ClearCaptured();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_EQ(Input::GetTouchCount(), 0);
    Input::InjectKey(KeyCode::Space, true);
    EXPECT_EQ(Log::ErrorCount(), 1);
}

}  // namespace
}  // namespace sky
