/*
 * Feeds stereo float sound from the engine's mixer to an SDL device through SDL's own queue. The
 * constructor claims the mixing only once the device has opened, so a non-zero device_ also means
 * audio_ is set; pump and the destructor test device_ alone before they use audio_.
 */
#include "platform/desktop/SdlAudioOutput.h"

#include "platform/Audio.h"
#include "platform/Log.h"

#include <algorithm>
#include <string>

namespace platform {

namespace {

std::string sdlError(const char* fallback) {
    const char* e = SDL_GetError();
    return e && *e ? e : fallback;
}

} // namespace

SdlAudioOutput::SdlAudioOutput(Audio& audio, const Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.info("no sound: " + sdlError("no audio driver") + "; the game plays silent");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    // No changes allowed: SDL converts to whatever the device takes (16-bit, another rate).
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        log.info("no sound: " + sdlError("no audio device") + "; the game plays silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    audio_ = &audio;
    audio_->setMixedByFrontend(true);
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_->setMixedByFrontend(false);
}

int SdlAudioOutput::framesToQueue(int queuedFrames) {
    // The target is 3528 frames: with 3000 waiting this asks for 528, and with 4000 waiting for 0
    // rather than a negative count.
    return std::clamp(kAheadFrames - queuedFrames, 0, kAheadFrames);
}

void SdlAudioOutput::pump() {
    if (device_ == 0) return;
    const int frameBytes = static_cast<int>(sizeof(float)) * kChannels;
    // SDL counts bytes and a frame is two 4-byte floats, so 8000 bytes waiting are 1000 frames.
    int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / static_cast<Uint32>(frameBytes));
    int frames = framesToQueue(queued);
    if (frames == 0) return;
    buffer_.assign(static_cast<std::size_t>(frames) * kChannels, 0.0f);
    audio_->mix(buffer_.data(), frames, kSampleRate);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(frames * frameBytes));
}

} // namespace platform
