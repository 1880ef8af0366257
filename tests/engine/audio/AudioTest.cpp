/*
 * Checks sound playback through sources attached to objects in a World, and the sample data of
 * generated clips. Playback needs a headless presentation installed into the World, which supplies
 * the audio device; one test leaves it out to see how a source behaves without a device. The clip
 * tests need neither World nor device and read the samples directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/platform/Presentation.h"

using namespace engine;

namespace {

// Sets an environment variable for the life of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    // The optional tells a variable that was unset from one that was set but empty, so the first
    // is removed again and the second gets its empty value back.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

Presentation headless(World& world) {
    PresentationOptions o;
    o.headless = true;
    o.width = 64;
    o.height = 64;
    return installPresentation(world, o);
}

int zeroCrossings(const std::vector<float>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    return n;
}

}  // namespace

TEST(Audio, FallsBackToTheSilentDriverWhenNoDeviceOpens) {
    // Must be set before the presentation is installed, since SDL reads the driver name when audio
    // starts. Being declared first, it is also restored last, after the World is gone.
    ScopedEnv env("SDL_AUDIODRIVER", "no-such-sound-card");
    ScopedLogCapture logs(true);
    World world;
    const Presentation p = headless(world);
    ASSERT_TRUE(p.audio);
    ASSERT_NE(p.audio->device(), nullptr);
    EXPECT_EQ(p.audio->device()->driverName(), "dummy");
    bool told = false;
    for (const auto& t : logs.texts(LogLevel::Info))
        told = told || t.find("silent driver") != std::string::npos;
    EXPECT_TRUE(told);
}

TEST(Audio, OneShotsOverlapPlayRestartsAndStopEndsEverything) {
    World world;
    const Presentation p = headless(world);
    ASSERT_NE(p.audio->device(), nullptr);

    auto source = world.createObject("speaker")->addComponent<AudioSource>();
    // Long enough to be still sounding when checked; playback runs in real time.
    source->clip = synth::tone(440.0f, 3.0f);
    const AudioClipPtr blip = synth::chirp(300.0f, 900.0f, 3.0f);

    source->play();
    EXPECT_TRUE(source->isPlaying());
    source->playOneShot(blip);
    source->playOneShot(blip);
    // The clip started by play() is not part of this count.
    EXPECT_EQ(source->oneShotsPlaying(), 2);
    EXPECT_TRUE(source->isPlaying());

    // Playing again restarts the clip and leaves the one-shots alone.
    source->play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 2);
    world.runFrames(3);

    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0);

    // More sounds at once than the mixer starts with: it makes room.
    for (int i = 0; i < 40; ++i) source->playOneShot(blip, 0.1f);
    // The stop above cleared the earlier one-shots, so exactly the 40 new ones are counted.
    EXPECT_EQ(source->oneShotsPlaying(), 40);

    // Disabling the source silences what it started.
    source->play();
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0);
}

TEST(Audio, SourcesWithoutADeviceAreSilentAndSafe) {
    World world;  // no presentation installed
    auto source = world.createObject("speaker")->addComponent<AudioSource>();
    source->clip = synth::tone(440.0f, 0.1f);
    source->play();
    source->playOneShot(source->clip);
    // A null clip is ignored rather than played.
    source->playOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    source->stop();

    source->clip = nullptr;  // no clip: nothing to play
    World loud;
    headless(loud);
    auto empty = loud.createObject("speaker")->addComponent<AudioSource>();
    empty->play();
    EXPECT_FALSE(empty->isPlaying());
}

TEST(Audio, SynthesisedClipsHaveTheirPitchAndLength) {
    const AudioClipPtr a = synth::tone(440.0f, 0.5f);
    EXPECT_EQ(a->sampleRate(), synth::kSampleRate);
    EXPECT_NEAR(a->length(), 0.5f, 1e-3f);
    EXPECT_NEAR(zeroCrossings(a->samples()), 440, 4);  // two per cycle over half a second
    EXPECT_NEAR(a->samples().front(), 0.0f, 1e-3f);    // no click at either end
    EXPECT_NEAR(a->samples().back(), 0.0f, 1e-2f);

    // A rising chirp crosses zero more often in its second half.
    const AudioClipPtr up = synth::chirp(200.0f, 800.0f, 1.0f);
    const auto& s = up->samples();
    const std::vector<float> first(s.begin(), s.begin() + static_cast<long>(s.size() / 2));
    const std::vector<float> second(s.begin() + static_cast<long>(s.size() / 2), s.end());
    // A linear sweep from 200 to 800 Hz averages 350 Hz in the first half and 650 Hz in the
    // second, a ratio near 1.86, which clears the required 1.5. Multiplying before dividing keeps
    // integer arithmetic from turning 3 / 2 into 1.
    EXPECT_GT(zeroCrossings(second), zeroCrossings(first) * 3 / 2);

    const AudioClipPtr n1 = synth::noiseBurst(0.2f, 0.7f, 10.0f, 0.5f, 3);
    const AudioClipPtr n2 = synth::noiseBurst(0.2f, 0.7f, 10.0f, 0.5f, 3);
    // Equal arguments must give equal samples, so the noise cannot depend on earlier calls.
    EXPECT_EQ(n1->samples(), n2->samples());
    float peak = 0.0f;
    for (float v : n1->samples()) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 1.0f);
    // The lower bound rules out a silent buffer, which would pass the check above.
    EXPECT_GT(peak, 0.05f);

    // The entry with frequency 0 still takes up its time: 0.25 + 0.25 + 0.5 gives one second.
    const AudioClipPtr tune =
        synth::melody({{synth::noteFrequency(0), 0.25f}, {0.0f, 0.25f}, {synth::noteFrequency(3), 0.5f}});
    EXPECT_NEAR(tune->length(), 1.0f, 1e-3f);
    EXPECT_NEAR(synth::noteFrequency(12), 880.0f, 1e-2f);
    // Joining adds the lengths, 0.5 + 0.5, while mixing keeps the longer one, here the 1.0 of the
    // chirp.
    EXPECT_NEAR(synth::concat({a, a})->length(), 1.0f, 1e-3f);
    EXPECT_NEAR(synth::mix({a, up})->length(), 1.0f, 1e-3f);
}
