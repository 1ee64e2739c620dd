#include "scenes/SoundClips.h"

#include "menu/SoundsManager.h"
#include "platform/Synth.h"

#include <memory>

namespace {

using platform::synth::Envelope;
using platform::synth::Note;
using platform::synth::noteFrequency;
using platform::synth::Sequence;
using platform::synth::Wave;

constexpr int kRate = 22050;

platform::ClipRef share(platform::AudioClip clip) {
    return std::make_shared<const platform::AudioClip>(std::move(clip));
}

// Renders a sequence and brings its loudest moment to `peak`, so the set sits at deliberate levels.
platform::ClipRef finish(const std::string& name, const Sequence& s, float peak) {
    std::vector<float> samples = platform::synth::render(s);
    platform::synth::normalize(samples, peak);
    return share(platform::synth::makeClip(name, s.sampleRate, std::move(samples)));
}

Note tone(float start, float duration, float frequency, Wave wave, float volume, Envelope envelope) {
    Note n;
    n.start = start;
    n.duration = duration;
    n.frequency = frequency;
    n.wave = wave;
    n.volume = volume;
    n.envelope = envelope;
    return n;
}

// A bell-like note: the fundamental with two quieter overtones that fade faster.
void bell(Sequence& s, float start, float duration, float frequency, float volume) {
    s.notes.push_back(
        tone(start, duration, frequency, Wave::Sine, volume, {0.003f, 0.12f, 0.35f, duration * 0.6f}));
    s.notes.push_back(tone(start, duration * 0.6f, frequency * 2.0f, Wave::Sine, volume * 0.35f,
                           {0.002f, 0.06f, 0.2f, 0.15f}));
    s.notes.push_back(tone(start, duration * 0.35f, frequency * 3.0f, Wave::Sine, volume * 0.15f,
                           {0.002f, 0.03f, 0.1f, 0.08f}));
}

platform::ClipRef click() {
    Sequence s{kRate, {}, 0.005f};
    Note body = tone(0.0f, 0.045f, 2200.0f, Wave::Triangle, 0.7f, {0.001f, 0.01f, 0.3f, 0.03f});
    body.endFrequency = 1200.0f;
    s.notes.push_back(body);
    Note tick = tone(0.0f, 0.02f, 0.0f, Wave::Noise, 0.25f, {0.0005f, 0.0f, 1.0f, 0.015f});
    tick.lowPass = 6000.0f;
    s.notes.push_back(tick);
    return finish("click", s, 0.5f);
}

platform::ClipRef afterStart() {
    Sequence s{kRate, {}, 0.02f};
    bell(s, 0.0f, 0.5f, noteFrequency(22), 1.0f);  // G6
    bell(s, 0.09f, 0.6f, noteFrequency(27), 0.9f); // C7
    return finish("afterStart", s, 0.7f);
}

platform::ClipRef checkPoint() {
    Sequence s{kRate, {}, 0.02f};
    const Envelope blip{0.003f, 0.04f, 0.6f, 0.05f};
    s.notes.push_back(tone(0.0f, 0.1f, noteFrequency(12), Wave::Triangle, 0.8f, blip)); // A5
    s.notes.push_back(tone(0.0f, 0.1f, noteFrequency(24), Wave::Sine, 0.2f, blip));     // its octave
    s.notes.push_back(
        tone(0.09f, 0.22f, noteFrequency(19), Wave::Triangle, 0.9f, {0.003f, 0.05f, 0.6f, 0.14f}));
    s.notes.push_back(tone(0.09f, 0.22f, noteFrequency(31), Wave::Sine, 0.2f, {0.003f, 0.05f, 0.5f, 0.14f}));
    return finish("checkPoint", s, 0.7f);
}

platform::ClipRef diamond() {
    Sequence s{kRate, {}, 0.02f};
    Note ping = tone(0.0f, 0.4f, noteFrequency(31), Wave::Sine, 1.0f, {0.002f, 0.05f, 0.4f, 0.3f}); // E7
    ping.endFrequency = noteFrequency(32);
    s.notes.push_back(ping);
    s.notes.push_back(tone(0.0f, 0.2f, noteFrequency(43), Wave::Sine, 0.25f, {0.002f, 0.03f, 0.3f, 0.12f}));
    s.notes.push_back(
        tone(0.06f, 0.3f, noteFrequency(38), Wave::Sine, 0.5f, {0.002f, 0.04f, 0.35f, 0.22f})); // B7
    return finish("diamond", s, 0.65f);
}

platform::ClipRef levelWin() {
    Sequence s{kRate, {}, 0.03f};
    const float step = 0.12f;
    const float climb[] = {3, 7, 10, 15}; // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        const float start = step * static_cast<float>(i);
        Note lead =
            tone(start, 0.16f, noteFrequency(climb[i]), Wave::Square, 0.35f, {0.004f, 0.05f, 0.6f, 0.06f});
        lead.lowPass = 3000.0f;
        s.notes.push_back(lead);
        s.notes.push_back(
            tone(start, 0.16f, noteFrequency(climb[i]), Wave::Triangle, 0.5f, {0.004f, 0.05f, 0.6f, 0.06f}));
    }
    // The final chord rings out under the top note.
    const float chordStart = step * 4.0f;
    for (float semis : {3.0f, 7.0f, 10.0f, 15.0f}) {
        Note n =
            tone(chordStart, 0.7f, noteFrequency(semis), Wave::Triangle, 0.4f, {0.006f, 0.15f, 0.5f, 0.4f});
        s.notes.push_back(n);
    }
    bell(s, chordStart, 0.7f, noteFrequency(27), 0.3f);
    return finish("levelWin", s, 0.8f);
}

