/*
 * Tests sound from the mixer up to its sources and the synthesiser that makes the clips. AudioTest
 * drives a bare Audio with short clips of known samples, so that each mixed frame can be worked
 * out by hand, mostly at 100 samples a second. AudioSourceTest does the same through a scene and
 * the engine's own audio. The synthesis tests check envelopes, notes, limiting and loop joins on
 * plain sample vectors. Time moves in two ways, by mixing frames or by advance(), and both must
 * end a one-shot at its length.
 */
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/Synth.h"
#include "support/TestEngine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using platform::Audio;
using platform::AudioClip;
using platform::AudioSource;
using platform::ClipRef;
using platform::Log;

namespace {

ClipRef makeClip(std::string name, int rate, std::vector<float> samples) {
    // The samples are supplied up front, so nothing is deferred and tests can predict each mixed
    // value.
    return std::make_shared<const AudioClip>(AudioClip{std::move(name), rate, std::move(samples)});
}

// A clip holding one level for `count` samples.
ClipRef level(float value, int count = 100, int rate = 100, std::string name = "level") {
    // With the defaults, 100 samples at 100 a second, the clip lasts exactly one second.
    return makeClip(std::move(name), rate, std::vector<float>(static_cast<std::size_t>(count), value));
}

// Member order matters: `audio` is constructed from `log` and so must come after it, and the sink
// writes into `sounds`.
struct AudioTest : ::testing::Test {
    std::vector<std::string> sounds;
    Log log;
    Audio audio{log};

    AudioTest() {
        log.setSink([this](Log::Level l, const std::string& text) {
            if (l == Log::Level::Sound) sounds.push_back(text);
        });
    }
    // Mixes `frames` at `rate` and returns the left channel (right is checked to match).
    std::vector<float> mix(int frames, int rate = 100) {
        // Filled with 99, so a frame the mixer left unwritten would show up in the result.
        std::vector<float> out(2 * static_cast<std::size_t>(frames), 99.0f);
        audio.mix(out.data(), frames, rate);
        std::vector<float> left;
        for (int f = 0; f < frames; ++f) {
            EXPECT_EQ(out[2 * f], out[2 * f + 1]) << "frame " << f;
            left.push_back(out[2 * f]);
        }
        return left;
    }
};

} // namespace

TEST_F(AudioTest, MixSumsVoicesThenScalesByTheListenerVolume) {
    struct Case {
        float listener;
        float expected;
    };
    // The voices add up to 0.25 * 1 + 1.0 * 0.5 = 0.75, and the listener volume then scales the
    // sum: at 0.5 it becomes 0.375.
    for (Case c : {Case{1.0f, 0.75f}, Case{0.5f, 0.375f}, Case{0.0f, 0.0f}}) {
        audio.setListenerVolume(c.listener);
        int a = audio.startVoice(level(0.25f), 1.0f, false);
        int b = audio.startVoice(level(1.0f), 0.5f, false);
        for (float s : mix(4))
            EXPECT_FLOAT_EQ(s, c.expected) << "listener " << c.listener;
        // Voices outlive the pass, so without these stops the next case would hear four of them.
        audio.stopVoice(a);
        audio.stopVoice(b);
    }
}

TEST_F(AudioTest, TheLimiterKeepsALoudSumUnderTheCeilingAndRecovers) {
    // The raw sums are 2 * 0.8 - 3 * 0.9 = -1.1 for four frames and then 1.6 for two, so both
    // signs go past full scale.
    audio.startVoice(level(0.8f, 6), 1.0f, false);
    audio.startVoice(level(0.8f, 6), 1.0f, false);
    audio.startVoice(makeClip("neg", 100, {-0.9f, -0.9f, -0.9f, -0.9f}), 1.0f, false);
    audio.startVoice(makeClip("neg", 100, {-0.9f, -0.9f, -0.9f, -0.9f}), 1.0f, false);
    audio.startVoice(makeClip("neg", 100, {-0.9f, -0.9f, -0.9f, -0.9f}), 1.0f, false);
    std::vector<float> out = mix(6);
    // Three negative voices against two positive ones for four frames, then only the positive pair: the
    // sum is turned down to just under full scale, never cut off.
    EXPECT_NEAR(out[0], -0.98f, 1e-6f);
    EXPECT_NEAR(out[4], 0.98f, 1e-6f);
    // Once the loud voices end, a quiet one comes back to its own level.
    audio.startVoice(level(0.2f, 400), 1.0f, false);
    // Four seconds at 100 frames a second, to give the gain time to return. The first frame is
    // still turned down, which shows that recovery is gradual.
    std::vector<float> after = mix(400);
    EXPECT_LT(after[0], 0.2f);
    EXPECT_NEAR(after[399], 0.2f, 0.002f);
}

