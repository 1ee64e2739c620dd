#pragma once

#include <SDL.h>
#include <vector>

namespace platform {

class Audio;
class Log;

// Plays the engine's mix on the default sound device. The game thread tops a queue up each frame (no callback
// thread touches the engine); without a device the game runs silent.
class SdlAudioOutput {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // How far ahead of the device the queue is kept, in frames (80 ms).
    static constexpr int kAheadFrames = kSampleRate * 80 / 1000;

    // Opens the device and takes the mixing over; with none, logs one "no sound: …" line and stays silent.
    SdlAudioOutput(Audio& audio, const Log& log);
    // Closes the device and hands the voices back to the engine.
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Whether a device is playing.
    bool isOpen() const { return device_ != 0; }
    // The SDL device, or 0.
    SDL_AudioDeviceID device() const { return device_; }
    // Mixes what the queue lacks to be kAheadFrames ahead and queues it.
    void pump();
    // Frames to mix when `queuedFrames` are still waiting.
    static int framesToQueue(int queuedFrames);

private:
    Audio* audio_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    std::vector<float> buffer_;
};

} // namespace platform
