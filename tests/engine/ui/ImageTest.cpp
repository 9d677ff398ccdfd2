/*
 * Checks that an image's fill amount stays within 0 to 1 whether it is set by the setter, by a
 * direct write to the field or by a scene template.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/foundation/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Image.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

TEST(ImageTest, FillAmountStaysWithinZeroAndOne) {
    test::TestWorld world;
    Image& image = world.Make("Bar").AddComponent<Image>();
    const std::pair<float, float> cases[] = {
        {0.3f, 0.3f}, {5, 1}, {-2, 0}, {1, 1}, {0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& [set, expected] : cases) {
        image.SetFillAmount(set);
        // Exact comparison works for NaN too, because the expected result is 0 and not NaN.
        EXPECT_EQ(image.GetFillAmount(), expected) << set;
        EXPECT_EQ(image.fillAmount, expected) << set;
    }
    // A direct write out of range still reads clamped.
    image.fillAmount = 7;
    // The write above bypassed SetFillAmount, so the getter has to clamp by itself.
    EXPECT_EQ(image.GetFillAmount(), 1.f);

    // A configured fill of 5 is clamped with one log line.
    const auto desc = nlohmann::json::parse(R"({"name": "Hud", "components": [
        {"type": "UIRect"}, {"type": "Image", "imageType": 1, "fillMethod": 2, "fillAmount": 5}]})");
    std::string error;
    GameObject* hud = SceneLoader::BuildTemplate(desc, "hud.json", nullptr, std::nullopt, error);
    // A fatal check, since hud is dereferenced right after it.
    ASSERT_NE(hud, nullptr) << error;
    const Image* configured = hud->GetComponent<Image>();
    EXPECT_EQ(configured->GetFillAmount(), 1.f);
    // Reading the field as well shows that loading stored the clamped value, not just that the
    // getter hides the 5.
    EXPECT_EQ(configured->fillAmount, 1.f);
    EXPECT_EQ(configured->fillMethod, FillMethod::Radial360);
    EXPECT_TRUE(Log::Contains("fillAmount 5 clamped to 1"));
}

}  // namespace
}  // namespace sky
