/*
 * Loads AudioClip assets from a generated content folder and inspects the samples they synthesize,
 * counting zero crossings to judge pitch and taking peaks to judge loudness. The same folder holds
 * a table of faulty clips, which must fail to load with one logged error apiece.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/foundation/Log.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

struct BadClip {
    const char* name;
    const char* json;
    const char* place;
};
// The names double as file names. LongEnvelope asks for 0.4 + 0.4 = 0.8 s of attack and release in
// a clip of 0.5 s.
const BadClip kBadClips[] = {
    {"NoLength", R"({"type": "AudioClip", "tone": {"frequency": 440}})", "at /length"},
    {"NegativeLength", R"({"type": "AudioClip", "length": -1, "tone": {"frequency": 440}})", "at /length"},
    {"Silent", R"({"type": "AudioClip", "length": 1})", "at /tone"},
    {"SlideFromNowhere", R"({"type": "AudioClip", "length": 1, "tone": {"to": 800}})", "at /tone/frequency"},
    {"BadWave", R"({"type": "AudioClip", "length": 1, "tone": {"frequency": 440, "wave": "kazoo"}})",
     "at /tone/wave"},
    {"LoudNoise", R"({"type": "AudioClip", "length": 1, "noise": 2})", "at /noise"},
    {"BadSustain", R"({"type": "AudioClip", "length": 1, "noise": 1, "envelope": {"sustain": 2}})",
     "at /envelope/sustain"},
    {"LongEnvelope",
     R"({"type": "AudioClip", "length": 0.5, "noise": 1, "envelope": {"attack": 0.4, "release": 0.4}})",
     "at /envelope"},
    {"TextLength", R"({"type": "AudioClip", "length": "long", "noise": 1})", "at /length"},
    {"UnknownField", R"({"type": "AudioClip", "length": 1, "noise": 1, "pitch": 2})", "at /pitch"},
};

/// Clips to synthesize and the bad ones, written before the world indexes them.
test::ContentFolder Content() {
    test::ContentFolder content{
        {"assets/sfx/Beep.json", R"({"type": "AudioClip", "length": 0.5,
            "tone": {"frequency": 440}, "envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.1},
            "volume": 0.8})"},
        {"assets/sfx/Siren.json", R"({"type": "AudioClip", "length": 1,
            "tone": {"frequency": 200, "to": 2000, "wave": "square"}})"},
        {"assets/sfx/Crash.json", R"({"type": "AudioClip", "length": 0.3, "noise": 1})"}};
    for (const BadClip& c : kBadClips)
        content.Write("assets/" + std::string(c.name) + ".json", c.json);
    return content;
}

/// Sign changes among samples [from, to).
int Crossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    // Starts one past from, since each step compares a sample with the one before it. Zero counts
    // as positive, so touching zero from above adds nothing.
    for (size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

class AudioClipTest : public ::testing::Test {
protected:
    // For the good clips only: a failed load returns null, which must not be dereferenced.
    AudioClip& Load(const char* name) { return *world.Load<AudioClip>(name); }
    // Must stay declared above world, whose initializer takes the path of the finished folder.
    test::ContentFolder content = Content();
    test::TestWorld world{content.Path()};
};

TEST_F(AudioClipTest, ToneAndEnvelopeShapeTheSynthesizedSamples) {
    const AudioClip& beep = Load("Beep");
    const std::vector<float>& s = *beep.GetSamples();
    ASSERT_EQ(s.size(), static_cast<size_t>(std::ceil(0.5 * AudioClip::kSampleRate)));
    EXPECT_EQ(beep.GetSamples().get(), &s) << "synthesized once";
    // 440 Hz crosses zero 880 times a second: 88 times in the 0.1 s after the decay.
    EXPECT_NEAR(Crossings(s, 4410 * 2, 4410 * 3), 88, 2);
    auto peak = [&](size_t from, size_t to) {
        float p = 0;
        for (size_t i = from; i < to; ++i)
            p = std::max(p, std::abs(s[i]));
        return p;
    };
    EXPECT_EQ(s[0], 0.f) << "the attack starts from silence";
    EXPECT_NEAR(peak(441, 1000), 0.8f, 0.02f) << "attack peak at the clip's volume";
    EXPECT_NEAR(peak(4410 * 2, 4410 * 3), 0.4f, 0.01f) << "sustain level x volume";
    EXPECT_LT(peak(s.size() - 40, s.size()), 0.01f) << "the release fades out";

    // A slide from 200 Hz to 2000 Hz crosses zero far more often at its end than at its start.
    const std::vector<float>& siren = *Load("Siren").GetSamples();
    const int early = Crossings(siren, 0, 4410), late = Crossings(siren, siren.size() - 4410, siren.size());
    // The slide covers 1800 Hz in 1 s, so the first tenth climbs from 200 to 380 Hz, 290 on
    // average, and the last from 1820 to 2000, 1910 on average. Two crossings a cycle give 58 and
    // 382.
    EXPECT_NEAR(early, 2 * 0.1 * 290, 12);
    EXPECT_NEAR(late, 2 * 0.1 * 1910, 25);

    // Noise is the same on every synthesis of the same clip.
    const AudioClip& crash = Load("Crash");
    // A second clip built by hand with the same name, length and noise makes its own samples, so
    // values are compared and not a shared buffer.
    AudioClip again("Crash");
    again.length = crash.length;
    again.noise = crash.noise;
    EXPECT_EQ(*again.GetSamples(), *crash.GetSamples());
    // 0.3 s is 13230 samples, and random signs flip at about half of them, far above the bound.
    EXPECT_GT(Crossings(*crash.GetSamples(), 0, crash.GetSamples()->size()), 2000);
}

TEST_F(AudioClipTest, MalformedClipsGiveOneErrorNamingFileAndPlace) {
    for (const BadClip& c : kBadClips) {
        SCOPED_TRACE(c.name);
        Log::ClearCaptured();
        EXPECT_EQ(world.Rt().GetAssets().Load<AudioClip>(c.name), nullptr);
        // Ends the test on a wrong count, because back() on an empty list is undefined.
        ASSERT_EQ(Log::ErrorCount(), 1);
        const std::string& line = Log::Captured().back().text;
        EXPECT_NE(line.find(std::string(c.name) + ".json"), std::string::npos) << line;
        EXPECT_NE(line.find(c.place), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace sky