platform::ClipRef levelFail() {
    Sequence s{kRate, {}, 0.03f};
    const float step = 0.22f;
    const float fall[] = {-2, -3, -4}; // G4 F#4 F4
    for (int i = 0; i < 3; ++i) {
        Note n = tone(step * static_cast<float>(i), 0.2f, noteFrequency(fall[i]), Wave::Saw, 0.6f,
                      {0.01f, 0.05f, 0.7f, 0.08f});
        n.lowPass = 1500.0f;
        s.notes.push_back(n);
    }
    // The last note sags as it fades.
    Note last =
        tone(step * 3.0f, 0.7f, noteFrequency(-5), Wave::Saw, 0.65f, {0.01f, 0.1f, 0.7f, 0.45f}); // E4
    last.endFrequency = noteFrequency(-6.5f);
    last.lowPass = 1200.0f;
    s.notes.push_back(last);
    return finish("levelFail", s, 0.7f);
}

platform::ClipRef hit() {
    Sequence s{kRate, {}, 0.02f};
    Note crunch = tone(0.0f, 0.22f, 0.0f, Wave::Noise, 0.8f, {0.001f, 0.05f, 0.3f, 0.15f});
    crunch.lowPass = 900.0f;
    crunch.seed = 11;
    s.notes.push_back(crunch);
    Note thump = tone(0.0f, 0.25f, 140.0f, Wave::Sine, 0.9f, {0.002f, 0.05f, 0.5f, 0.18f});
    thump.endFrequency = 45.0f;
    s.notes.push_back(thump);
    return finish("hit", s, 0.85f);
}

platform::ClipRef rain() {
    // Steady filtered noise, longer than the loop; the extra is blended into the start to hide the seam.
    Sequence s{kRate, {}, 0.0f};
    const Envelope steady{0.0f, 0.0f, 1.0f, 0.0f};
    Note hiss = tone(0.0f, 2.2f, 0.0f, Wave::Noise, 0.5f, steady);
    hiss.lowPass = 2500.0f;
    hiss.seed = 3;
    s.notes.push_back(hiss);
    Note patter = tone(0.0f, 2.2f, 0.0f, Wave::Noise, 0.6f, steady);
    patter.lowPass = 500.0f;
    patter.seed = 7;
    s.notes.push_back(patter);
    std::vector<float> samples = platform::synth::render(s);
    platform::synth::makeLoop(samples, kRate, 0.2f);
    platform::synth::normalize(samples, 0.45f);
    return share(platform::synth::makeClip("rain", kRate, std::move(samples)));
}

platform::ClipRef engineHum() {
    // Whole-hertz partials over exactly one second repeat seamlessly; 55 against 56 Hz gives a slow throb.
    Sequence s{kRate, {}, 0.0f};
    const Envelope steady{0.0f, 0.0f, 1.0f, 0.0f};
    const struct {
        float hz, level;
    } partials[] = {{55, 1.0f}, {56, 0.6f}, {110, 0.5f}, {165, 0.3f}, {220, 0.15f}, {275, 0.08f}};
    for (const auto& p : partials)
        s.notes.push_back(tone(0.0f, 1.0f, p.hz, Wave::Sine, p.level, steady));
    return finish("engine", s, 0.6f);
}

} // namespace

SoundClips MakeSoundClips() {
    return SoundClips{click(),     afterStart(), checkPoint(), diamond(),  levelWin(),
                      levelFail(), hit(),        rain(),       engineHum()};
}

const SoundClips& GameSoundClips() {
    // Immutable once made; every scene shares the same clips.
    static const SoundClips clips = MakeSoundClips();
    return clips;
}

platform::Object& AddSoundSet(platform::Scene& scene) {
    const SoundClips& clips = GameSoundClips();
    platform::Object& o = scene.createObject("SoundsManager");
    auto& sounds = o.addComponent<SoundsManager>();
    sounds._afterStart = clips.afterStart;
    sounds._checkPoint = clips.checkPoint;
    sounds._diamond = clips.diamond;
    sounds._levelWin = clips.levelWin;
    sounds._levelFail = clips.levelFail;
    sounds._hitSound = clips.hit;
    return o;
}
