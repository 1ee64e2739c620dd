#include "platform/Audio.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace platform {

namespace {

struct Voice {
    int id = 0;
    ClipRef clip;
    double position = 0.0; // in the clip's samples
    float volume = 1.0f;
    bool loop = false;
    AudioBus bus = AudioBus::Effects;
};

// NaN keeps `fallback`; anything else is clamped to 0..1.
float unitVolume(float volume, float fallback) {
    return std::isnan(volume) ? fallback : std::clamp(volume, 0.0f, 1.0f);
}

// A clip that can never sound ends at once rather than lingering as a silent voice.
bool playable(const AudioClip& clip) {
    return clip.sampleRate > 0 && !clip.samples.empty();
}

// Moves a voice on by `samples` of its clip; false once a one-shot has run out.
bool step(Voice& v, double samples) {
    const AudioClip& clip = *v.clip;
    if (!playable(clip)) return false;
    const double length = static_cast<double>(clip.samples.size());
    v.position += samples;
    if (v.position < length) return true;
    if (!v.loop) return false;
    v.position = std::fmod(v.position, length);
    return true;
}

// The clip's sound at a fractional position, linear between neighbours (a loop wraps to its start).
float sampleAt(const Voice& v, double position) {
    const std::vector<float>& s = v.clip->samples;
    const std::size_t n = s.size();
    const std::size_t i = static_cast<std::size_t>(position);
    if (i >= n) return 0.0f;
    const float frac = static_cast<float>(position - static_cast<double>(i));
    const float a = s[i];
    if (frac == 0.0f) return a;
    const float b = i + 1 < n ? s[i + 1] : (v.loop ? s[0] : a);
    return a + (b - a) * frac;
}

} // namespace

struct Audio::Impl {
    const Log* log;
    // Guards the voices: a sound card may mix from its own thread.
    mutable std::mutex mutex;
    std::vector<Voice> voices;
    float volume = 1.0f;
    float busVolumes[2] = {1.0f, 1.0f};
    bool external = false;
    int nextId = 1;

    Voice* find(int id) {
        for (Voice& v : voices)
            if (v.id == id) return &v;
        return nullptr;
    }
    const Voice* find(int id) const { return const_cast<Impl*>(this)->find(id); }

    // Steps every voice by `samples(voice)` and drops the ones that ended, keeping the order; no allocation.
    template <class Samples> void keepSounding(Samples samples) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < voices.size(); ++i) {
            if (!step(voices[i], samples(voices[i]))) continue;
            if (kept != i) voices[kept] = std::move(voices[i]);
            ++kept;
        }
        voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(kept), voices.end());
    }

    int start(const ClipRef& clip, float volume, bool loop, AudioBus bus) {
        int id = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            id = nextId;
            nextId = nextId == std::numeric_limits<int>::max() ? 1 : nextId + 1;
            voices.push_back(Voice{id, clip, 0.0, unitVolume(volume, 0.0f), loop, bus});
        }
        // Outside the lock: the sink is someone else's code.
        log->event(Log::Level::Sound, clip->name);
        return id;
    }
};

Audio::Audio(const Log& log) : impl_(std::make_unique<Impl>()) {
    impl_->log = &log;
    // Room for the usual handful of voices, so starting one rarely allocates.
    impl_->voices.reserve(32);
}

Audio::~Audio() = default;

float Audio::listenerVolume() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->volume;
}

void Audio::setListenerVolume(float volume) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->volume = unitVolume(volume, impl_->volume);
}

float Audio::busVolume(AudioBus bus) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->busVolumes[static_cast<int>(bus)];
}

void Audio::setBusVolume(AudioBus bus, float volume) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    float& current = impl_->busVolumes[static_cast<int>(bus)];
    current = unitVolume(volume, current);
}

void Audio::playClipAtPoint(const ClipRef& clip, Vec3, float volume) {
    // Sounds are not placed in space: every voice reaches the listener at its own volume.
    if (clip) impl_->start(clip, volume, false, AudioBus::Effects);
}

int Audio::startVoice(const ClipRef& clip, float volume, bool loop, AudioBus bus) {
    return clip ? impl_->start(clip, volume, loop, bus) : 0;
}

void Audio::stopVoice(int voice) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto& vs = impl_->voices;
    vs.erase(std::remove_if(vs.begin(), vs.end(), [voice](const Voice& v) { return v.id == voice; }),
             vs.end());
}

bool Audio::isVoicePlaying(int voice) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return voice != 0 && impl_->find(voice) != nullptr;
}

void Audio::setVoiceVolume(int voice, float volume) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (Voice* v = impl_->find(voice)) v->volume = unitVolume(volume, v->volume);
}

void Audio::mix(float* out, int frames, int sampleRate) {
    if (!out || frames <= 0) return;
    std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
    if (sampleRate <= 0) return;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto& vs = impl_->voices;
    for (Voice& v : vs) {
        if (!playable(*v.clip)) continue;
        const double rate = static_cast<double>(v.clip->sampleRate) / sampleRate;
        const double length = static_cast<double>(v.clip->samples.size());
        const float volume = v.volume * impl_->busVolumes[static_cast<int>(v.bus)];
        for (int f = 0; f < frames; ++f) {
            if (v.position >= length) {
                if (!v.loop) break;
                v.position = std::fmod(v.position, length);
            }
            const float s = sampleAt(v, v.position) * volume;
            out[2 * f] += s;
            out[2 * f + 1] += s;
            v.position += rate;
        }
    }
    impl_->keepSounding([](const Voice&) { return 0.0; });
    const float gain = impl_->volume;
    for (int i = 0; i < 2 * frames; ++i) {
        const float s = out[i] * gain;
        // A broken clip (NaN) must not poison the output.
        out[i] = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
    }
}

void Audio::advance(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) return;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->keepSounding(
        [seconds](const Voice& v) { return static_cast<double>(seconds) * v.clip->sampleRate; });
}

bool Audio::mixedByFrontend() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->external;
}

void Audio::setMixedByFrontend(bool mixed) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->external = mixed;
}

} // namespace platform
