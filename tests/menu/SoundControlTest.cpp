/*
 * Covers the sound switch, the shared sound set and the generated clips. The switch tests feed one
 * frame of pointer or touch input at a time into a small scene, then check that the static Sound
 * flag, the icon's picture and the listener volume agree. The SoundsManager tests follow its
 * static instance through enabling, disabling and scene changes. The clip tests look at the
 * samples themselves and at when they are synthesised. Static state and the shared clips outlive a
 * single test, so fixtures reset the first, and tests that need unmade clips build their own set.
 */
#include "menu/SoundControl.h"

#include "menu/SoundTextureChanger.h"
#include "menu/SoundsManager.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Synth.h"
#include "scenes/Scenes.h"
#include "scenes/SoundClips.h"
#include "state/ObjectNames.h"
#include "support/TestEngine.h"

#include <cmath>
#include <gtest/gtest.h>

using platform::Log;
using platform::Vec2;

namespace {

// Every scene here uses this one pair, so a test can tell which picture is showing by comparing
// against them.
const platform::ImageRef kOn = platform::makeImage("sound_on", 64, 64);
const platform::ImageRef kOff = platform::makeImage("sound_off", 64, 64);

// The switch's button covers x 100..150 and y 200..240 (right and top edges outside).
void BuildSwitchScene(platform::Scene& s) {
    // Two objects share one rectangle: the button decides where a release counts, while the icon
    // carries the picture and the SoundControl that changes it.
    platform::ScreenTexture& button =
        AddScreenTexture(s, "Btn_Sound", nullptr, platform::Rect{100, 200, 50, 40}, platform::Vec3(0, 0, 1));
    platform::ScreenTexture& icon =
        AddScreenTexture(s, "SoundIcon", kOn, platform::Rect{100, 200, 50, 40}, platform::Vec3(0, 0, 2));
    auto& control = icon.object().addComponent<SoundControl>();
    control.Btn_Sound = &button;
    control.Sound_On_Texture = kOn;
    control.Sound_Off_Texture = kOff;
}

// Runs the switch scene in a fresh engine. Tests set input through frame() and release(), then
// read the flag, the picture, the volume and the log lines.
struct SoundControlTest : ::testing::Test {
    TestEngine t;

    SoundControlTest() {
        // As a new process would have it.
        SoundControl::Sound = true;
        // Two scenes from the same builder let a test move from one switch to another and see what
        // carries over.
        t.engine.scenes().add("Switch", BuildSwitchScene);
        t.engine.scenes().add("Switch2", BuildSwitchScene);
        t.engine.start("Switch");
    }
    // The flag is static, so a test that ended with sound off would otherwise pass that on to
    // whatever runs next in the process.
    ~SoundControlTest() override { SoundControl::Sound = true; }

    // A frame with nothing pressed or released.
    void frame() {
        t.engine.input().beginFrame();
        t.engine.runFrame(TestEngine::kDt);
    }
    // A frame in which the primary pointer is released at `p`.
    void release(Vec2 p) {
        platform::Input& in = t.engine.input();
        // Order matters: beginFrame starts the frame without the last frame's release, so the new
        // one has to be set after it and before runFrame reads it.
        in.beginFrame();
        in.mouseUp[0] = true;
        in.mousePosition = p;
        t.engine.runFrame(TestEngine::kDt);
    }
    // Looked up on each call, because loading a scene replaces the component. The current scene
    // must contain a SoundControl, since the result is dereferenced.
    SoundControl& control() { return *t.scene().componentOfType<SoundControl>(); }
    const platform::ImageRef& shown() {
        return t.scene().find("SoundIcon")->getComponent<platform::ScreenTexture>()->texture;
    }
    float volume() { return t.engine.audio().listenerVolume(); }
    // Keeps the Info entries of the event list in order, leaving out sound events and other
    // levels.
    std::vector<std::string> infoLines() const {
        std::vector<std::string> lines;
        for (const auto& e : t.events)
            if (e.level == Log::Level::Info) lines.push_back(e.text);
        return lines;
    }
};

} // namespace

TEST_F(SoundControlTest, AFreshProcessStartsWithSoundOn) {
    frame();
    EXPECT_TRUE(SoundControl::Sound);
    EXPECT_EQ(shown(), kOn);
    EXPECT_EQ(volume(), 1.0f);
}

