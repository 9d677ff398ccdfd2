/*
 * Draws small scenes through the real render system into an offscreen window and checks the pixels
 * that come back. Each test runs with and without multisampling. The fixture opens the window,
 * adds the renderer to a headless world, and makes a camera and a sun; tests then place boxes,
 * ropes or HUD elements and call Draw, which renders one frame and returns its picture. Pixel rows
 * count from the bottom, and colours are compared with tolerances rather than exactly.
 */
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/Gl.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "support/GlRequirement.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

// Sums the differences of red, green and blue and ignores alpha, so it runs from 0 to 3 for
// channels within 0 to 1: pure red against pure blue gives 2.
float Distance(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

/// A 320 x 180 offscreen window (with and without multisampling) drawing a headless world: a
/// main camera at the origin looking along +Z and a sun shining the same way (so faces turned to
/// the camera are fully lit).
class RenderSystemTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        WindowSettings settings;
        settings.width = 320;
        settings.height = 180;
        settings.forceOffscreen = true;
        settings.vsync = false;
        settings.samples = GetParam();
        std::string error;
        window = Window::Open(settings, error);
        // Nothing below works without a window. TearDown still runs after a set-up that ends
        // early, and resetting empty pointers does nothing.
        if (!window) SKY_GL_UNAVAILABLE(error);
        world = std::make_unique<test::TestWorld>();
        // The world takes ownership of the render system, which is built on a reference to the
        // window; the fixture keeps a plain pointer that is valid as long as the world is.
        render = &world->Rt().AddModule(ModuleOrder::kRender, std::make_unique<RenderSystem>(*window));
        ASSERT_TRUE(render->IsReady());
        GameObject& cam = world->Make("Main Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<Camera>();
        sun = &world->Make("Sun").AddComponent<Light>();
    }
    // The world goes first because its render system was built on the window and must not outlive
    // it. Screen is reset last so that no size carries over to the next test.
    void TearDown() override {
        world.reset();
        window.reset();
        Screen::Reset();
    }

    // Makes a cube with edges of the given length. Callers may replace the scale afterwards to get
    // slabs and pillars.
    MeshRenderer& Box(glm::vec3 position, Color color, float size = 2) {
        GameObject& go = world->Make("Box");
        go.GetTransform().SetPosition(position);
        go.GetTransform().SetLocalScale(glm::vec3(size));
        MeshRenderer& r = go.AddComponent<MeshRenderer>();
        r.GetMaterial()->SetColor("_Color", color);
        return r;
    }
    // The capture has to be requested before the frame runs, as it is that frame's picture which
    // is then taken. Each call advances the world by one frame.
    Pixmap Draw() {
        render->RequestCapture();
        world->Frames(1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::optional<Pixmap> picture = render->TakeCapture();
        EXPECT_TRUE(picture.has_value());
        EXPECT_EQ(render->TakeCapture(), std::nullopt) << "a capture is handed out once";
        // If the capture failed, an empty picture lets the test go on and report its own checks
        // instead of reading an empty optional.
        return picture ? *picture : Pixmap();
    }
    /// The UI canvas at the reference size of the window (layout units are pixels).
    GameObject& Canvas() {
        GameObject& go = world->Make("HUD");
        // The type needs its namespace here because the method of the same name hides it.
        go.AddComponent<sky::Canvas>().referenceResolution = {320, 180};
        return go;
    }
    // Pins an element to one point of its parent by using the same value for both anchors and the
    // pivot. On the 320 x 180 canvas, anchor (1, 0.5) with size 120 x 60 covers x 200 to 320 and y
    // 60 to 120.
    static GameObject& Element(GameObject& parent, glm::vec2 anchor, glm::vec2 size) {
        GameObject& go = GameObject::Create("Element", &parent.GetTransform());
        UIRect& r = go.AddComponent<UIRect>();
        r.anchorMin = r.anchorMax = r.pivot = anchor;
        r.sizeDelta = size;
        return go;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<test::TestWorld> world;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
    Light* sun = nullptr;
};

TEST_P(RenderSystemTest, WorldIsSeenFromTheMainCameraLitAndLeftHanded) {
    ASSERT_EQ(window->GetDrawableSize(), glm::ivec2(320, 180));
    // Compares just on or off, since a driver may grant another number of samples than asked for.
    EXPECT_EQ(window->GetSamples() > 0, GetParam() > 0);
    EXPECT_EQ(Screen::GetSize(), glm::vec2(320, 180));
    Box({-2.5f, 0, 8}, {1, 0, 0, 1});  // left of the view (+X is right)
    Box({2.5f, 0, 8}, {0, 0, 1, 1});
    const Pixmap lit = Draw();
    // Box centres land at about 30 % and 70 % across, mid-height.
    const Color left = lit.GetPixel(96, 90), right = lit.GetPixel(224, 90);
    EXPECT_GT(left.r, 0.8f);
    EXPECT_LT(left.b, 0.3f);
    EXPECT_GT(right.b, 0.8f);
    EXPECT_LT(right.r, 0.3f);
    // Above them: sky, blue over the horizon.
    const Color sky = lit.GetPixel(160, 175);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(Distance(sky, left), 0.5f);

    // Sun behind the boxes: the faces the camera sees are in shade (only ambient light).
    sun->GetTransform().SetRotation(Transform::EulerToQuat({0, 180, 0}));
    const Pixmap shaded = Draw();
    EXPECT_LT(shaded.GetPixel(96, 90).r, left.r - 0.3f);
    // Ambient light must keep the shaded face from going fully black.
    EXPECT_GT(shaded.GetPixel(96, 90).r, 0.05f);
}

TEST_P(RenderSystemTest, DistanceFadesIntoTheHorizonAndTexturesAndRopesShow) {
    camera->backgroundColor = {0.1f, 0.2f, 0.6f, 1};
    // The background moved 55 % of the way to white, which comes to about (0.595, 0.64, 0.82).
    const Color horizon{0.1f + 0.9f * 0.55f, 0.2f + 0.8f * 0.55f, 0.6f + 0.4f * 0.55f, 1};
    Box({-3, 0, 8}, {0.2f, 0.2f, 0.2f, 1});
    Box({400, 0, 1000 * 0.8f}, {0.2f, 0.2f, 0.2f, 1}, 150);  // far right, the same size on screen
    Texture checker;
    checker.color = {1, 1, 0, 1};
    checker.pattern.kind = "checker";
    checker.pattern.color2 = {0, 0, 0, 1};
    checker.pattern.cells = 2;
    checker.size = {8, 8};
    // The box is white so that the texture's yellow and black reach the screen without a tint.
    Box({0, 0, 6}, Color::White(), 2.5f).GetMaterial()->SetTexture("_MainTex", &checker);
    LineRenderer& rope = world->Make("Rope").AddComponent<LineRenderer>();
    rope.SetPositions({{-10, -2.5f, 10}, {10, -2.5f, 10}});
    rope.startWidth = rope.endWidth = 0.6f;
    rope.startColor = rope.endColor = {0, 1, 0, 1};
    const Pixmap p = Draw();

    const Color near = p.GetPixel(102, 90);
    const Color far = p.GetPixel(238, 90);
    EXPECT_GT(Distance(near, horizon), 0.6f);
    EXPECT_LT(Distance(far, horizon), 0.25f) << far.r << " " << far.g << " " << far.b;

    int yellow = 0, dark = 0;
    // Covers 50 x 40 = 2000 pixels in the middle of the view, so each colour needs just over a
    // twentieth of them. Each comparison adds 1 when true.
    for (int y = 70; y < 110; ++y)
        for (int x = 135; x < 185; ++x) {
            const Color c = p.GetPixel(x, y);
            yellow += c.r > 0.7f && c.g > 0.7f && c.b < 0.3f;
            dark += c.r < 0.2f && c.g < 0.2f;
        }
    EXPECT_GT(yellow, 100);
    EXPECT_GT(dark, 100);

    int green = 0;
    // Walks up one column near the left edge; a rope that runs across the view must cross it.
    for (int y = 0; y < 90; ++y) {
        const Color c = p.GetPixel(20, y);
        green += c.g > 0.7f && c.r < 0.3f;
    }
    EXPECT_GT(green, 2) << "the rope crosses the lower half of the view";
}

TEST_P(RenderSystemTest, CityBlocksOfManyColoursTakeOneDrawCall) {
    // A 4 x 4 wall facing the camera, with x and y at -4.5, -1.5, 1.5 and 4.5. Colour goes by
    // column, giving four colours that must not split the batch.
    for (int i = 0; i < 16; ++i)
        Box({static_cast<float>(i % 4) * 3 - 4.5f, static_cast<float>(i / 4) * 3 - 4.5f, 20},
            {i % 4 * 0.25f, 0.5f, 1 - i % 4 * 0.25f, 1});
    Draw();
    // The sun's shadow map, the sky and one instanced batch; no HUD.
    EXPECT_EQ(render->GetLastDraw().drawCalls, 3);
    // The shadow map and the sky count as draw calls but add no triangles here: each box is
    // counted once.
    EXPECT_EQ(render->GetLastDraw().triangles,
              16 * PrimitiveMesh::Get(PrimitiveType::Box).GetTriangleCount());
}

TEST_P(RenderSystemTest, ThePillarsShadowIsDarkerThanTheLitGroundBesideIt) {
    // Looking down at a floor from the south; the sun low in the west, so the shadow of a pillar
    // in the middle falls east of it, across ground the camera sees.
    camera->GetTransform().SetPosition({0, 14, -14});
    camera->GetTransform().SetRotation(glm::quat(glm::radians(glm::vec3(45, 0, 0))));
    // Pitch 40 and yaw 90 send the light towards +X and down. A 6 m pillar then throws a shadow
    // about 6 / tan 40° = 7 m long, well past the point sampled at x = 4.
    sun->GetTransform().SetRotation(glm::quat(glm::radians(glm::vec3(40, 90, 0))));
    MeshRenderer& floor = Box({0, -0.5f, 0}, {0.8f, 0.8f, 0.8f, 1});
    // The slab is 1 m thick and centred at -0.5, so its top lies at y = 0, where the ground points
    // are sampled.
    floor.GetTransform().SetLocalScale({40, 1, 40});
    // Leaves the pillar as the one caster, so the floor cannot darken itself.
    floor.castShadows = false;
    Box({0, 3, 0}, {0.8f, 0.3f, 0.3f, 1}).GetTransform().SetLocalScale({1, 6, 1});
    const Pixmap p = Draw();
    // Finds the pixel showing a world point. This works because the camera has not moved since the
    // picture was drawn and both calls count from the bottom left.
    const auto at = [&](glm::vec3 world) {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return p.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const auto brightness = [](const Color& c) { return c.r + c.g + c.b; };
    // The pillar is 1 m wide, so its shadow stays near z = 0 and the point at z = 4 is lit.
    const Color shade = at({4, 0, 0}), litEast = at({4, 0, 4}), litWest = at({-4, 0, 0});
    EXPECT_LT(brightness(shade), 0.7f * brightness(litEast)) << "east of the pillar, against the ground north of it";
    EXPECT_LT(brightness(shade), 0.7f * brightness(litWest)) << "against the ground on the sun's side";
    EXPECT_NEAR(brightness(litEast), brightness(litWest), 0.06f) << "the ground round it is evenly lit";
}

TEST_P(RenderSystemTest, HudDrawsImagesFillsAndLabelsOverTheWorld) {
    camera->GetGameObject().SetActive(false);  // no main camera: only the HUD on the clear colour
    GameObject& hud = Canvas();
    Element(hud, {0, 1}, {100, 20}).AddComponent<Image>().color = {0.886f, 0.231f, 0.231f, 1};  // #E23B3B
    Image& half = Element(hud, {0, 0}, {100, 20}).AddComponent<Image>();
    half.color = {0, 1, 0, 1};
    half.imageType = ImageType::Filled;
    // Half of the 100 pixel bar is x 0 to 50, so the samples at x = 25 and 75 fall in the middle
    // of the filled and the empty part.
    half.SetFillAmount(0.5f);
    GameObject& box = Element(hud, {1, 0.5f}, {120, 60});
    box.AddComponent<Image>().color = Color::Black();
    GameObject& label = GameObject::Create("Label", &box.GetTransform());
    UIRect& full = label.AddComponent<UIRect>();
    // Anchors at opposite corners with no extra size stretch the label over its whole parent,
    // which Element cannot do as it pins to a point.
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    full.sizeDelta = {0, 0};
    Text& text = label.AddComponent<Text>();
    // The tag colours the first word green; the second falls back to the text's own white. The
    // black box behind keeps other bright pixels out of the counts.
    text.text = "<color=#00FF00>GO</color> GO";
    text.color = {1, 1, 1, 1};
    text.fontSize = 26;
    text.alignment = TextAnchor::MiddleCenter;
    const Pixmap p = Draw();

    EXPECT_LT(Distance(p.GetPixel(50, 170), {0.886f, 0.231f, 0.231f, 1}), 0.03f) << "top left bar";
    EXPECT_LT(Distance(p.GetPixel(25, 10), {0, 1, 0, 1}), 0.03f) << "filled half";
    EXPECT_GT(Distance(p.GetPixel(75, 10), {0, 1, 0, 1}), 0.5f) << "empty half";
    int green = 0, white = 0;
    // These bounds are exactly the black box's rectangle.
    for (int y = 60; y < 120; ++y)
        for (int x = 200; x < 320; ++x) {
            const Color c = p.GetPixel(x, y);
            green += c.g > 0.8f && c.r < 0.2f;
            white += c.r > 0.8f && c.g > 0.8f && c.b > 0.8f;
        }
    EXPECT_GT(green, 20) << "the coloured run";
    EXPECT_GT(white, 20) << "the plain run";
    EXPECT_GT(render->GetLastDraw().drawCalls, 0);

    // The group sits on the canvas object, so its alpha fades every element below it, and the
    // bar's place shows the clear colour.
    hud.AddComponent<CanvasGroup>().alpha = 0;
    const Pixmap hidden = Draw();
    EXPECT_GT(Distance(hidden.GetPixel(50, 170), {0.886f, 0.231f, 0.231f, 1}), 0.5f);
}

// The names must differ between parameters: a second non-zero sample count would need a name of
// its own.
INSTANTIATE_TEST_SUITE_P(RenderSystem, RenderSystemTest, ::testing::Values(0, 4),
                         [](const auto& info) { return info.param ? "Multisampled" : "Plain"; });

}  // namespace
}  // namespace sky
