#pragma once

#include "platform/Math.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Log;

// A sound: mono samples at a sample rate. A clip made in code may defer its samples (`deferredClip`): its
// length is known at once and the samples are made the first time they are needed, so a sound that never
// sounds (a run with no speaker) costs nothing to make.
struct AudioClip {
    AudioClip() = default;
    // A clip made whole from its samples.
    AudioClip(std::string clipName, int rate, std::vector<float> pcm)
        : name(std::move(clipName)), sampleRate(rate), samples(std::move(pcm)) {}

    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples; // a clip made whole; empty while deferred (read `pcm()`)

    struct Deferred {
        std::size_t frames = 0;
        std::function<std::vector<float>()> make;
        std::once_flag once;
        std::atomic<bool> made{false};
        std::vector<float> samples;
    };
    std::shared_ptr<Deferred> deferred; // null for a clip made whole

    // Duration in seconds.
    float length() const { return sampleRate > 0 ? static_cast<float>(frames()) / sampleRate : 0.0f; }
    // Number of samples, made or not.
    std::size_t frames() const { return deferred ? deferred->frames : samples.size(); }
    // The samples, made now if they were deferred and not made yet.
    const std::vector<float>& pcm() const;
    // Whether the samples exist (always for a clip made whole).
    bool ready() const { return !deferred || deferred->made.load(); }
};

// A clip of `frames` samples that `make` produces when first needed; what it gives is cut or padded with
// silence to that length, so the clip's length never changes once known.
AudioClip deferredClip(std::string name, int sampleRate, std::size_t frames,
                       std::function<std::vector<float>()> make);

using ClipRef = std::shared_ptr<const AudioClip>;

// The two groups of voices a player can turn up or down apart: music, and everything else.
enum class AudioBus { Effects, Music };

// The engine's audio: the listener volume, one-shot sounds and the voices of audio sources, mixed for
// whatever plays them (a sound card, the browser, or nothing). Every sound that starts is reported as a
// sound event on the log; a looping voice also reports "CLIP stop" when it is stopped. The sum goes
// through a limiter, so it never clips, and at most `maxVoices` sound at once.
class Audio {
public:
    // The most voices sounding at once; starting another drops the oldest one-shot (or the oldest voice).
    static constexpr int maxVoices = 24;

    explicit Audio(const Log& log);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The global listener volume, 0 to 1.
    float listenerVolume() const;
    void setListenerVolume(float volume);
    // The volume of one bus, 0 to 1 (1 by default); multiplies every voice on it, under the listener volume.
    float busVolume(AudioBus bus) const;
    void setBusVolume(AudioBus bus, float volume);
    // Plays a clip once at a world position.
    void playClipAtPoint(const ClipRef& clip, Vec3 position, float volume = 1.0f);

    // Starts a voice and returns its handle (0 when there is no clip); used by audio sources.
    int startVoice(const ClipRef& clip, float volume, bool loop, AudioBus bus = AudioBus::Effects);
    // Stops a voice.
    void stopVoice(int voice);
    // Whether a voice is still sounding.
    bool isVoicePlaying(int voice) const;
    // Sets a voice's volume.
    void setVoiceVolume(int voice, float volume);
    // Sets a voice's playback rate (1 plays the clip as recorded, 2 an octave up), 0.05 to 8.
    void setVoicePitch(int voice, float pitch);

    // Mixes `frames` stereo frames (interleaved, -1 to 1) at `sampleRate` into `out`, advancing every voice.
    void mix(float* out, int frames, int sampleRate);
    // Advances voices by `seconds` without producing samples; the engine does this each frame unless a
    // front-end mixes the sound itself.
    void advance(float seconds);
    // Whether a front-end has taken over (it then calls mix, and the engine stops calling advance).
    bool mixedByFrontend() const;
    void setMixedByFrontend(bool mixed);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