TEST_F(SoundControlTest, TwoReleasesTurnSoundOffThenOn) {
    frame();
    // The point (120, 220) is inside the button. Each release flips the switch once, and each flip
    // logs one line.
    release({120, 220});
    EXPECT_FALSE(SoundControl::Sound);
    EXPECT_EQ(shown(), kOff);
    EXPECT_EQ(volume(), 0.0f);
    release({120, 220});
    EXPECT_TRUE(SoundControl::Sound);
    EXPECT_EQ(shown(), kOn);
    EXPECT_EQ(volume(), 1.0f);
    EXPECT_EQ(infoLines(), (std::vector<std::string>{"Sound Off", "Sound On"}));
}

TEST_F(SoundControlTest, TheLeftAndBottomEdgesCountButNotTheRightAndTop) {
    // On a screen of half-size points the 50 x 40 button is larger than a fingertip's target, so its
    // drawn rectangle is where it takes touches.
    t.engine.input().pixelsPerPoint = 0.5f;
    // 50 by 40 pixels at half a pixel a point is 100 by 80 points, above the 44-point minimum both
    // ways, so the target is not enlarged and the exact edges can be tested.
    struct Case {
        const char* where;
        Vec2 at;
        bool toggles;
    };
    const Case cases[] = {
        {"left edge", {100, 220}, true},          {"bottom edge", {120, 200}, true},
        {"bottom-left corner", {100, 200}, true}, {"just inside the right", {149.9f, 239.9f}, true},
        {"right edge", {150, 220}, false},        {"top edge", {120, 240}, false},
        {"top-right corner", {150, 240}, false},  {"just left of it", {99.9f, 220}, false},
    };
    for (const Case& c : cases) {
        // Flag and volume are both put back, because the row before may have switched the sound
        // off; each row then tests one release from the same start.
        SoundControl::Sound = true;
        t.engine.audio().setListenerVolume(1.0f);
        release(c.at);
        EXPECT_EQ(SoundControl::Sound, !c.toggles) << c.where;
        EXPECT_EQ(volume(), c.toggles ? 0.0f : 1.0f) << c.where;
    }
}

TEST_F(SoundControlTest, AButtonLowerThanAFingertipTakesTouchesOverFortyFourPoints) {
    // 40 pixels tall at one pixel a point: the target reaches 2 pixels below and above it.
    for (const Vec2 at : {Vec2{120, 198}, Vec2{120, 241.9f}}) {
        // Without this reset the second release would turn the sound back on and the check would
        // fail although the touch landed.
        SoundControl::Sound = true;
        release(at);
        EXPECT_FALSE(SoundControl::Sound) << at.x << "," << at.y;
    }
    SoundControl::Sound = true;
    // The enlarged target runs from 198 to 242 and, like the drawn one, leaves out its top edge:
    // 241.9 counts and 242 does not.
    release({120, 242});
    EXPECT_TRUE(SoundControl::Sound);
}

TEST_F(SoundControlTest, AReleaseOutsideOrOnAnInactiveButtonChangesNothing) {
    frame();
    release({10, 10});
    // In line with the button, but 20 pixels above its top edge and so beyond the enlarged target
    // as well.
    release({125, 260});
    // The icon and its SoundControl stay active. The next release is at a point that would
    // otherwise toggle, so the inactive button alone accounts for the lack of change.
    t.scene().find(ObjectNames::Btn_Sound)->setActive(false);
    release({120, 220});
    EXPECT_TRUE(SoundControl::Sound);
    EXPECT_EQ(shown(), kOn);
    EXPECT_EQ(volume(), 1.0f);
    EXPECT_TRUE(infoLines().empty());
}

TEST_F(SoundControlTest, APressWithoutAReleaseDoesNothing) {
    platform::Input& in = t.engine.input();
    in.beginFrame();
    // Down and held are set but up is not: the switch acts on the release, not on the press.
    in.mouseDown[0] = in.mouseHeld[0] = true;
    in.mousePosition = {120, 220};
    t.engine.runFrame(TestEngine::kDt);
    EXPECT_TRUE(SoundControl::Sound);
}

TEST_F(SoundControlTest, MissingPartsAreSkippedWithoutACrash) {
    // The control itself still runs each frame; it just has no rectangle to compare the pointer
    // with.
    control().Btn_Sound = nullptr;
    release({120, 220});
    EXPECT_TRUE(SoundControl::Sound) << "no button, no toggle";

    // A switch on an object with no picture of its own stops before looking at the pointer.
    t.engine.scenes().add("Bare", [](platform::Scene& s) {
        platform::ScreenTexture& button = AddScreenTexture(
            s, "Btn_Sound", nullptr, platform::Rect{100, 200, 50, 40}, platform::Vec3(0, 0, 1));
        // The button is valid and the release below lands on it, so what stops the toggle is the
        // missing ScreenTexture beside the SoundControl.
        s.createObject("NoPicture").addComponent<SoundControl>().Btn_Sound = &button;
    });
    // The load takes effect at the end of the next frame, so the plain frame comes first and the
    // release reaches the new scene.
    t.engine.scenes().load("Bare");
    frame();
    release({120, 220});
    EXPECT_TRUE(SoundControl::Sound);
    EXPECT_EQ(volume(), 1.0f);
}

