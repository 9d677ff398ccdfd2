#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace sky {
namespace {

std::shared_ptr<const std::vector<float>> Constant(float value, size_t n) {
    return std::make_shared<const std::vector<float>>(n, value);
}

TEST(AudioMixerTest, MixAddsOverlappingVoicesAndAdvancesEachAtItsPitch) {
    std::vector<MixVoice> voices = {
        {1, Constant(0.25f, 100), 1, 0, 1, false, false, 0},
        {2, Constant(0.5f, 100), 0.5f, 0, 2, false, false, 0},
        {3, Constant(0.5f, 100), 1, 0, 1, false, true, 0},  // paused
        {4, Constant(0.1f, 10), 1, 1, 1, true, false, 5},   // looping, panned right
    };
    std::vector<float> out(2 * 60);
    AudioMixer::Mix(voices, out.data(), 60, 2, AudioClip::kSampleRate);
    // Frame 0: 0.25 + 0.5 x 0.5 on both sides, plus the panned voice on the right only.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.6f);
    // The double-pitch voice has run out after 50 frames; the first still sounds.
    EXPECT_FLOAT_EQ(out[2 * 55], 0.25f);
    EXPECT_DOUBLE_EQ(voices[0].position, 60);
    EXPECT_DOUBLE_EQ(voices[1].position, 100);
    EXPECT_DOUBLE_EQ(voices[2].position, 0);
    EXPECT_DOUBLE_EQ(voices[3].position, 5) << "60 frames later the 10-sample loop is back where it began";
    EXPECT_FLOAT_EQ(out[2 * 59 + 1], 0.35f);

    // Loud sums are clamped; a device at twice the clip rate reads half a sample per frame.
    std::vector<MixVoice> loud = {{1, Constant(0.8f, 10), 1, 0, 1, false, false, 0},
                                  {2, Constant(0.8f, 10), 1, 0, 1, false, false, 0}};
    std::vector<float> mono(4);
    AudioMixer::Mix(loud, mono.data(), 4, 1, AudioClip::kSampleRate * 2);
    EXPECT_FLOAT_EQ(mono[0], 1.f);
    EXPECT_DOUBLE_EQ(loud[0].position, 2);
}

}  // namespace
}  // namespace sky
