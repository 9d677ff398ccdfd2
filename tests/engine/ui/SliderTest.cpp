/*
 * Drives a slider through its setters and compares the value it reads back with the changes its
 * listener recorded. The fixture collects each notification in heard, which a test clears when it
 * wants to look at one step alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Slider.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

class SliderTest : public ::testing::Test {
protected:
    SliderTest() {
        slider = &world.Make("Volume").AddComponent<Slider>();
        slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    }
    test::TestWorld world;
    Slider* slider = nullptr;
    std::vector<float> heard;
};

TEST_F(SliderTest, ValuesAreClampedAndEveryChangeIsHeardOnce) {
    struct Step {
        float set;
        float value;
        bool heard;
    };
    // Each step starts from the value the last one left, so the order matters. Setting 2 after 3
    // is silent because both clamp to 1: the comparison is made on the clamped value.
    const Step steps[] = {
        {0.7f, 0.7f, true}, {0.7f, 0.7f, false},  {3, 1, true},          {2, 1, false},
        {-1, 0, true},      {0.25f, 0.25f, true}, {0.25f, 0.25f, false},
    };
    for (const Step& s : steps) {
        heard.clear();
        slider->SetValue(s.set);
        EXPECT_FLOAT_EQ(slider->GetValue(), s.value) << s.set;
        EXPECT_EQ(heard, s.heard ? std::vector<float>{s.value} : std::vector<float>{}) << s.set;
    }
    heard.clear();
    slider->SetValueWithoutNotify(0.9f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.9f);
    EXPECT_TRUE(heard.empty());
}

TEST_F(SliderTest, WholeNumbersAndRangeChanges) {
    slider->minValue = 1;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    slider->SetValue(4.4f);
    EXPECT_EQ(slider->GetValue(), 4.f);
    slider->SetValue(4.6f);
    EXPECT_EQ(slider->GetValue(), 5.f);
    // Exactly two entries, so writing the range and wholeNumbers fields notified no one.
    EXPECT_EQ(heard, (std::vector<float>{4, 5}));
    // The value 5 in the range 1 to 10 gives (5 - 1) / (10 - 1).
    EXPECT_FLOAT_EQ(slider->GetNormalizedValue(), 4.f / 9.f);
    slider->SetNormalizedValue(1);
    EXPECT_EQ(slider->GetValue(), 10.f);
    // Narrowing the range keeps reads inside it.
    slider->maxValue = 6;
    // No setter ran after the range changed, so the clamping happens on reading.
    EXPECT_EQ(slider->GetValue(), 6.f);
}

}  // namespace
}  // namespace sky
