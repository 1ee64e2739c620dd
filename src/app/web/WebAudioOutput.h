#pragma once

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
    // How far ahead of the speaker the queue is kept (100 ms: frames in a browser come less evenly).
    static constexpr double kAheadSeconds = 0.1;

    explicit WebAudioOutput(platform::Audio& audio) : audio_(&audio) {}
    ~WebAudioOutput();
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    // Mixes what the queue lacks to be kAheadSeconds ahead and hands it to the page.
    void pump();
    // Whether the page's sound is running.
    bool playing() const { return playing_; }

private:
    platform::Audio* audio_;
    bool playing_ = false;
    std::vector<float> buffer_;
};
