#include "platform/Audio.h"

#include "platform/Log.h"

#include <algorithm>
#include <atomic>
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
    double pitch = 1.0; // playback rate
};

// The limiter's ceiling and how fast its gain recovers after a loud moment.
constexpr float kCeiling = 0.98f;
constexpr float kReleaseSeconds = 0.25f;

std::size_t busIndex(AudioBus bus) {
    return bus == AudioBus::Music ? 1 : 0;
}

// NaN keeps `fallback`; anything else is clamped to 0..1.
float unitVolume(float volume, float fallback) {
    return std::isnan(volume) ? fallback : std::clamp(volume, 0.0f, 1.0f);
}

// A clip that can never sound ends at once rather than lingering as a silent voice.
bool playable(const AudioClip& clip) {
    return clip.sampleRate > 0 && clip.frames() > 0;
}

// Moves a voice on by `samples` of its clip; false once a one-shot has run out.
bool step(Voice& v, double samples) {
    const AudioClip& clip = *v.clip;
    if (!playable(clip)) return false;
    const double length = static_cast<double>(clip.frames());
    v.position += samples;
    if (v.position < length) return true;
    if (!v.loop) return false;
    v.position = std::fmod(v.position, length);
    return true;
}

// The clip's sound at a fractional position, linear between neighbours (a loop wraps to its start).
float sampleAt(const Voice& v, const std::vector<float>& s, double position) {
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

const std::vector<float>& AudioClip::pcm() const {
    if (!deferred) return samples;
    Deferred& d = *deferred;
    std::call_once(d.once, [&d] {
        std::vector<float> made = d.make ? d.make() : std::vector<float>{};
        made.resize(d.frames, 0.0f);
        d.samples = std::move(made);
        d.make = nullptr;
        d.made.store(true);
    });
    return d.samples;
}

AudioClip deferredClip(std::string name, int sampleRate, std::size_t frames,
                       std::function<std::vector<float>()> make) {
    AudioClip clip{std::move(name), sampleRate, {}};
    clip.deferred = std::make_shared<AudioClip::Deferred>();
    clip.deferred->frames = frames;
    clip.deferred->make = std::move(make);
    return clip;
}

struct Audio::Impl {
    const Log* log;
    // Guards the voices: a sound card may mix from its own thread.
    mutable std::mutex mutex;
    std::vector<Voice> voices;
    float volume = 1.0f;
    float buses[2] = {1.0f, 1.0f};
    float limiterGain = 1.0f;
    // Read every frame by the game's loop: no lock for it.
    std::atomic<bool> external{false};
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

    // Makes room for one more voice under the cap: the oldest one-shot goes, else the oldest voice.
    void makeRoom() {
        if (voices.size() < static_cast<std::size_t>(maxVoices)) return;
        auto oldest = std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.loop; });
        voices.erase(oldest != voices.end() ? oldest : voices.begin());
    }

    int start(const ClipRef& clip, float volume, bool loop, AudioBus bus) {
        int id = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            id = nextId;
            nextId = nextId == std::numeric_limits<int>::max() ? 1 : nextId + 1;
            makeRoom();
            voices.push_back(Voice{id, clip, 0.0, unitVolume(volume, 0.0f), loop, bus, 1.0});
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
    return impl_->buses[busIndex(bus)];
}

void Audio::setBusVolume(AudioBus bus, float volume) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    float& v = impl_->buses[busIndex(bus)];
    v = unitVolume(volume, v);
}

void Audio::playClipAtPoint(const ClipRef& clip, Vec3, float volume) {
    // Sounds are not placed in space: every voice reaches the listener at its own volume.
    if (clip) impl_->start(clip, volume, false, AudioBus::Effects);
}

int Audio::startVoice(const ClipRef& clip, float volume, bool loop, AudioBus bus) {
    return clip ? impl_->start(clip, volume, loop, bus) : 0;
}

void Audio::stopVoice(int voice) {
    ClipRef stoppedLoop;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        auto& vs = impl_->voices;
        auto it = std::find_if(vs.begin(), vs.end(), [voice](const Voice& v) { return v.id == voice; });
        if (it == vs.end()) return;
        if (it->loop) stoppedLoop = it->clip;
        vs.erase(it);
    }
    // A continuous sound reports its end once, so a log shows when it was heard without a line a frame.
    if (stoppedLoop) impl_->log->event(Log::Level::Sound, stoppedLoop->name + " stop");
}

bool Audio::isVoicePlaying(int voice) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return voice != 0 && impl_->find(voice) != nullptr;
}

void Audio::setVoiceVolume(int voice, float volume) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (Voice* v = impl_->find(voice)) v->volume = unitVolume(volume, v->volume);
}

void Audio::setVoicePitch(int voice, float pitch) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (Voice* v = impl_->find(voice); v && std::isfinite(pitch)) v->pitch = std::clamp(pitch, 0.05f, 8.0f);
}

void Audio::mix(float* out, int frames, int sampleRate) {
    if (!out || frames <= 0) return;
    std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
    if (sampleRate <= 0) return;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto& vs = impl_->voices;
    for (Voice& v : vs) {
        if (!playable(*v.clip)) continue;
        const double rate = static_cast<double>(v.clip->sampleRate) / sampleRate * v.pitch;
        // A deferred clip is made here, on its first mix, if nobody made it before.
        const std::vector<float>& samples = v.clip->pcm();
        const double length = static_cast<double>(samples.size());
        const float volume = v.volume * impl_->buses[busIndex(v.bus)];
        for (int f = 0; f < frames; ++f) {
            if (v.position >= length) {
                if (!v.loop) break;
                v.position = std::fmod(v.position, length);
            }
            const float s = sampleAt(v, samples, v.position) * volume;
            out[2 * f] += s;
            out[2 * f + 1] += s;
            v.position += rate;
        }
    }
    impl_->keepSounding([](const Voice&) { return 0.0; });
    const float gain = impl_->volume;
    // The limiter: a loud moment turns the whole sum down at once (never past the ceiling), and the gain
    // recovers smoothly, so many voices together duck instead of clipping.
    const float recover = 1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(sampleRate)));
    float& limiter = impl_->limiterGain;
    for (int f = 0; f < frames; ++f) {
        float l = out[2 * f] * gain, r = out[2 * f + 1] * gain;
        // A broken clip (NaN) must not poison the output.
        if (!std::isfinite(l)) l = 0.0f;
        if (!std::isfinite(r)) r = 0.0f;
        limiter += (1.0f - limiter) * recover;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        if (peak * limiter > kCeiling) limiter = kCeiling / peak;
        out[2 * f] = std::clamp(l * limiter, -1.0f, 1.0f);
        out[2 * f + 1] = std::clamp(r * limiter, -1.0f, 1.0f);
    }
}

void Audio::advance(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) return;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->keepSounding(
        [seconds](const Voice& v) { return static_cast<double>(seconds) * v.clip->sampleRate * v.pitch; });
}

bool Audio::mixedByFrontend() const {
    return impl_->external.load();
}

void Audio::setMixedByFrontend(bool mixed) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->external = mixed;
}

} // namespace platform
