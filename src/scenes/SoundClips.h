#pragma once

#include "platform/Audio.h"
#include "platform/Object.h"
#include "platform/Scene.h"

// The game's sounds, all made in code.
struct SoundClips {
    platform::ClipRef click;      // a button press
    platform::ClipRef afterStart; // a short chime as a run begins
    platform::ClipRef checkPoint; // a checkpoint passed
    platform::ClipRef diamond;    // a bright ping for a pick-up
    platform::ClipRef levelWin;   // a rising jingle
    platform::ClipRef levelFail;  // a falling jingle
    platform::ClipRef hit;        // a crash
    platform::ClipRef rain;       // loops: falling rain
    platform::ClipRef engine;     // loops: the engine's even running, at 1500 rpm when played as made
    platform::ClipRef engineLoad; // loops: the engine's rasp under throttle, at the same speed
    platform::ClipRef reverse;    // loops: the whine of the reverse gear
    platform::ClipRef screech;    // loops: sliding tyres
    platform::ClipRef scrape;     // a glancing knock
    platform::ClipRef thump;      // a landing
    platform::ClipRef menuMusic;  // loops: the menu's tune
    platform::ClipRef driveMusic; // loops: the tune under a drive
};

// Every clip afresh; each one's samples are made when first needed (see platform::deferredClip).
SoundClips MakeSoundClips();
// The game's clips, set up on first use and shared from then on.
const SoundClips& GameSoundClips();
// Makes the samples of one game clip not made yet, the menu's tune first; false when none was left. A
// front-end that sounds calls it once a frame, so a clip is seldom made in the frame that first plays it.
bool MakeNextSoundClip();
// Adds the "SoundsManager" object, its SoundsManager holding the game's six event sounds.
platform::Object& AddSoundSet(platform::Scene& scene);
// Adds the "Music" object, looping a tune on the music bus quietly under the effects from the scene's start.
platform::Object& AddMusic(platform::Scene& scene, const platform::ClipRef& tune);