TEST_F(AudioTest, BusesScaleTheirOwnVoicesOnly) {
    audio.startVoice(level(0.5f), 1.0f, true, platform::AudioBus::Music);
    // No bus is named, so this voice goes to Effects.
    audio.startVoice(level(0.25f), 1.0f, true);
    EXPECT_FLOAT_EQ(audio.busVolume(platform::AudioBus::Music), 1.0f);
    // Music gives 0.5 * 0.5 = 0.25 and the untouched effect adds 0.25. Muting Effects below then
    // leaves the music's 0.25 alone.
    audio.setBusVolume(platform::AudioBus::Music, 0.5f);
    EXPECT_FLOAT_EQ(mix(1)[0], 0.5f);
    audio.setBusVolume(platform::AudioBus::Effects, 0.0f);
    EXPECT_FLOAT_EQ(mix(1)[0], 0.25f);
    audio.setBusVolume(platform::AudioBus::Music, std::numeric_limits<float>::quiet_NaN());
    audio.setBusVolume(platform::AudioBus::Effects, 7.0f);
    EXPECT_FLOAT_EQ(audio.busVolume(platform::AudioBus::Music), 0.5f) << "NaN keeps the volume";
    EXPECT_FLOAT_EQ(audio.busVolume(platform::AudioBus::Effects), 1.0f) << "clamped to 1";
    audio.setListenerVolume(0.0f);
    EXPECT_FLOAT_EQ(mix(1)[0], 0.0f) << "the listener volume mutes both";
}

TEST_F(AudioTest, PitchChangesThePlaybackRate) {
    int v = audio.startVoice(makeClip("ramp", 100, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}), 1.0f, false);
    // At double pitch each output frame moves two samples on, so the frames read samples 0, 2 and
    // 4 of the ramp.
    audio.setVoicePitch(v, 2.0f);
    const std::vector<float> out = mix(3);
    EXPECT_NEAR(out[1], 0.2f, 1e-6f);
    EXPECT_NEAR(out[2], 0.4f, 1e-6f);
}

// One loop, one shot and maxVoices - 1 further shots make one voice too many. The loop is the
// oldest of them but is spared, and the oldest one-shot goes.
TEST_F(AudioTest, TheVoiceCapDropsTheOldestOneShotFirst) {
    int loop = audio.startVoice(level(0.01f), 1.0f, true);
    int firstShot = audio.startVoice(level(0.01f), 1.0f, false);
    std::vector<int> shots;
    for (int i = 0; i < Audio::maxVoices - 1; ++i)
        shots.push_back(audio.startVoice(level(0.01f), 1.0f, false));
    EXPECT_TRUE(audio.isVoicePlaying(loop));
    EXPECT_FALSE(audio.isVoicePlaying(firstShot));
    for (int s : shots)
        EXPECT_TRUE(audio.isVoicePlaying(s));
}

TEST_F(AudioTest, ALoopReportsItsStartAndStopOnceAndOneShotsOnlyStart) {
    int loop = audio.startVoice(level(0.1f, 10, 100, "hum"), 1.0f, true);
    audio.startVoice(level(0.1f, 10, 100, "bang"), 1.0f, false);
    // Fifty frames in all: the ten-sample loop wraps several times and the one-shot runs out, and
    // neither adds an entry.
    for (int i = 0; i < 10; ++i)
        mix(5);
    audio.stopVoice(loop);
    // The voice is already gone, so a second stop must not log a second "hum stop".
    audio.stopVoice(loop);
    EXPECT_EQ(sounds, (std::vector<std::string>{"hum", "bang", "hum stop"}));
}

TEST_F(AudioTest, ListenerVolumeIsClampedAndIgnoresNaN) {
    struct Case {
        float set;
        float expected;
    };
    audio.setListenerVolume(0.3f);
    // Order matters: the NaN case expects 0.4 because that is what the case before it set.
    for (Case c : {Case{-1.0f, 0.0f}, Case{2.0f, 1.0f}, Case{0.4f, 0.4f},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0.4f}, Case{0.0f, 0.0f}}) {
        audio.setListenerVolume(c.set);
        EXPECT_FLOAT_EQ(audio.listenerVolume(), c.expected) << "set " << c.set;
    }
}

