/*
 * Plays the program in a window from inside the test process and judges it by what comes out:
 * pictures, exit codes, log lines and scene state. Some tests call WindowMode::Run or
 * ScenarioRunner::Run with a ProgramOptions and read back the PNGs they leave in a temporary
 * folder. Others put a Window, a Runtime, a RenderSystem and a WindowInput together themselves,
 * push events into SDL's queue and step frames by hand. Tests that draw first learn whether a GL
 * context can be made, since their later steps rely on one. Screen and Time are reached through
 * static calls, so the order of sizing, loading and playing matters.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Program.h"
#include "app/ScenarioRunner.h"
#include "app/WindowMode.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowInput.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UIRect.h"
#include "engine/render/Pixmap.h"
#include "support/GlRequirement.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

/// Sets (or, with nullptr, removes) environment variables for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            // The old value is copied into a string before the variable changes, because the
            // pointer getenv returns may not survive a later setenv or unsetenv.
            const char* old = std::getenv(name);
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            // The last argument of setenv makes it replace a value that is already there. A null
            // value removes the name, which is different from setting it to an empty string.
            value ? setenv(name, value, 1) : unsetenv(name);
        }
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    // An empty optional records that the variable did not exist, so the destructor unsets it
    // instead of leaving an empty one behind.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// An image held as three bytes a pixel, with no padding between rows and the top row first, so rgb
// holds width * height * 3 bytes.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    /// Pixel (x, y) from the top left, channels 0..1.
    [[nodiscard]] glm::vec3 At(int x, int y) const {
        // There is no range check: x must stay below width and y below height. In a picture 1280
        // wide, pixel (2, 1) starts at byte (1 * 1280 + 2) * 3 = 3846.
        const unsigned char* p =
            &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
        return glm::vec3(p[0], p[1], p[2]) / 255.f;
    }
};

std::optional<Picture> ReadPng(const std::filesystem::path& file) {
    Picture p;
    int channels = 0;
    // Asking for 3 channels makes stb_image convert whatever the file holds, so the copy below can
    // count on three bytes a pixel; the file's own channel count lands in channels and is not
    // used. The deleter hands the buffer back to stb_image on both ways out.
    std::unique_ptr<unsigned char, void (*)(void*)> data(
        stbi_load(file.c_str(), &p.width, &p.height, &channels, 3), stbi_image_free);
    if (!data) return std::nullopt;
    p.rgb.assign(data.get(), data.get() + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
    return p;
}

/// Distinct colours among the pixels of a region, at 4 bits a channel.
size_t ColourCount(const Picture& p, int x0, int y0, int x1, int y1) {
    std::set<int> colours;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Adding 0.5 before the cut to int rounds to the nearest of 16 levels, so slight
            // shading differences don't count as new colours. A byte of 0xE2 is 0.886, which gives
            // 13.8 and so level 13.
            const glm::ivec3 c(p.At(x, y) * 15.f + 0.5f);
            // Packs the three levels into one int, four bits each: levels 13, 3 and 3 become
            // 0xD33.
            colours.insert(c.x << 8 | c.y << 4 | c.z);
        }
    return colours.size();
}

// Gives each test fresh temporary folders and a set of options already pointing at them. Tests
// change the options before they run the program.
class WindowModeTest : public ::testing::Test {
protected:
    WindowModeTest() {
        Log::SetConsole(false);
        options.dataDir = data.Path();
        // Frames come at 60 a second, so this default makes a run of 120 frames, the number the
        // first screenshot test looks for in the printed statistics.
        options.seconds = 2;
    }
    // The screen size outlives a test because it is static, so it is put back here for the next
    // one.
    ~WindowModeTest() override { Screen::Reset(); }

    /// Why no OpenGL context can be made here, or nothing when one can.
    static std::optional<std::string> NoGl() {
        WindowSettings settings;
        settings.allowOffscreen = true;
        settings.hidden = true;
        std::string error;
        // The window is a temporary that closes at the end of this condition, so the probe is gone
        // before the test opens a window of its own.
        if (Window::Open(settings, error)) return std::nullopt;
        return error;
    }

    // The program's data folder is kept apart from the folder for pictures, scenarios and reports,
    // so neither can turn up in checks on the other.
    test::TempDir data, out;
    ProgramOptions options;
};

TEST_F(WindowModeTest, ScreenshotOfTheGameShowsTheCityAndTheHud) {
    // The check comes before any output is captured or any run begun, and the reason from
    // Window::Open goes along with it.
    if (const auto why = NoGl()) SKY_GL_UNAVAILABLE(*why);
    options.screenshot = out.Path() / "game.png";
    options.stats = true;
    options.scene = "Game";
    testing::internal::CaptureStdout();
    ASSERT_EQ(WindowMode::Run(options), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("draw calls"), std::string::npos) << printed;
    EXPECT_NE(printed.find("120 frames"), std::string::npos) << printed;

    const std::optional<Picture> shot = ReadPng(options.screenshot);
    ASSERT_TRUE(shot) << "the screenshot is a readable PNG";
    ASSERT_EQ(shot->width, options.width);
    ASSERT_EQ(shot->height, options.height);
    EXPECT_GT(ColourCount(*shot, 0, 0, shot->width, shot->height), 40u) << "not one colour";
    // The middle of the view is the city, not the HUD: it has many colours too.
    EXPECT_GT(
        ColourCount(*shot, shot->width / 5, shot->height / 4, shot->width * 3 / 5, shot->height * 3 / 4),
        12u);

    // Where the Game scene lays out its health bar at this size.
    test::TestWorld world;
    // The size is set before the scene loads so that the HUD is laid out in the picture's own
    // pixels; at another size the rectangle below would point at the wrong part of the image.
    Screen::SetSize(shot->width, shot->height);
    ASSERT_TRUE(world.LoadScene("Game"));
    const GameObject* bar = GameObject::Find("HUD/HealthBar");
    ASSERT_TRUE(bar && bar->GetComponent<UIRect>());
    // Taken from a second copy of the scene, loaded without playing it, so the test follows the
    // layout instead of repeating its numbers. In a picture 720 high, a rectangle whose top is at
    // 700 begins at image row 20, and the scan at row 23.
    const Rect r = bar->GetComponent<UIRect>()->GetScreenRect();
    const glm::vec3 health(0xE2 / 255.f, 0x3B / 255.f, 0x3B / 255.f);
    int inside = 0, matching = 0;
    // Screen rectangles count from the bottom; image rows from the top. Keep off the edges.
    for (int y = static_cast<int>(shot->height - r.GetMax().y) + 3;
         y < static_cast<int>(shot->height - r.y) - 3; ++y)
        for (int x = static_cast<int>(r.x) + 3; x < static_cast<int>(r.GetMax().x) - 3; ++x) {
            ++inside;
            const glm::vec3 d = glm::abs(shot->At(x, y) - health);
            // The three channel differences are summed, so 0.06 allows about 15 steps of 255 in
            // all, not for each channel.
            matching += d.x + d.y + d.z < 0.06f;
        }
    // Makes sure the share tested next rests on a real area: a bar laid out too small, or off the
    // picture, stops the test here.
    ASSERT_GT(inside, 100);
    // With 1000 pixels inside, at least 901 must match; the rest leaves room for anything drawn
    // over the bar.
    EXPECT_GT(matching, inside * 9 / 10) << "the full health bar, top left";
}

/// The window's pieces as WindowMode puts them together, with SDL events pushed into SDL's own
/// queue as a player's keyboard and mouse would.
TEST_F(WindowModeTest, SdlEventsWalkTheHeroAndPauseThroughTheHud) {
    WindowSettings settings;
    settings.forceOffscreen = true;
    std::string error;
    // Declared before the runtime, so it is destroyed after it: the render module is built on a
    // reference to this window.
    const std::unique_ptr<Window> window = Window::Open(settings, error);
    if (!window) SKY_GL_UNAVAILABLE(error);
    RuntimeOptions runtimeOptions;
    runtimeOptions.dataDir = data.Path();
    Runtime runtime(runtimeOptions);
    runtime.AddModule(ModuleOrder::kRender, std::make_unique<RenderSystem>(*window));
    ASSERT_TRUE(test::LoadScene(runtime, "Game"));
    WindowInput input(window.get());
    input.SetCaptureAllowed(true);
    // The pointer starts captured so that the Escape press further down has something to release.
    input.SetPointerCaptured(true);
    // Polling comes before the frame, so that events pushed since the last call reach the very
    // next frame.
    auto play = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            input.Poll();
            runtime.Frame();
        }
    };
    // SDL_PushEvent copies the event into the queue and returns 1 when it was added, 0 when a
    // filter dropped it and a negative number on failure. A failed ASSERT here leaves only the
    // lambda; the test itself goes on.
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    auto key = [&](SDL_Keycode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // Only the keycode is filled in; the scancode and the modifiers stay zero, so Shift has to
        // be pushed as a key of its own.
        e.key.keysym.sym = code;
        push(e);
    };
    /// A click in the middle of an object's HUD rectangle, in window coordinates.
    auto click = [&](const char* path) {
        const GameObject* target = GameObject::Find(path);
        ASSERT_TRUE(target) << path;
        const glm::vec2 c = target->GetComponent<UIRect>()->GetScreenRect().GetCenter();
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(c.x);
            // HUD rectangles measure y from the bottom while SDL measures it from the top. On a
            // screen 720 high, a centre at y = 100 is clicked at 620.
            e.button.y = static_cast<int>(static_cast<float>(Screen::GetHeight()) - c.y);
            push(e);
        }
    };

    // Lets the scene settle first, so that the start position isn't taken while the hero is still
    // being set up.
    play(30);
    const GameObject* hero = GameObject::Find("Hero");
    ASSERT_TRUE(hero);
    const glm::vec3 start = hero->GetTransform().GetPosition();
    // No key-up follows until after the 60 frames, so both keys count as held for the whole
    // stretch.
    key(SDLK_w, true);
    key(SDLK_LSHIFT, true);
    play(60);
    key(SDLK_w, false);
    key(SDLK_LSHIFT, false);
    // The releases are only queued at this point; these frames deliver them before the hero's
    // position is read.
    play(10);
    const glm::vec3 walked = hero->GetTransform().GetPosition() - start;
    EXPECT_GT(walked.z, 2.f) << "W runs the hero ahead, away from the camera behind it";

    // Escape frees the pointer; the HUD's pause button then pauses and the window's Resume resumes.
    key(SDLK_ESCAPE, true);
    key(SDLK_ESCAPE, false);
    play(2);
    // Checked before the click, since the HUD button can be reached with the mouse only once the
    // pointer is free.
    EXPECT_FALSE(input.IsPointerCaptured());
    click("HUD/BtnPause");
    play(2);
    // The pause shows as a time scale below this limit, so the test doesn't depend on the exact
    // value used while paused.
    EXPECT_LT(Time::TimeScale(), WindowInput::kPausedTimeScale);
    // Kept as a Ref because it is looked at again after Resume, when the window has to exist still
    // but be inactive.
    const Ref<GameObject> pauseWindow = GameObject::Find("Windows/PauseWindow");
    ASSERT_TRUE(pauseWindow) << "the pause window shows";
    EXPECT_FALSE(input.IsPointerCaptured());
    click("Windows/PauseWindow/BtnResume");
    play(2);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    ASSERT_TRUE(pauseWindow);
    EXPECT_FALSE(pauseWindow->IsActiveInHierarchy());

    // Closing the window ends the run.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // One poll is enough for the quit event to become a quit request on the runtime.
    play(1);
    EXPECT_TRUE(runtime.IsQuitRequested());
}

/// The phone profile's pieces as WindowMode puts them together: an OpenGL ES context, the Game
/// scene's on-screen controls, and a finger (pushed into SDL's queue) on the stick walking the hero.
TEST_F(WindowModeTest, ThePhoneProfileDrawsThroughOpenGlEsAndAFingerOnTheStickWalksTheHero) {
    WindowSettings settings;
    settings.forceOffscreen = true;
    settings.openGlEs = true;
    settings.width = ProgramOptions::kPhoneWidth;
    settings.height = ProgramOptions::kPhoneHeight;
    settings.fitToDisplay = true;
    std::string error;
    const std::unique_ptr<Window> window = Window::Open(settings, error);
    if (!window) SKY_GL_UNAVAILABLE(error);
    EXPECT_TRUE(window->GetGlVersion().starts_with("OpenGL ES 3.")) << window->GetGlVersion();
    // Fixed numbers instead of the constants, because fitToDisplay decides the final size: the
    // drawable has to come out at exactly this one.
    ASSERT_EQ(window->GetDrawableSize(), glm::ivec2(1170, 540)) << "half a phone's screen offscreen";
    RuntimeOptions runtimeOptions;
    runtimeOptions.dataDir = data.Path();
    runtimeOptions.handheld = true;
    Runtime runtime(runtimeOptions);
    // The runtime owns the module; this reference stays good as long as the runtime lives and is
    // needed later for the capture.
    RenderSystem& render = runtime.AddModule(ModuleOrder::kRender, std::make_unique<RenderSystem>(*window));
    ASSERT_TRUE(render.IsReady()) << "every shader compiles as GLSL ES";
    ASSERT_TRUE(test::LoadScene(runtime, "Game"));
    WindowInput input(window.get());
    input.SetTouchOnly(true);
    auto play = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            input.Poll();
            runtime.Frame();
        }
    };
    play(30);
    EXPECT_EQ(Log::ErrorCount(), 0);

    // The stick's amber knob is drawn at its place, low on the left.
    const GameObject* knob = GameObject::Find("HUD/TouchControls/MoveStick/Knob");
    ASSERT_TRUE(knob && knob->IsActiveInHierarchy()) << "a phone shows the touch controls";
    // The knob found above lies under this path, so the stick is known to exist by now.
    const Rect stick = GameObject::Find("HUD/TouchControls/MoveStick")->GetComponent<UIRect>()->GetScreenRect();
    const glm::vec2 centre = knob->GetComponent<UIRect>()->GetScreenRect().GetCenter();
    EXPECT_LT(centre.x, 400.f);
    // Screen y counts from the bottom, so less than 270 of 540 means the lower half.
    EXPECT_LT(centre.y, 270.f);
    // The request has to come before the frame that is to be captured, and the picture is taken
    // only after that frame has been drawn.
    render.RequestCapture();
    play(1);
    const std::optional<Pixmap> shot = render.TakeCapture();
    ASSERT_TRUE(shot);
    // The centre goes in without turning y over, unlike with Picture::At: rows of this capture
    // count from the bottom, as HUD rectangles do.
    const Color c = shot->GetPixel(static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_NEAR(c.r, 0xFF / 255.f, 0.05f);
    EXPECT_NEAR(c.g, 0xD2 / 255.f, 0.05f);
    EXPECT_NEAR(c.b, 0x3F / 255.f, 0.08f);

    // A finger comes down on the stick and pushes it to its top edge for a second.
    const GameObject* hero = GameObject::Find("Hero");
    ASSERT_TRUE(hero);
    const glm::vec3 start = hero->GetTransform().GetPosition();
    // SDL gives finger positions as fractions of the window with y from the top: on a screen 540
    // high, y = 135 becomes 0.75. Both ids stay the same in each event, so that down, motion and
    // up belong to one finger.
    auto finger = [&](Uint32 type, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 42;
        e.tfinger.x = at.x / static_cast<float>(Screen::GetWidth());
        e.tfinger.y = 1.f - at.y / static_cast<float>(Screen::GetHeight());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    finger(SDL_FINGERDOWN, stick.GetCenter());
    // A frame between touch and motion lets the finger land on the stick's centre before it moves,
    // so the push is measured from there.
    play(1);
    finger(SDL_FINGERMOTION, {stick.GetCenter().x, stick.GetMax().y});
    // No further events are sent: a finger that stays down has to keep the hero walking.
    play(60);
    EXPECT_GT(glm::distance(hero->GetTransform().GetPosition(), start), 2.f) << "the hero walked";
    finger(SDL_FINGERUP, {stick.GetCenter().x, stick.GetMax().y});
    // Half a second to come to rest before the position is noted; the drift is then measured over
    // the next half second.
    play(30);
    const glm::vec3 stopped = hero->GetTransform().GetPosition();
    play(30);
    EXPECT_LT(glm::distance(hero->GetTransform().GetPosition(), stopped), 0.2f) << "and stops once it is let go";
}

TEST_F(WindowModeTest, PhoneScreenshotIsHalfAPhoneScreenWithItsSticks) {
    if (const auto why = NoGl()) SKY_GL_UNAVAILABLE(*why);
    options.phone = true;
    options.width = ProgramOptions::kPhoneWidth;
    options.height = ProgramOptions::kPhoneHeight;
    options.scene = "Game";
    options.seconds = 0.5;
    options.screenshot = out.Path() / "phone.png";
    ASSERT_EQ(WindowMode::Run(options), 0);
    EXPECT_TRUE(Log::Contains("OpenGL ES 3."));
    const std::optional<Picture> shot = ReadPng(options.screenshot);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 1170);
    ASSERT_EQ(shot->height, 540);
    // The move stick's amber knob, 200 layout units in from the bottom left (at half scale and
    // inside the safe area's margins).
    int amber = 0;
    for (int y = 400; y < 500; ++y)
        for (int x = 60; x < 160; ++x) {
            // The limits bracket the knob's 0xFFD23F, which is about 1.0, 0.82 and 0.25. The upper
            // limit on green keeps out white and bright yellow.
            const glm::vec3 c = shot->At(x, y);
            amber += c.x > 0.9f && c.y > 0.7f && c.y < 0.9f && c.z < 0.4f;
        }
    // The block searched is 100 by 100 pixels, so this asks for just over 5 percent of it.
    EXPECT_GT(amber, 500);
}

TEST_F(WindowModeTest, SdlClicksDragTheMenusMusicSliderAndItsExitQuits) {
    WindowSettings settings;
    settings.forceOffscreen = true;
    std::string error;
    const std::unique_ptr<Window> window = Window::Open(settings, error);
    if (!window) SKY_GL_UNAVAILABLE(error);
    RuntimeOptions runtimeOptions;
    runtimeOptions.dataDir = data.Path();
    Runtime runtime(runtimeOptions);
    runtime.AddModule(ModuleOrder::kRender, std::make_unique<RenderSystem>(*window));
    ASSERT_TRUE(test::LoadScene(runtime, "Menu"));
    WindowInput input(window.get());
    input.SetCaptureAllowed(true);
    input.SetPointerCaptured(true);  // as the window starts
    auto play = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            input.Poll();
            runtime.Frame();
        }
    };
    /// A press and release at a point of an object's HUD rectangle (0..1 across and up it).
    auto press = [&](const char* path, glm::vec2 at) {
        const GameObject* target = GameObject::Find(path);
        ASSERT_TRUE(target) << path;
        const Rect r = target->GetComponent<UIRect>()->GetScreenRect();
        // The point is measured from the lower left corner: {0.01, 0.5} on a slider 400 wide is 4
        // in from its left end, half way up.
        const glm::vec2 p = r.GetMin() + at * r.GetSize();
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(p.x);
            e.button.y = static_cast<int>(static_cast<float>(Screen::GetHeight()) - p.y);
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
    };
    play(90);  // the music starts a second in
    EXPECT_FALSE(input.IsPointerCaptured()) << "the menu frees the pointer for its controls";
    const GameObject* music = GameObject::Find("Music");
    ASSERT_TRUE(music);
    // One percent in, not on the edge itself, so that rounding to whole pixels doesn't put the
    // press outside the slider.
    press("MenuCanvas/Settings/MusicSlider", {0.01f, 0.5f});
    play(2);
    EXPECT_LT(music->GetComponent<AudioSource>()->volume, 0.01f) << "the slider's left end silences the music";
    press("MenuCanvas/BtnExit", {0.5f, 0.5f});
    play(2);
    EXPECT_TRUE(runtime.IsQuitRequested());
}

// Both ways of failing to get a window give the same exit code 2 and one line on stderr that
// points to the headless mode; only the reason differs.
TEST_F(WindowModeTest, WithoutADisplaySaysSoOnOneLineAndExitsTwo) {
    struct Case {
        const char* name;
        const char* driver;  // SDL_VIDEODRIVER
        bool screenshot;
        const char* says;
    };
    const Case cases[] = {
        {"play, no display", nullptr, false, "no display"},
        {"screenshot, no usable driver", "nosuchdriver", true, "cannot start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one turn of the loop, so each case starts from the real environment. A null
        // driver removes SDL_VIDEODRIVER instead of setting it.
        const ScopedEnv env{
            {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", c.driver}};
        // An empty path stands for playing in the window, without a screenshot.
        options.screenshot = c.screenshot ? out.Path() / "none.png" : std::filesystem::path();
        testing::internal::CaptureStderr();
        EXPECT_EQ(WindowMode::Run(options), 2);
        const std::string said = testing::internal::GetCapturedStderr();
        // Counting line ends catches extra messages as well as a missing one.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_NE(said.find("skyhook --headless"), std::string::npos) << said;
        EXPECT_FALSE(std::filesystem::exists(out.Path() / "none.png"));
    }
}

TEST_F(WindowModeTest, ScenarioInTheWindowScreenshotsWhatThePlayerSeesWithoutAFramePassing) {
    if (const auto why = NoGl()) SKY_GL_UNAVAILABLE(*why);
    const ScopedEnv env{{"SDL_VIDEODRIVER", "offscreen"}};
    options.width = 320;
    options.height = 200;
    test::WriteFile(out.Path() / "shot.json", R"({"scene": "Game", "steps": [
        {"wait": 0.5}, {"screenshot": "pictures/city.png"}, {"wait": 0.1}]})");
    // The scenario's picture path is taken relative to this report's folder, not to the scenario
    // file, so the picture is looked for under reports/pictures.
    const std::filesystem::path report = out.Path() / "reports" / "shot.json";
    ASSERT_EQ(ScenarioRunner::Run(out.Path() / "shot.json", options, report, true), 0);

    const std::optional<Picture> shot = ReadPng(out.Path() / "reports" / "pictures" / "city.png");
    ASSERT_TRUE(shot) << "the picture lands beside the report";
    EXPECT_EQ(shot->width, 320);
    EXPECT_EQ(shot->height, 200);
    EXPECT_GT(ColourCount(*shot, 0, 0, shot->width, shot->height), 12u) << "not one colour";

    nlohmann::json steps;
    std::string error;
    ASSERT_TRUE(Assets::ParseFile(report, steps, error)) << error;
    // The json type's assignment takes its operand by value, so the inner array is copied out
    // before the document that holds it is replaced.
    steps = steps["steps"];
    EXPECT_EQ(steps[1]["outcome"], "ok");
    EXPECT_EQ(steps[1]["frame"], steps[0]["frame"]) << "taking the picture plays no frame";
    // A wait of 0.1 s is 6 frames at 60 a second. Counting from the first step also proves that
    // the screenshot between them added none.
    EXPECT_EQ(steps[2]["frame"].get<int>(), steps[0]["frame"].get<int>() + 6);
}

TEST_F(WindowModeTest, TheBootBarTheMenuAndTheLoadingBarShowInTheWindow) {
    if (const auto why = NoGl()) SKY_GL_UNAVAILABLE(*why);
    const ScopedEnv env{{"SDL_VIDEODRIVER", "offscreen"}};
    // From the boot scene: 3 s into its bar, the menu, and 4 s into the loading bar after Play.
    test::WriteFile(out.Path() / "front.json", R"({"steps": [
        {"wait": 3}, {"screenshot": "boot.png"},
        {"until": {"path": "Menu", "active": true}, "timeout": 10}, {"wait": 1}, {"screenshot": "menu.png"},
        {"click": "MenuCanvas/BtnPlay"}, {"wait": 4}, {"screenshot": "loading.png"}]})");
    const std::filesystem::path report = out.Path() / "front" / "report.json";
    ASSERT_EQ(ScenarioRunner::Run(out.Path() / "front.json", options, report, true), 0);
    // The lambda returns a value, so it can't use ASSERT. It reports a missing or wrongly sized
    // picture and passes it on, and the ASSERT after each call stops the test before an empty one
    // is read.
    auto shot = [&](const char* name) {
        std::optional<Picture> p = ReadPng(out.Path() / "front" / name);
        EXPECT_TRUE(p && p->width == options.width && p->height == options.height) << name;
        return p;
    };
    auto blue = [](glm::vec3 c) { return c.z > c.x + 0.25f && c.z > 0.5f; };
    auto dark = [](glm::vec3 c) { return c.x < 0.3f && c.y < 0.3f && c.z < 0.3f; };
    // Both bars are 800 x 32 units on a 1920 x 1080 layout, centred across: at 1280 x 720 from
    // x = 373 to 907, the boot bar's middle at y = 400, the loading bar's at y = 373 (from the top).
    const std::optional<Picture> boot = shot("boot.png");
    ASSERT_TRUE(boot);
    // The two points lie 5 and 80 percent along the bar (27 and 427 of 534 pixels), so the check
    // allows for any progress between them.
    EXPECT_TRUE(blue(boot->At(400, 400))) << "the filled part of the boot bar";
    EXPECT_TRUE(dark(boot->At(800, 400))) << "the part still to fill";
    const std::optional<Picture> loading = shot("loading.png");
    ASSERT_TRUE(loading);
    // Here the points are about 12 and 89 percent along the bar.
    EXPECT_TRUE(blue(loading->At(440, 373))) << "the filled part of the loading bar";
    EXPECT_TRUE(dark(loading->At(850, 373))) << "the part still to fill";
    // The menu: the green Play button low in the middle, the city and the hero above it.
    const std::optional<Picture> menu = shot("menu.png");
    ASSERT_TRUE(menu);
    const glm::vec3 play = menu->At(640, 560);
    EXPECT_TRUE(play.y > play.x + 0.15f && play.y > play.z + 0.15f) << "the Play button";
    EXPECT_GT(ColourCount(*menu, 320, 100, 960, 480), 12u) << "the backdrop is a scene, not a plain colour";
}

TEST_F(WindowModeTest, UnwritableScreenshotExitsOne) {
    if (const auto why = NoGl()) SKY_GL_UNAVAILABLE(*why);
    // Neither folder exists, so the file can't be opened. The run itself works, hence exit code 1
    // and not the 2 of a window that can't start.
    options.screenshot = out.Path() / "missing" / "folder" / "shot.png";
    options.seconds = 0.1;
    EXPECT_EQ(WindowMode::Run(options), 1);
    EXPECT_TRUE(Log::Contains("shot.png"));
}


TEST_F(WindowModeTest, TheHerosArmsStandApartFromHisBodyOnBothSides) {
    if (const auto why = NoGl()) SKY_GL_UNAVAILABLE(*why);
    options.screenshot = out.Path() / "hero.png";
    options.scene = "Game";
    options.seconds = 1;
    ASSERT_EQ(WindowMode::Run(options), 0);
    const std::optional<Picture> shot = ReadPng(options.screenshot);
    ASSERT_TRUE(shot);
    // The suit's red and the trim's blue, as lit; the street is grey, the crossing white.
    const auto suit = [](const glm::vec3& c) {
        // A ratio between channels tells a hue from a brightness: grey at 0.5 fails because 0.5
        // isn't above 2 * 0.5, while a lit red of (0.5, 0.1, 0.1) passes.
        const bool red = c.x > 0.35f && c.x > 2.f * c.y && c.x > 2.f * c.z;
        const bool blue = c.z > 0.25f && c.z > 1.6f * c.x && c.z > 1.3f * c.y;
        return red || blue;
    };
    // The camera follows the hero from behind: he stands in the middle of the lower half.
    const int x0 = shot->width * 3 / 8, x1 = shot->width * 5 / 8;
    int armsApart = 0;
    for (int y = shot->height / 2; y < shot->height * 7 / 8; ++y) {
        int runs = 0;
        bool in = false;
        for (int x = x0; x < x1; ++x) {
            const bool s = suit(shot->At(x, y));
            // Counts a run where it begins, at a suit pixel that follows one that isn't. A row
            // such as arm, gap, body, gap, arm gives 3; an arm touching the body brings it down to
            // 2.
            runs += s && !in;
            in = s;
        }
        armsApart += runs >= 3;
    }
    // At 720 rows this needs at least 19, so a few stray rows can't pass for arms held apart.
    EXPECT_GT(armsApart, shot->height / 40) << "rows showing an arm, the body and the other arm apart";
}
}  // namespace
}  // namespace sky
