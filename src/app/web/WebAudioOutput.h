#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
class Audio;
}

// Plays the engine's mix through the page's Web Audio context. Browsers start sound only from a touch or a
// click, so until the page has been touched (or while the context is suspended) the engine advances its
// voices by itself and nothing is mixed.
class WebAudioOutput {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // How far ahead of the speaker the queue is kept at least (100 ms: frames in a browser come less evenly),
    // and at most, however slow the frames.
    static constexpr double kAheadSeconds = 0.1;
    static constexpr double kMostAheadSeconds = 0.6;

    explicit WebAudioOutput(platform::Audio& audio) : audio_(&audio) {}
    ~WebAudioOutput();
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    // Mixes what the queue lacks to be leadSeconds() ahead and hands it to the page; `frameSeconds` is the
    // time since the last call.
    void pump(double frameSeconds);
    // Whether the page's sound is running.
    bool playing() const { return playing_; }
    // How far ahead the queue is kept now.
    double leadSeconds() const { return lead_; }
    // The lead after a frame of that length from `lead`: twice the frame (so the sound lasts until the next
    // frame but one) at once, easing back down by 1% a frame, within kAheadSeconds .. kMostAheadSeconds.
    static double nextLead(double lead, double frameSeconds) {
        if (!std::isfinite(frameSeconds) || frameSeconds < 0.0) frameSeconds = 0.0;
        if (!std::isfinite(lead)) lead = kAheadSeconds;
        return std::clamp(std::max(lead * 0.99, 2.0 * frameSeconds), kAheadSeconds, kMostAheadSeconds);
    }

private:
    platform::Audio* audio_;
    bool playing_ = false;
    double lead_ = kAheadSeconds;
    std::vector<float> buffer_;
};