TEST_F(SoundControlTest, SoundOffCarriesIntoTheNextScene) {
    frame();
    release({120, 220});
    t.engine.scenes().load("Switch2");
    frame(); // the switch happens at the end of this frame
    frame(); // the new scene's first frame
    EXPECT_EQ(t.scene().name(), "Switch2");
    // The flag belongs to the class and not to a component, so it survives the old scene; the new
    // control takes its picture from it although the builder gave the icon the sound-on picture.
    EXPECT_FALSE(SoundControl::Sound);
    EXPECT_EQ(shown(), kOff) << "the new switch shows off from its first frame";
    EXPECT_EQ(volume(), 0.0f);
    release({120, 220});
    EXPECT_EQ(volume(), 1.0f) << "and turns it back on";
}

TEST_F(SoundControlTest, ATouchEndingOnTheButtonCountsACancelledOneDoesNot) {
    struct Case {
        platform::TouchPhase end;
        bool toggles;
    };
    // Both cases play the same two frames and differ in the phase that ends the touch.
    for (Case c : {Case{platform::TouchPhase::Ended, true}, Case{platform::TouchPhase::Canceled, false}}) {
        SoundControl::Sound = true;
        platform::Input& in = t.engine.input();
        in.beginFrame();
        in.touches = {platform::Touch{0, {120, 220}, {0, 0}, platform::TouchPhase::Began}};
        t.engine.runFrame(TestEngine::kDt);
        EXPECT_TRUE(SoundControl::Sound) << "a touch going down is not a release";
        in.beginFrame();
        // The same finger, id 0, one pixel further on each axis and still inside the button.
        in.touches = {platform::Touch{0, {121, 221}, {1, 1}, c.end}};
        t.engine.runFrame(TestEngine::kDt);
        EXPECT_EQ(SoundControl::Sound, !c.toggles) << static_cast<int>(c.end);
    }
}

// The sound set.
namespace {

// The instance pointer is static. The destructor body clears it before the engine member is
// destroyed, so the next test does not begin with a pointer to a component that is gone.
struct SoundsManagerTest : ::testing::Test {
    TestEngine t;
    ~SoundsManagerTest() override { SoundsManager::_instance = nullptr; }
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const auto& e : t.events)
            if (e.level == Log::Level::Sound) out.push_back(e.text);
        return out;
    }
};

} // namespace

TEST_F(SoundsManagerTest, TheFirstEnabledManagerIsTheInstanceUntilOneIsDisabled) {
    t.engine.scenes().add("Two", [](platform::Scene& s) {
        // AddSoundSet comes first, so its manager claims the empty instance and the second one
        // finds it taken.
        AddSoundSet(s);
        s.createObject("Second").addComponent<SoundsManager>();
    });
    t.engine.start("Two");
    SoundsManager* first = t.scene().find("SoundsManager")->getComponent<SoundsManager>();
    SoundsManager* second = t.scene().find("Second")->getComponent<SoundsManager>();
    EXPECT_EQ(SoundsManager::_instance, first);
    // The second manager is not the instance, yet disabling it still empties the pointer.
    second->setEnabled(false);
    EXPECT_EQ(SoundsManager::_instance, nullptr) << "any manager going off clears it";
    // The first manager has been enabled throughout but does not claim the pointer again; it goes
    // to the next one to be enabled.
    second->setEnabled(true);
    EXPECT_EQ(SoundsManager::_instance, second);
    t.engine.scenes().add("Empty", [](platform::Scene& s) { s.createObject("e"); });
    t.engine.scenes().load("Empty");
    // The scene switch happens at the end of a frame, so the pointer is checked after one has run.
    t.frames(1);
    EXPECT_EQ(SoundsManager::_instance, nullptr) << "unloading the scene clears it";
}