TEST_F(AudioTest, VoiceVolumeScalesItsVoiceAndCanChangeWhilePlaying) {
    int v = audio.startVoice(level(0.8f), 0.5f, true);
    EXPECT_FLOAT_EQ(mix(1)[0], 0.4f);
    audio.setVoiceVolume(v, 0.25f);
    EXPECT_FLOAT_EQ(mix(1)[0], 0.2f);
    audio.setVoiceVolume(v, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(mix(1)[0], 0.2f) << "NaN keeps the volume";
    // 3.0 is clamped to 1, so the full sample level of 0.8 comes through.
    audio.setVoiceVolume(v, 3.0f);
    EXPECT_FLOAT_EQ(mix(1)[0], 0.8f) << "clamped to 1";
}

TEST_F(AudioTest, OneShotEndsAfterItsLastSampleWhileALoopWrapsAround) {
    int once = audio.startVoice(makeClip("once", 100, {0.1f, 0.2f, 0.3f}), 1.0f, false);
    int loop = audio.startVoice(makeClip("loop", 100, {0.01f, 0.02f}), 1.0f, true);
    std::vector<float> out = mix(5);
    // While both play the frames are 0.1 + 0.01, 0.2 + 0.02 and 0.3 + 0.01. Then the loop is
    // alone, with its second sample followed by its first.
    const std::vector<float> expected{0.11f, 0.22f, 0.31f, 0.02f, 0.01f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(out[i], expected[i], 1e-6f) << "frame " << i;
    EXPECT_FALSE(audio.isVoicePlaying(once));
    EXPECT_TRUE(audio.isVoicePlaying(loop));
}

TEST_F(AudioTest, OneShotFinishingExactlyAtTheBufferEndIsDropped) {
    int v = audio.startVoice(level(0.5f, 4), 1.0f, false);
    mix(4);
    // The voice is removed in the very mix that uses its last sample, without waiting for another
    // mix to find it finished.
    EXPECT_FALSE(audio.isVoicePlaying(v));
    for (float s : mix(2))
        EXPECT_EQ(s, 0.0f);
}

TEST_F(AudioTest, ClipsAtAnotherRateAreResampled) {
    // Mixed at twice its rate, a clip lasts twice as long, with the points between samples interpolated.
    audio.startVoice(makeClip("slow", 100, {0.0f, 0.4f, 0.8f}), 1.0f, false);
    std::vector<float> slow = mix(7, 200);
    // Each frame moves half a sample. Frame 1 lies midway between 0.0 and 0.4; frame 5, at
    // position 2.5, has no later sample to blend with and holds 0.8; frame 6 reaches position 3
    // and the voice is over.
    const std::vector<float> expectedSlow{0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.8f, 0.0f};
    for (std::size_t i = 0; i < expectedSlow.size(); ++i)
        EXPECT_NEAR(slow[i], expectedSlow[i], 1e-6f) << "frame " << i;

    // Mixed at half its rate, it skips every other sample.
    audio.startVoice(makeClip("fast", 200, {0.1f, 0.9f, 0.2f, 0.9f, 0.3f, 0.9f}), 1.0f, false);
    // Each frame moves two samples, reading positions 0, 2 and 4; position 6 is the end, so the
    // 0.9 samples are not heard.
    std::vector<float> fast = mix(4, 100);
    const std::vector<float> expectedFast{0.1f, 0.2f, 0.3f, 0.0f};
    for (std::size_t i = 0; i < expectedFast.size(); ++i)
        EXPECT_NEAR(fast[i], expectedFast[i], 1e-6f) << "frame " << i;
}

TEST_F(AudioTest, UnusableMixRequestsGiveSilenceOrNothing) {
    audio.startVoice(level(0.5f), 1.0f, false);
    audio.mix(nullptr, 10, 100);
    std::vector<float> none(2, 7.0f);
    audio.mix(none.data(), 0, 100);
    EXPECT_EQ(none[0], 7.0f) << "zero frames writes nothing";
    // A rate of 0 still clears the buffer: the helper filled it with 99, and zeros come back.
    for (float s : mix(3, 0))
        EXPECT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(mix(1)[0], 0.5f) << "the voice did not move during the unusable requests";
}

TEST_F(AudioTest, AdvanceEndsOneShotsByTimeAndKeepsLoops) {
    int once = audio.startVoice(level(0.5f, 100, 100), 1.0f, false); // one second
    int loop = audio.startVoice(level(0.5f, 100, 100), 1.0f, true);
    audio.advance(0.5f);
    EXPECT_TRUE(audio.isVoicePlaying(once));
    // Neither call may move a voice. The valid steps alone, 0.5 + 0.49 + 0.01, add up to the
    // clip's one second.
    audio.advance(std::numeric_limits<float>::quiet_NaN());
    audio.advance(-3.0f);
    audio.advance(0.49f);
    EXPECT_TRUE(audio.isVoicePlaying(once)) << "NaN and negative time do not move voices";
    audio.advance(0.01f);
    EXPECT_FALSE(audio.isVoicePlaying(once));
    // More than ten times round the one-second loop in a single step, and the voice is still
    // there.
    audio.advance(10.25f);
    EXPECT_TRUE(audio.isVoicePlaying(loop));
}

TEST_F(AudioTest, EveryStartLogsOneSoundEventEvenWhenMuted) {
    audio.setListenerVolume(0.0f);
    ClipRef ping = level(0.1f, 10, 100, "ping");
    audio.playClipAtPoint(ping, platform::Vec3(5, 0, -2));
    // Even a start at volume 0 counts as a sound event, so tests can follow sounds through the log
    // without listening.
    audio.playClipAtPoint(ping, platform::Vec3(0, 0, 0), 0.0f);
    audio.startVoice(level(0.1f, 10, 100, "hum"), 1.0f, true);
    EXPECT_EQ(sounds, (std::vector<std::string>{"ping", "ping", "hum"}));
    mix(20);
    audio.advance(5.0f);
    EXPECT_EQ(sounds.size(), 3u) << "mixing and looping log nothing more";
}

TEST_F(AudioTest, NullClipPlaysNothingAndLogsNothing) {
    audio.playClipAtPoint(nullptr, platform::Vec3(0, 0, 0));
    // 0 is the handle for no voice, and asking about it is allowed.
    EXPECT_EQ(audio.startVoice(nullptr, 1.0f, true), 0);
    EXPECT_FALSE(audio.isVoicePlaying(0));
    EXPECT_TRUE(sounds.empty());
    for (float s : mix(2))
        EXPECT_EQ(s, 0.0f);
}

TEST_F(AudioTest, StoppingAVoiceLeavesTheOthers) {
    int a = audio.startVoice(level(0.25f), 1.0f, true);
    int b = audio.startVoice(level(0.5f), 1.0f, true);
    EXPECT_NE(a, b);
    audio.stopVoice(a);
    // Stopping a voice again, or a handle that was not given out, must leave the other voice
    // playing.
    audio.stopVoice(a);
    audio.stopVoice(12345);
    EXPECT_FALSE(audio.isVoicePlaying(a));
    EXPECT_TRUE(audio.isVoicePlaying(b));
    EXPECT_FLOAT_EQ(mix(1)[0], 0.5f);
}

// Such clips are accepted and logged like others. With no length to wrap around, even a voice
// started as a loop is dropped at the next mix.
TEST_F(AudioTest, EmptyOrRatelessClipsEndAtTheNextStep) {
    int empty = audio.startVoice(makeClip("empty", 100, {}), 1.0f, true);
    int rateless = audio.startVoice(makeClip("rateless", 0, {0.5f}), 1.0f, true);
    EXPECT_EQ(sounds, (std::vector<std::string>{"empty", "rateless"}));
    for (float s : mix(2))
        EXPECT_EQ(s, 0.0f);
    EXPECT_FALSE(audio.isVoicePlaying(empty));
    EXPECT_FALSE(audio.isVoicePlaying(rateless));
}

// The bad sample alone becomes silence; the voice plays on, and the next frame is a normal 0.5.
TEST_F(AudioTest, NaNSamplesAreSilenced) {
    audio.startVoice(makeClip("bad", 100, {std::numeric_limits<float>::quiet_NaN(), 0.5f}), 1.0f, false);
    std::vector<float> out = mix(2);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
}

// Audio sources live in a scene and use the engine's audio.
namespace {

// Wraps an AudioSource in a one-object scene. source() must be called first, since it registers
// and starts that scene.
struct AudioSourceTest : ::testing::Test {
    TestEngine t;
    // One object "src" with a looping source of a steady 0.5 level (or a one-shot of `seconds`).
    AudioSource& source(bool loop = true, bool playOnCreate = false, float seconds = 1.0f) {
        // The builder copies the arguments, so it does not depend on this call's variables if the
        // scene is built later.
        t.engine.scenes().add("Src", [=](platform::Scene& s) {
            auto& a = s.createObject("src").addComponent<AudioSource>();
            a.clip = level(0.5f, static_cast<int>(seconds * 100), 100, "tone");
            a.loop = loop;
            a.playOnCreate = playOnCreate;
        });
        t.engine.start("Src");
        return *t.scene().find("src")->getComponent<AudioSource>();
    }
    // Mixes one frame and returns its left channel. Each call also moves the playing voices on by
    // a hundredth of a second.
    float mixed() {
        float out[2];
        t.engine.audio().mix(out, 1, 100);
        return out[0];
    }
    int sounds() const { return t.count(Log::Level::Sound); }
};

} // namespace

TEST_F(AudioSourceTest, PlayStopAndIsPlaying) {
    AudioSource& a = source();
    EXPECT_FALSE(a.isPlaying());
    a.play();
    EXPECT_TRUE(a.isPlaying());
    EXPECT_FLOAT_EQ(mixed(), 0.5f);
    a.stop();
    a.stop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(mixed(), 0.0f);
    EXPECT_EQ(sounds(), 2) << "the loop's start, and its stop once";
}

TEST_F(AudioSourceTest, PlayRestartsRatherThanLayering) {
    AudioSource& a = source();
    a.play();
    a.play();
    // Two layered voices would give 1.0 before limiting.
    EXPECT_FLOAT_EQ(mixed(), 0.5f) << "one voice, not two";
    // The three events are the first start, the stop of the loop, and the second start.
    EXPECT_EQ(sounds(), 3) << "each start is a sound event, and the restart stops the loop first";
}

TEST_F(AudioSourceTest, PlayOnCreateStartsWithTheScene) {
    AudioSource& a = source(true, true);
    EXPECT_TRUE(a.isPlaying());
    // Logged in frame 0, so the tone starts with the scene without any call to play().
    EXPECT_EQ(t.frameOf(Log::Level::Sound, "tone"), 0);
}

TEST_F(AudioSourceTest, OneShotStopsPlayingWhenItsTimeIsUp) {
    // Ten samples at 100 a second last 0.1 seconds: five frames fall short of that and seven go
    // past it.
    AudioSource& a = source(false, true, 0.1f);
    t.frames(5);
    EXPECT_TRUE(a.isPlaying());
    t.frames(2);
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(AudioSourceTest, AVolumeChangeReachesTheVoice) {
    AudioSource& a = source(true, true);
    a.volume = 0.5f;
    // The new volume is passed on to the voice during a frame; the output is then 0.5 * 0.5 =
    // 0.25.
    t.frames(1);
    EXPECT_FLOAT_EQ(mixed(), 0.25f);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsTheSound) {
    AudioSource& a = source(true, true);
    a.object().setActive(false);
    EXPECT_EQ(mixed(), 0.0f);
    a.object().setActive(true);
    EXPECT_EQ(mixed(), 0.0f) << "coming back does not replay";
    a.play();
    a.setEnabled(false);
    EXPECT_EQ(mixed(), 0.0f);
    a.setEnabled(true);
    // Enabling alone does not bring the sound back, so it is started again to give the destruction
    // something to stop.
    a.play();
    a.object().destroy();
    t.frames(1);
    EXPECT_EQ(mixed(), 0.0f);
}

TEST_F(AudioSourceTest, ASceneLoadStopsTheOldScenesSounds) {
    source(true, true);
    t.engine.scenes().add("Quiet", [](platform::Scene& s) { s.createObject("q"); });
    t.engine.scenes().load("Quiet");
    // The frame completes the scene switch, and the old source's loop has to end with its scene.
    t.frames(1);
    EXPECT_EQ(mixed(), 0.0f);
}

// Synthesis.
namespace synth = platform::synth;

namespace {

// Counts crossings between negative and non-negative samples, with zero taken as non-negative. One
// full cycle gives two, so the count stands for pitch.
int signChanges(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    return n;
}

float largestStep(const std::vector<float>& s) {
    float m = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i)
        m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}

} // namespace

TEST(SynthEnvelope, GainFollowsAttackDecaySustainRelease) {
    // Attack 0.1, decay 0.2, sustain level 0.5 and release 0.4, for a note of one second. At 0.2
    // the decay is halfway from 1 to 0.5, hence 0.75; the release starts at 0.6 and at 0.8 has
    // halved the 0.5 to 0.25.
    const synth::Envelope e{0.1f, 0.2f, 0.5f, 0.4f};
    struct Case {
        float t;
        float expected;
    };
    for (Case c :
         {Case{-0.1f, 0.0f}, Case{0.0f, 0.0f}, Case{0.05f, 0.5f}, Case{0.1f, 1.0f}, Case{0.2f, 0.75f},
          Case{0.3f, 0.5f}, Case{0.6f, 0.5f}, Case{0.8f, 0.25f}, Case{1.0f, 0.0f}, Case{1.5f, 0.0f}})
        EXPECT_NEAR(synth::envelopeGain(e, c.t, 1.0f), c.expected, 1e-5f) << "t " << c.t;
}

TEST(SynthEnvelope, ShortNotesNeverJumpAndZeroRampsAreFlat) {
    // Attack and release overlap in a note shorter than both: the gain rises and falls without a step.
    const synth::Envelope e{0.1f, 0.0f, 1.0f, 0.1f};
    // At the middle of the note the attack has reached 0.5 and the release has fallen to 0.5; they
    // multiply to 0.25.
    EXPECT_NEAR(synth::envelopeGain(e, 0.05f, 0.1f), 0.25f, 1e-5f);
    const synth::Envelope flat{0.0f, 0.0f, 1.0f, 0.0f};
    EXPECT_EQ(synth::envelopeGain(flat, 0.0f, 1.0f), 1.0f);
    // With no release the gain holds at full level right up to the end, without a division by the
    // zero ramp times.
    EXPECT_EQ(synth::envelopeGain(flat, 0.999f, 1.0f), 1.0f);
    EXPECT_EQ(synth::envelopeGain(flat, 0.0f, 0.0f), 0.0f) << "no duration, no sound";
}

TEST(SynthRender, EveryWaveGivesFiniteBoundedSoundStartingAndEndingInSilence) {
    for (synth::Wave w : {synth::Wave::Sine, synth::Wave::Triangle, synth::Wave::Square, synth::Wave::Saw,
                          synth::Wave::Noise}) {
        synth::Sequence s{8000, {}, 0.01f};
        // The first note runs from 0 to 0.3 s and the second from 0.1 to 0.4 s. Both glide from
        // 300 to 900 Hz, and the second also passes through a low-pass filter.
        synth::Note a;
        a.duration = 0.3f;
        a.frequency = 300.0f;
        a.endFrequency = 900.0f;
        a.wave = w;
        a.envelope = {0.01f, 0.05f, 0.7f, 0.1f};
        s.notes.push_back(a);
        synth::Note b = a;
        b.start = 0.1f; // overlapping, so the sum goes past 1 before the clip is limited
        b.lowPass = 1000.0f;
        s.notes.push_back(b);
        platform::AudioClip clip = synth::makeClip("w", s);
        const int label = static_cast<int>(w);
        ASSERT_EQ(clip.samples.size(), 3280u) << label; // 0.4 s of notes and 0.01 s of tail at 8 kHz
        EXPECT_EQ(clip.sampleRate, 8000);
        float peak = 0.0f;
        for (float x : clip.samples) {
            ASSERT_TRUE(std::isfinite(x)) << label;
            peak = std::max(peak, std::fabs(x));
        }
        EXPECT_LE(peak, 1.0f) << label;
        EXPECT_GT(peak, 0.3f) << label;
        EXPECT_EQ(clip.samples.front(), 0.0f) << label;
        // Sample 3199 is the last of the 0.4 seconds of notes; the remaining 80 samples are tail.
        EXPECT_LT(std::fabs(clip.samples[3200 - 1]), 0.01f) << label << ": the release reaches silence";
        EXPECT_EQ(clip.samples.back(), 0.0f) << label << ": the tail is silent";
    }
}

TEST(SynthRender, PitchAndGlideAreHeard) {
    const int rate = 44100;
    synth::Sequence s{rate, {}, 0.0f};
    synth::Note n;
    n.duration = 1.0f;
    n.frequency = 441.0f;
    // A flat envelope keeps fades out of the crossing count.
    n.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    s.notes.push_back(n);
    std::vector<float> steady = synth::render(s);
    // One second at 441 Hz has 441 cycles with two crossings each; the margin of 2 allows for the
    // ends.
    EXPECT_NEAR(signChanges(steady, 0, steady.size()), 2 * 441, 2);

    s.notes[0].endFrequency = 4 * 441.0f;
    std::vector<float> glide = synth::render(s);
    // Two octaves evenly in pitch: the first half sits around an octave lower than the second.
    const int first = signChanges(glide, 0, rate / 2);
    // With frequency growing as 4 to the power t, the cycles in the two halves are in the ratio (4
    // - 2) to (2 - 1), which is exactly 2.
    const int second = signChanges(glide, rate / 2, rate);
    EXPECT_NEAR(static_cast<float>(second) / first, 2.0f, 0.05f);
}

TEST(SynthRender, NoiseRepeatsForASeedAndDiffersAcrossSeeds) {
    synth::Note n;
    n.wave = synth::Wave::Noise;
    n.seed = 5;
    std::vector<float> a, b, c;
    // addNote lengthens the vector it is given, so each note starts from an empty one.
    synth::addNote(a, 8000, n);
    synth::addNote(b, 8000, n);
    n.seed = 6;
    synth::addNote(c, 8000, n);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(SynthRender, BrokenNotesAddNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    synth::Note good;
    // Five copies of a usable note, each with one field spoiled below, so that every case tests a
    // single reason for refusal.
    std::vector<synth::Note> broken(5, good);
    broken[0].duration = 0.0f;
    broken[1].duration = -1.0f;
    broken[2].start = nan;
    broken[3].volume = nan;
    broken[4].frequency = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < broken.size(); ++i) {
        std::vector<float> samples;
        synth::addNote(samples, 8000, broken[i]);
        EXPECT_TRUE(samples.empty()) << "case " << i;
    }
    std::vector<float> samples;
    // Here the note is good and the zero sample rate is what stops it.
    synth::addNote(samples, 0, good);
    EXPECT_TRUE(samples.empty()) << "no sample rate";
}

TEST(SynthShaping, LimitOnlyTurnsDownAndNormalizeReachesThePeak) {
    std::vector<float> loud{0.5f, -2.0f, 1.0f};
    // The peak is 2.0, so the whole buffer is halved. Scaling every sample alike keeps the
    // waveform's shape, which clipping the one peak would not.
    synth::limit(loud);
    EXPECT_EQ(loud, (std::vector<float>{0.25f, -1.0f, 0.5f}));
    std::vector<float> quiet{0.1f, -0.2f};
    // The peak of 0.2 is already within bounds, and limit does not turn sounds up.
    synth::limit(quiet);
    EXPECT_EQ(quiet, (std::vector<float>{0.1f, -0.2f}));
    // The factor is 0.8 / 0.2 = 4, applied to both samples with their signs kept.
    synth::normalize(quiet, 0.8f);
    EXPECT_FLOAT_EQ(quiet[0], 0.4f);
    EXPECT_FLOAT_EQ(quiet[1], -0.8f);
    std::vector<float> silent(3, 0.0f);
    // A silent buffer has a peak of 0, from which no factor can be worked out, so it has to stay
    // as it was.
    synth::normalize(silent, 1.0f);
    EXPECT_EQ(silent, std::vector<float>(3, 0.0f));
}

TEST(SynthShaping, ALoopJoinsWithoutASeam) {
    // 2.37 cycles: played round as it is, the end would jump back to the start.
    const int rate = 1000;
    std::vector<float> s(1000);
    for (int i = 0; i < 1000; ++i)
        s[i] = std::sin(2.0f * 3.14159265f * 2.37f * static_cast<float>(i) / rate);
    const std::vector<float> original = s;
    synth::makeLoop(s, rate, 0.2f);
    // The 0.2 second blend uses up 200 of the 1000 samples: the tail is mixed into the start and
    // cut off, which leaves 800.
    ASSERT_EQ(s.size(), 800u);
    // The loop now ends near original[799] and begins with original[800], so going round continues
    // the wave.
    EXPECT_FLOAT_EQ(s.front(), original[800]) << "the start picks up where the end left off";
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep(s));
    EXPECT_EQ(s[300], original[300]) << "past the blend the sound is untouched";

    std::vector<float> tiny{0.5f};
    synth::makeLoop(tiny, rate, 0.2f);
    EXPECT_EQ(tiny.size(), 1u) << "too short to blend";
}

TEST(SynthPitch, NoteFrequencyCountsSemitonesFromA4) {
    EXPECT_FLOAT_EQ(synth::noteFrequency(0), 440.0f);
    EXPECT_FLOAT_EQ(synth::noteFrequency(12), 880.0f);
    // Each semitone multiplies by the twelfth root of 2: three of them give 440 * 2^(3/12), about
    // 523.25.
    EXPECT_NEAR(synth::noteFrequency(3), 523.25f, 0.01f);
}

TEST_F(AudioTest, ADeferredClipIsMadeOnceAtItsFirstMixAndKeepsItsDeclaredLength) {
    // The maker counts its own runs through a reference to this variable, which shows when and how
    // often synthesis happens.
    int made = 0;
    // The maker gives fewer samples than declared: the rest is silence, the length stays.
    const ClipRef clip = std::make_shared<const AudioClip>(platform::deferredClip("later", 100, 50, [&made] {
        ++made;
        return std::vector<float>(30, 0.5f);
    }));
    EXPECT_FALSE(clip->ready());
    EXPECT_EQ(clip->frames(), 50u);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    // Advancing needs only the length: a one-shot ends on time, nothing made.
    const int first = audio.startVoice(clip, 1.0f, false);
    audio.advance(0.49f);
    EXPECT_TRUE(audio.isVoicePlaying(first));
    const int loop = audio.startVoice(clip, 1.0f, true);
    // The one-shot passes its half second and ends, while the loop started after it wraps round;
    // both need just the declared length.
    audio.advance(2.0f);
    EXPECT_FALSE(audio.isVoicePlaying(first));
    EXPECT_TRUE(audio.isVoicePlaying(loop));
    EXPECT_EQ(made, 0);
    audio.stopVoice(loop);
    const int once = audio.startVoice(clip, 1.0f, false);
    // Sixty frames cover the whole clip: 30 samples of 0.5, then 20 of padding, and the voice ends
    // at 50.
    const std::vector<float> heard = mix(60);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(audio.isVoicePlaying(once));
    EXPECT_FLOAT_EQ(heard[29], 0.5f);
    EXPECT_FLOAT_EQ(heard[30], 0.0f);
    EXPECT_EQ(clip->pcm().size(), 50u);
    // Reading the samples again uses what the first mix made.
    EXPECT_EQ(made, 1);
}

TEST(SynthRender, RenderedLengthIsWhatRenderGives) {
    synth::Sequence s{8000, {}, 0.0f};
    synth::Note late;
    late.start = 0.30007f; // a rounded start that reaches a sample past the end of the notes
    late.duration = 0.1f;
    s.notes = {synth::Note{}, late};
    // The length worked out in advance must equal the real one to the sample, rounding included.
    EXPECT_EQ(synth::renderedLength(s), synth::render(s).size());
    // With a sample rate of 0 there is nothing to render, whatever notes the sequence holds.
    EXPECT_EQ(synth::renderedLength(synth::Sequence{0, {late}, 0.0f}), 0u);
}

TEST_F(AudioTest, EachBusScalesItsOwnVoicesUnderTheListenerVolume) {
    EXPECT_FLOAT_EQ(audio.busVolume(platform::AudioBus::Effects), 1.0f);
    EXPECT_FLOAT_EQ(audio.busVolume(platform::AudioBus::Music), 1.0f);
    audio.setBusVolume(platform::AudioBus::Effects, 0.5f);
    audio.setBusVolume(platform::AudioBus::Music, 0.25f);
    audio.setListenerVolume(0.5f);
    audio.startVoice(level(0.4f), 1.0f, false);                           // effects
    audio.playClipAtPoint(level(0.2f), platform::Vec3(0.0f));             // effects too
    audio.startVoice(level(0.8f), 1.0f, true, platform::AudioBus::Music); // music
    // The three voices give 0.2 + 0.1 + 0.2 = 0.5 after their buses, and the listener volume
    // halves that to 0.25.
    for (float s : mix(4))
        EXPECT_FLOAT_EQ(s, (0.4f * 0.5f + 0.2f * 0.5f + 0.8f * 0.25f) * 0.5f);

    // Out of range is clamped; NaN keeps the volume it had.
    audio.setBusVolume(platform::AudioBus::Music, 3.0f);
    EXPECT_FLOAT_EQ(audio.busVolume(platform::AudioBus::Music), 1.0f);
    audio.setBusVolume(platform::AudioBus::Effects, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(audio.busVolume(platform::AudioBus::Effects), 0.5f);
    audio.setBusVolume(platform::AudioBus::Effects, -1.0f);
    EXPECT_FLOAT_EQ(audio.busVolume(platform::AudioBus::Effects), 0.0f);
}
