#pragma once

#include "platform/Audio.h"

#include <cstdint>
#include <string>
#include <vector>

// Sound made in code: waves, noise, envelopes, and notes laid out in time, rendered into clips.
namespace platform::synth {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Attack, decay and release in seconds; sustain is the level (0 to 1) held between decay and release.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.02f;
};

// One sound in a sequence.
struct Note {
    float start = 0.0f;        // seconds from the clip's start
    float duration = 0.1f;     // seconds, release included
    float frequency = 440.0f;  // Hz at the start
    float endFrequency = 0.0f; // Hz at the end, reached by an even glide in pitch; 0 keeps the start
    Wave wave = Wave::Sine;
    float volume = 1.0f;
    Envelope envelope;
    float lowPass = 0.0f;   // cutoff in Hz of a gentle filter over the note; 0 for none
    std::uint32_t seed = 1; // picks the noise
};

// Notes laid out in time at a sample rate, with silence after the last one.
struct Sequence {
    int sampleRate = 22050;
    std::vector<Note> notes;
    float tail = 0.0f;
};

// The gain of an envelope `t` seconds into a sound lasting `duration` seconds: 0 at both ends (unless
// the attack or release is 0), 0 outside.
float envelopeGain(const Envelope& envelope, float t, float duration);
// One cycle of a periodic wave at `phase` cycles (0 to 1), starting at 0; Noise gives 0 here.
float waveSample(Wave wave, double phase);
// The frequency of a note `semitones` above (or below) A4 at 440 Hz.
float noteFrequency(float semitones);

// Every note of a sequence mixed into samples, lasting until the end of the last note plus the tail.
std::vector<float> render(const Sequence& sequence);
// How many samples `render` gives for the sequence, without rendering it.
std::size_t renderedLength(const Sequence& sequence);
// Adds one note into samples at a sample rate, growing them as needed.
void addNote(std::vector<float>& samples, int sampleRate, const Note& note);
// Scales samples down so none goes past `peak` (quieter sounds are left alone).
void limit(std::vector<float>& samples, float peak = 1.0f);
// Scales samples so the loudest reaches `peak`.
void normalize(std::vector<float>& samples, float peak);
// Shortens samples by `crossfade` seconds, blending the end into the start so they loop without a seam.
void makeLoop(std::vector<float>& samples, int sampleRate, float crossfade);
// A named clip of samples at a sample rate, limited to -1..1.
AudioClip makeClip(std::string name, int sampleRate, std::vector<float> samples);
// A named clip of a rendered sequence, limited to -1..1.
AudioClip makeClip(std::string name, const Sequence& sequence);

} // namespace platform::synth