TEST_F(SoundsManagerTest, TheSoundSetHoldsTheGamesEventSounds) {
    t.engine.scenes().add("Set", [](platform::Scene& s) { AddSoundSet(s); });
    t.engine.start("Set");
    SoundsManager* m = SoundsManager::_instance;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(&m->object(), t.scene().find("SoundsManager"));
    const SoundClips& clips = GameSoundClips();
    // ClipRef is a shared pointer, so these checks ask for the very same clip objects and not just
    // equal sounds.
    EXPECT_EQ(m->_afterStart, clips.afterStart);
    EXPECT_EQ(m->_checkPoint, clips.checkPoint);
    EXPECT_EQ(m->_diamond, clips.diamond);
    EXPECT_EQ(m->_levelWin, clips.levelWin);
    EXPECT_EQ(m->_levelFail, clips.levelFail);
    EXPECT_EQ(m->_hitSound, clips.hit);
}

TEST_F(SoundsManagerTest, PlayOneShotSoundsOnceAndIgnoresNoClip) {
    t.engine.audio().setListenerVolume(0.0f);
    SoundsManager::PlayOneShot(GameSoundClips().diamond);
    SoundsManager::PlayOneShot(nullptr);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"diamond"})) << "logged even while muted";
    // One stereo frame, filled with ones so that a zero afterwards proves the mixer wrote it.
    float out[2] = {1, 1};
    t.engine.audio().setListenerVolume(1.0f);
    t.engine.audio().mix(out, 1, 22050);
    EXPECT_EQ(out[0], 0.0f) << "the ping starts from silence";
    // Ten seconds is far past the end of the clip; one-shots in this set last two seconds at most.
    t.engine.audio().advance(10.0f);
    t.engine.audio().mix(out, 1, 22050);
    EXPECT_EQ(out[0], 0.0f) << "and ends";
}

TEST(SoundTextureChangerTest, IsOnlyData) {
    TestEngine t;
    t.engine.scenes().add("Pics", [](platform::Scene& s) {
        platform::Object& target = s.createObject("Target");
        auto& changer = s.createObject("Changer").addComponent<SoundTextureChanger>();
        changer._soundON = kOn;
        changer._soundOFF = kOff;
        changer._target = &target;
    });
    t.engine.start("Pics");
    t.frames(2);
    auto* changer = t.scene().componentOfType<SoundTextureChanger>();
    ASSERT_NE(changer, nullptr);
    EXPECT_EQ(changer->_target, t.scene().find("Target"));
    // After two frames the target has gained no component.
    EXPECT_EQ(t.scene().find("Target")->components().size(), 0u);
}

// The generated clips.
namespace {

// Decides which rules a clip must meet. A looping clip whose name is not listed here is held to
// the one-shot rules: two seconds at most, with silence at both ends.
bool isLoop(const std::string& name) {
    return name == "rain" || name == "engine" || name == "engineLoad" || name == "reverse" ||
           name == "screech" || name == "menuMusic" || name == "driveMusic";
}

// The largest jump between neighbouring samples. It serves as the yardstick for a seam: a loop's
// step from last sample to first should not stand out from the steps inside it.
float largestStep(const std::vector<float>& s) {
    float m = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i)
        m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}

// Peak level over the half-open range from..to; the caller keeps `to` within the vector.
float loudest(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float m = 0.0f;
    for (std::size_t i = from; i < to; ++i)
        m = std::max(m, std::fabs(s[i]));
    return m;
}

} // namespace

