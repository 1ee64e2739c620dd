/*
 * Runs the SDL audio output against a dummy driver and against one that does not exist, and checks
 * who mixes the voices in each case. The driver is chosen through SDL_AUDIODRIVER, so the variable
 * is set before the output is built. While a device is open, pump mixes the engine's voices into
 * SDL's queue; once it closes, or if it never opened, the engine advances them by itself.
 */
#include "platform/desktop/SdlAudioOutput.h"

#include "platform/Audio.h"
#include "platform/Log.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::SdlAudioOutput;

// A log that keeps its lines, and the engine's audio reporting to it.
struct SdlAudioOutputTest : ::testing::Test {
    std::vector<std::string> lines;
    platform::Log log;
    platform::Audio audio{log};

    void SetUp() override {
        log.setSink([this](platform::Log::Level, const std::string& line) { lines.push_back(line); });
    }
    // A clip of that many samples of a steady tone.
    static platform::ClipRef clip(int samples) {
        auto c = std::make_shared<platform::AudioClip>();
        c->name = "tone";
        c->samples.assign(static_cast<std::size_t>(samples), 0.5f);
        return c;
    }
    // SDL counts bytes, and a stereo frame is two floats, 8 bytes: 28224 queued bytes are 3528
    // frames.
    static int queuedFrames(const SdlAudioOutput& out) {
        return static_cast<int>(SDL_GetQueuedAudioSize(out.device()) / (sizeof(float) * 2));
    }
};

} // namespace

TEST(SdlAudioQueue, TopsTheQueueUpToEightyMillisecondsAhead) {
    struct Case {
        int queued, expected;
    };
    // 80 ms at 44100 frames a second is 3528. With 1000 queued, 2528 are missing; a queue past the
    // target asks for 0, and a negative count is taken as empty.
    const std::vector<Case> cases = {
        {0, 3528}, {1, 3527}, {1000, 2528}, {3527, 1}, {3528, 0}, {100000, 0}, {-5, 3528},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlAudioOutput::framesToQueue(c.queued), c.expected) << c.queued;
}

TEST_F(SdlAudioOutputTest, WithADeviceTheFrontendMixesAndKeepsTheQueueAhead) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    int voice = 0;
    {
        // The inner scope closes the output before the check after it.
        SdlAudioOutput out(audio, log);
        ASSERT_TRUE(out.isOpen()) << (lines.empty() ? "" : lines[0]);
        EXPECT_TRUE(audio.mixedByFrontend());
        EXPECT_TRUE(lines.empty());
        // Paused, the device takes nothing, so the queue holds exactly what was put in.
        SDL_PauseAudioDevice(out.device(), 1);
        voice = audio.startVoice(clip(441), 1.0f, false); // 10 ms
        // One pump mixes 3528 frames, far past the clip's 441, so the voice ends within it.
        out.pump();
        EXPECT_EQ(queuedFrames(out), SdlAudioOutput::kAheadFrames);
        EXPECT_FALSE(audio.isVoicePlaying(voice)) << "mixed through to its end";
        // The queue is already full, so a second pump adds nothing.
        out.pump();
        EXPECT_EQ(queuedFrames(out), SdlAudioOutput::kAheadFrames);
    }
    EXPECT_FALSE(audio.mixedByFrontend()) << "closing hands the voices back to the engine";
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(SdlAudioOutputTest, WithoutADeviceItSaysSoOnceAndTheGameRunsSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SdlAudioOutput out(audio, log);
        EXPECT_FALSE(out.isOpen());
        // Pumping without a device must neither fail nor log again: one line is expected in total.
        out.pump();
        out.pump();
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("no sound: ", 0), 0u) << lines[0];
    EXPECT_FALSE(audio.mixedByFrontend());
    // The engine keeps advancing voices itself.
    int voice = audio.startVoice(clip(441), 1.0f, false);
    // 20 ms outlasts the 10 ms clip.
    audio.advance(0.02f);
    EXPECT_FALSE(audio.isVoicePlaying(voice));
    unsetenv("SDL_AUDIODRIVER");
}