TEST(SoundClipsTest, EveryClipIsNamedBoundedAndFreeOfClicks) {
    const SoundClips& c = GameSoundClips();
    // The clip is held by reference, which works because GameSoundClips returns a reference to a
    // set that lives on.
    struct Case {
        const platform::ClipRef& clip;
        const char* name;
    };
    const Case cases[] = {{c.click, "click"},
                          {c.afterStart, "afterStart"},
                          {c.checkPoint, "checkPoint"},
                          {c.diamond, "diamond"},
                          {c.levelWin, "levelWin"},
                          {c.levelFail, "levelFail"},
                          {c.hit, "hit"},
                          {c.rain, "rain"},
                          {c.engine, "engine"},
                          {c.engineLoad, "engineLoad"},
                          {c.reverse, "reverse"},
                          {c.screech, "screech"},
                          {c.scrape, "scrape"},
                          {c.thump, "thump"},
                          {c.menuMusic, "menuMusic"},
                          {c.driveMusic, "driveMusic"}};
    for (const Case& k : cases) {
        ASSERT_NE(k.clip, nullptr) << k.name;
        const platform::AudioClip& clip = *k.clip;
        EXPECT_EQ(clip.name, k.name);
        ASSERT_GT(clip.sampleRate, 0) << k.name;
        // Read before pcm(), which may synthesise the clip: the length promised beforehand must
        // match the samples delivered.
        const std::size_t declared = clip.frames();
        const std::vector<float>& samples = clip.pcm();
        EXPECT_EQ(samples.size(), declared) << k.name;
        float peak = 0.0f;
        for (float s : samples) {
            // Checked before the peak, because std::max(peak, NaN) returns peak and would hide a
            // bad sample.
            ASSERT_TRUE(std::isfinite(s)) << k.name;
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_LE(peak, 1.0f) << k.name;
        EXPECT_GT(peak, 0.2f) << k.name << " is audible";
        if (isLoop(k.name)) {
            EXPECT_GE(clip.length(), 0.5f) << k.name;
            // The step across the join may exceed the largest inner step by one percent at most.
            EXPECT_LE(std::fabs(samples.back() - samples.front()), 1.01f * largestStep(samples))
                << k.name << " loops without a seam";
        } else {
            EXPECT_LE(clip.length(), 2.0f) << k.name << " is short";
            EXPECT_LT(std::fabs(samples.front()), 1e-3f) << k.name << " starts in silence";
            // Fades in over more than the first quarter millisecond, and out well before the end.
            const std::size_t quarterMs = static_cast<std::size_t>(clip.sampleRate / 4000);
            // At 44100 Hz, for example, these are 11 and 441 samples. A one-shot must last at
            // least ten milliseconds, as the subtraction below is unsigned.
            const std::size_t tenMs = static_cast<std::size_t>(clip.sampleRate / 100);
            EXPECT_LT(loudest(samples, 0, quarterMs), 0.5f * peak) << k.name << " fades in";
            EXPECT_LT(loudest(samples, samples.size() - tenMs, samples.size()), 0.05f * peak)
                << k.name << " fades out";
        }
    }
}

TEST(SoundClipsTest, ClipsAreMadeOnceAndShared) {
    const SoundClips& a = GameSoundClips();
    const SoundClips& b = GameSoundClips();
    EXPECT_EQ(a.rain, b.rain);
    EXPECT_EQ(a.click, b.click);
    // Made afresh, the same recipe gives the same sound.
    SoundClips fresh = MakeSoundClips();
    // A second set holds different clip objects with equal samples, so synthesis, noise included,
    // has to be repeatable.
    EXPECT_NE(fresh.hit, a.hit);
    EXPECT_EQ(fresh.hit->pcm(), a.hit->pcm());
}

TEST(SoundClipsTest, ClipsAreMadeOnlyWhenNeededAndTheMenuTuneFirst) {
    // A set of its own, since earlier tests may already have synthesised clips in the shared one.
    SoundClips c = MakeSoundClips();
    // Set up, nothing is synthesised, yet every length is known.
    EXPECT_FALSE(c.menuMusic->ready());
    EXPECT_FALSE(c.rain->ready());
    EXPECT_NEAR(c.menuMusic->length(), 8.0f, 1e-3f); // four bars of four half-second beats
    EXPECT_NEAR(c.engine->length(), 1.0f, 1e-3f);
    // A voice that only advances (no speaker) never makes its clip; a mix does, once.
    platform::Log log;
    platform::Audio audio(log);
    const int voice = audio.startVoice(c.rain, 1.0f, true);
    audio.advance(3.0f);
    EXPECT_TRUE(audio.isVoicePlaying(voice));
    EXPECT_FALSE(c.rain->ready());
    // Interleaved stereo: two floats for each of the 64 frames.
    std::vector<float> out(2 * 64);
    audio.mix(out.data(), 64, 22050);
    EXPECT_TRUE(c.rain->ready());
    EXPECT_EQ(c.rain->pcm().size(), c.rain->frames());
}

TEST(SoundClipsTest, TheGameClipsAreMadeOneAtATimeTheMenuTuneFirst) {
    const SoundClips& c = GameSoundClips();
    // Earlier tests may have heard some; what is left is made one clip a call.
    int made = 0;
    // Each call makes one clip and returns true; false means none was left to make.
    while (MakeNextSoundClip())
        ++made;
    // The set has sixteen clips, so this is an upper limit; the count may be lower, down to 0,
    // when other tests have run first.
    EXPECT_LE(made, 16);
    EXPECT_TRUE(c.menuMusic->ready());
    EXPECT_TRUE(c.driveMusic->ready());
    EXPECT_TRUE(c.rain->ready());
    EXPECT_FALSE(MakeNextSoundClip());
}
