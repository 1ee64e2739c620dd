/*
 * Runs the game headless for a fixed number of simulated frames under random input and decides
 * whether the run passed. runSoak builds the engine and hands a SoakPlayer to the game loop; its
 * beginFrame supplies input and its endFrame follows scene switches, advances the pause check and
 * takes a sample each simulated minute. Both write into one SoakResult, where a recorded failure
 * makes the next beginFrame end the run. Once the engine is gone, judge looks for growth in the
 * samples, but only if play itself did not fail. summaryLine then turns the result into text.
 */
#include "SoakRun.h"

#include "RandomPlayer.h"
#include "app/ArrowKeys.h"
#include "app/HeadlessRunner.h"
#include "app/LogLines.h"
#include "app/ScreenButtons.h"
#include "boot/GameConfigs.h"
#include "platform/Engine.h"
#include "platform/Frontend.h"
#include "platform/ScreenTexture.h"
#include "scenes/Scenes.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "world/GameManager.h"
#include "world/LevelManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace {

// Simulated time moves by this step however long a frame really takes. The two frame counts below
// and the divisions by 60 in clock assume the same rate and must change with it.
constexpr float kDt = 1.0f / 60.0f;
constexpr long kFramesPerMinute = 3600;
// The pause button is tried this often in a drive scene.
constexpr long kCheckFrames = 1800;

bool isStunt(const std::string& scene) {
    return std::find(SceneNames::StuntScenes.begin(), SceneNames::StuntScenes.end(), scene) !=
           SceneNames::StuntScenes.end();
}

bool isWorld(const std::string& scene) {
    return scene == SceneNames::Traffic || scene == SceneNames::FreeRoam || scene == SceneNames::CheckPoint;
}

// Minutes, seconds and hundredths: frame 5430 is 90 whole seconds and 30 frames, and 30 * 100 / 60
// is 50, so it reads "1:30.50".
std::string clock(long frame) {
    const long seconds = frame / 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld.%02ld", seconds / 60, seconds % 60, (frame % 60) * 100 / 60);
    return buf;
}

// Each scene plays its own sequence from the same seed (FNV-1a of the name mixed in).
std::uint64_t playSeed(std::uint64_t seed, const std::string& scene) {
    std::uint64_t h = 1469598103934665603ull;
    // The bytes are read as unsigned, so a name outside ASCII mixes in the same way whether or not
    // char is signed.
    for (unsigned char c : scene)
        h = (h ^ c) * 1099511628211ull;
    return seed ^ h;
}

// What a drive scene shows: its pause page, whether the level is over, and which buttons pause and resume.
struct DriveState {
    std::string pauseButton;
    std::string resumeButton;
    bool paused = false;
    bool levelOver = false;
};

// Empty in two cases: the scene is not a drive scene, or it is one whose controller does not
// exist. checkPause tells them apart by the scene's name. The answer is built afresh on each call
// because the scene may have changed since the last frame.
std::optional<DriveState> driveState(platform::Engine& engine) {
    const std::string& name = engine.scene().name();
    platform::Object* page = nullptr;
    DriveState s;
    if (isWorld(name)) {
        GameManager* game = GameManager::mstatic_gameManager;
        if (!game) return std::nullopt;
        page = game->mg_pausePage;
        s.pauseButton = "Btn_Pause";
        s.resumeButton = "Btn_Resume";
    } else if (isStunt(name)) {
        LevelManager* level = LevelManager::mscript_levelManager;
        if (!level) return std::nullopt;
        page = level->mg_pausePage;
        s.pauseButton = "Btn_PauseStunt";
        s.resumeButton = "Btn_ResumeStunt";
        s.levelOver = level->mb_win || level->mb_failed;
    } else {
        return std::nullopt;
    }
    // A controller without a pause page counts as not paused. The page must be active together
    // with its parents.
    s.paused = page && page->activeInHierarchy();
    // The stunt controller's own win and fail flags, set above, are joined with the flags shared
    // by both kinds of drive scene, so either source is enough.
    s.levelOver = s.levelOver || StaticVariables::sv_levelComplete || StaticVariables::sv_levelFailed;
    return s;
}

// Random play, interrupted every 30 simulated seconds in a drive scene to tap the pause button and resume.
// Unless a pause, win or fail page covers it, the button must be on screen and must pause.
class SoakPlayer : public platform::Frontend {
public:
    SoakPlayer(SoakResult& result, long totalFrames)
        : result_(result), totalFrames_(totalFrames), player_(playSeed(result.seed, result.scene), kDt) {}

    bool beginFrame(platform::Engine& engine, float& deltaTime) override {
        // A failure recorded in endFrame is met here at the start of the next frame, so no further
        // input is played after it.
        if (frame_ >= totalFrames_ || result_.failure) return false;
        platform::Input& in = engine.input();
        // Frame 0 is left out because nothing has been played yet. The check starts by lifting the
        // random player's fingers, because its own taps use finger 0 and must not mix with a touch
        // already down. The scene is not looked at here; outside a drive scene checkPause goes
        // straight back to Play.
        if (frame_ > 0 && frame_ % kCheckFrames == 0 && step_ == Step::Play) {
            player_.liftAll(in);
            step_ = Step::Lifted;
        } else if (step_ == Step::Play) {
            player_.play(engine);
        } else {
            in.beginFrame();
            in.keysHeld.clear();
            // While a check runs, this prepared touch is the sole input. It is cleared once sent,
            // so each phase reaches the game in one frame.
            if (tap_) in.touches.push_back(*tap_);
            tap_.reset();
        }
        deltaTime = kDt;
        return true;
    }

    void endFrame(platform::Engine& engine) override {
        const std::string& scene = engine.scene().name();
        // Names are compared, so loading the same scene again is not counted. The first scene goes
        // into visited but is no load, since lastScene_ is still empty then.
        if (scene != lastScene_) {
            if (!lastScene_.empty()) ++result_.loads;
            result_.visited.insert(scene);
            lastScene_ = scene;
        }
        // The check comes before the frame count goes up, so a failure carries the time of the
        // frame just played. The sample comes after it, so that 3600 finished frames make minute
        // 1.
        if (step_ != Step::Play) checkPause(engine);
        ++frame_;
        if (frame_ % kFramesPerMinute == 0) sample(engine);
    }

    void sample(platform::Engine& engine) {
        SoakSample s;
        s.minute = static_cast<int>(frame_ / kFramesPerMinute);
        s.scene = engine.scene().name();
        s.rssKiB = residentKiB();
        s.objects = engine.scene().objects().size();
        s.physics = engine.physics().objectCount();
        s.routines = engine.scheduler().routineCount();
        // The boot object lives for the whole run; its routines only ever wait for a video ad.
        if (GameConfigs::mee) s.videoWaits = engine.scheduler().routineCount(GameConfigs::mee);
        s.repeatingCalls = engine.scheduler().repeatingCallCount();
        // callCount covers both kinds of call: with 12 in total and 5 repeating, 7 are one-off
        // calls.
        s.delayedCalls = engine.scheduler().callCount() - s.repeatingCalls;
        s.tweens = engine.tweens().count();
        result_.samples.push_back(s);
    }

    long frame() const { return frame_; }

private:
    // A check takes five frames. If it starts at frame 1800, that frame lifts the fingers, 1801
    // and 1802 press and release the pause button, 1803 and 1804 press and release the resume
    // button, and random play goes on at 1805. The value names what the current frame sent, and
    // checkPause judges its effect at the end of that frame.
    enum class Step { Play, Lifted, PauseDown, PauseUp, ResumeDown, ResumeUp };

    void fail(const std::string& why) { result_.failure = "at " + clock(frame_) + " simulated: " + why; }

    // Prepares a touch for the next frame: checkPause runs at the end of a frame, and the
    // following beginFrame sends what is stored here.
    void press(platform::Vec2 at, platform::TouchPhase phase) {
        platform::Touch t;
        t.fingerId = 0;
        t.position = at;
        t.phase = phase;
        tap_ = t;
    }

    // Starts a tap on a visible button; false (and a failure) when it is not there.
    bool tapButton(platform::Engine& engine, const std::string& name, const std::string& why) {
        platform::ScreenTexture* button = findScreenButton(engine, name);
        if (!button) {
            fail(why);
            return false;
        }
        const platform::Input& in = engine.input();
        const platform::Rect r = button->screenRect(in.screenWidth, in.screenHeight);
        const float left = std::max(r.x, 0.0f), right = std::min(r.x + r.width, float(in.screenWidth));
        const float bottom = std::max(r.y, 0.0f), top = std::min(r.y + r.height, float(in.screenHeight));
        // The point is the middle of the button's visible part. It is kept in at_ so that the
        // release lands where the press did, even if the button has moved by then.
        at_ = platform::Vec2((left + right) * 0.5f, (bottom + top) * 0.5f);
        press(at_, platform::TouchPhase::Began);
        return true;
    }

    void checkPause(platform::Engine& engine) {
        const std::optional<DriveState> s = driveState(engine);
        const std::string where = " in " + engine.scene().name();
        // A missing controller is a failure only at the first step and only in a drive scene.
        // Later in the check it can mean that the tap or the game has led to another scene, so the
        // check is dropped quietly.
        if (!s) {
            // Not (or no longer) driving: a scene switch or the menu; nothing to try.
            if (step_ == Step::Lifted && (isWorld(engine.scene().name()) || isStunt(engine.scene().name()))) {
                fail("no level controller" + where);
                return;
            }
            step_ = Step::Play;
            return;
        }
        const float timeScale = engine.time().timeScale;
        switch (step_) {
        case Step::Lifted:
            // Random play may have opened the pause page already. The check then skips the pause
            // button and tries just the resume half.
            if (s->paused) {
                ++result_.pauseHidden;
                if (tapButton(engine, s->resumeButton,
                              "the pause page shows without " + s->resumeButton + where))
                    step_ = Step::ResumeDown;
            } else if (s->levelOver) {
                // A win or fail page leaves neither button to try, so random play carries on at
                // once.
                ++result_.pauseHidden;
                step_ = Step::Play;
            } else if (tapButton(engine, s->pauseButton,
                                 "stuck: " + s->pauseButton + " is not on screen" + where +
                                     " while no pause, win or fail page covers it (PlayArea " +
                                     (activePlayArea(engine) ? "shown" : "hidden") + ")")) {
                step_ = Step::PauseDown;
            }
            break;
        case Step::PauseDown:
            press(at_, platform::TouchPhase::Ended);
            step_ = Step::PauseUp;
            break;
        case Step::PauseUp:
            // This must be tested before the pause itself: a level that ends between press and
            // release would otherwise be reported as a button that does not pause.
            if (s->levelOver) {
                // The level ended under the finger: its page rightly takes over.
                ++result_.pauseHidden;
                step_ = Step::Play;
            } else if (!s->paused || timeScale != 0.0f) {
                // The page and the time scale have to agree. A page over a running game fails just
                // like a stopped game without its page.
                fail("a tap on " + s->pauseButton + where + " did not pause (time scale " +
                     std::to_string(timeScale) + ")");
            } else if (tapButton(engine, s->resumeButton, "paused without " + s->resumeButton + where)) {
                step_ = Step::ResumeDown;
            }
            break;
        case Step::ResumeDown:
            press(at_, platform::TouchPhase::Ended);
            step_ = Step::ResumeUp;
            break;
        case Step::ResumeUp:
            // The opposite of the pause test: the page must be gone and time must run at exactly
            // its normal rate.
            if (s->paused || timeScale != 1.0f) {
                fail("a tap on " + s->resumeButton + where + " did not resume (time scale " +
                     std::to_string(timeScale) + ")");
                break;
            }
            // The button has to be back as well, unless the level is over, when another page may
            // cover it.
            if (!s->levelOver && !findScreenButton(engine, s->pauseButton)) {
                fail("after resuming, " + s->pauseButton + " is not on screen" + where);
                break;
            }
            ++result_.pauseChecks;
            step_ = Step::Play;
            break;
        case Step::Play:
            break;
        }
    }

    // Serves the failure text alone, to show whether the button's surroundings were there; it does
    // not influence the verdict.
    static bool activePlayArea(platform::Engine& engine) { return engine.scene().findWithTag("PlayAreaUI"); }

    SoakResult& result_;
    long totalFrames_;
    long frame_ = 0;
    RandomPlayer player_;
    Step step_ = Step::Play;
    // Filled by press at the end of one frame, sent and emptied at the start of the next.
    std::optional<platform::Touch> tap_;
    platform::Vec2 at_{0, 0};
    std::string lastScene_;
};

// A count that may differ from scene to scene but must not keep growing within one.
struct Watched {
    const char* what;
    std::function<double(const SoakSample&)> value;
};

// Judges the samples: memory bounded after a warm-up, counts bounded per scene. What the loading screen
// piles up by design is reported instead.
void judge(SoakResult& r, double minutes) {
    const std::vector<SoakSample>& s = r.samples;
    // Growth cannot be told from two samples. With one sample at minute 0 and one per minute after
    // it, a run needs two simulated minutes to be judged.
    if (s.size() < 3) return;
    // A fifth of the run, at least one minute: 30 minutes give 6, and 3 minutes give 0.6, which is
    // cut to 0 and raised to 1.
    const int warmup = std::max(1, static_cast<int>(minutes / 5.0));

    // The loading screen adds a repeating call every frame while it shows, by design; while the run stays on
    // it from one sample to the next, the calls and the memory they take are its.
    long designKiB = 0;
    std::size_t designCalls = 0;
    // Works on neighbouring samples that both lie in the loading screen. If the calls go from 5000
    // to 8600 and memory from 200000 to 210000 KiB, 3600 calls and 10000 KiB are added. A pair in
    // which memory shrinks adds calls but takes nothing off the allowance.
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i].scene != SceneNames::LoadingScene || s[i - 1].scene != SceneNames::LoadingScene) continue;
        if (s[i].repeatingCalls <= s[i - 1].repeatingCalls) continue;
        designCalls += s[i].repeatingCalls - s[i - 1].repeatingCalls;
        designKiB += std::max(0L, s[i].rssKiB - s[i - 1].rssKiB);
    }
    if (designCalls > 0)
        r.designGrowth.push_back("the loading screen added " + std::to_string(designCalls) +
                                 " repeating calls (one a frame) and " + std::to_string(designKiB / 1024) +
                                 " MiB with them");

    // With no video ad ever ready (the networks are off), each video placement keeps one routine asking
    // for the rest of the run, by design.
    if (s.back().videoWaits > s.front().videoWaits)
        r.designGrowth.push_back(
            "the boot object kept " + std::to_string(s.back().videoWaits) +
            " routines waiting for a video ad that never comes (one per video placement)");

    // Peaks are compared, not single samples: the highest value up to and including the warm-up
    // minute against the highest after it.
    long early = 0, late = 0;
    int lateMinute = 0;
    for (const SoakSample& x : s) {
        if (x.minute <= warmup) {
            early = std::max(early, x.rssKiB);
        } else if (x.rssKiB > late) {
            late = x.rssKiB;
            lateMinute = x.minute;
        }
    }
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps freed memory in quarantine (256 MiB by default) before reusing it.
    const long slackKiB = 288 * 1024;
#else
    const long slackKiB = 0;
#endif
    // An early peak of 204800 KiB (200 MiB) allows 32768 + 20480 = 53248 KiB (52 MiB) more when
    // there is no slack, so a later peak of up to 252 MiB passes.
    const long toleranceKiB = 32 * 1024 + early / 10 + slackKiB;
    // late stays 0 when no sample follows the warm-up or memory could not be read; there is
    // nothing to compare then. Memory put down to the loading screen is allowed on top.
    if (late > 0 && late - early > toleranceKiB + designKiB) {
        r.failure = "at " + std::to_string(lateMinute) + ":00 simulated: memory grew from " +
                    std::to_string(early / 1024) + " MiB (peak of the first " + std::to_string(warmup) +
                    " min) to " + std::to_string(late / 1024) + " MiB, beyond " +
                    std::to_string((toleranceKiB + designKiB) / 1024) + " MiB of tolerance";
        // One failure is kept per run, so the counts are not looked at once memory has failed.
        return;
    }

    // The waits for a video ad are taken off the routines because they are reported above as
    // growth by design and would otherwise fail the run here.
    const std::vector<Watched> watched = {
        {"objects", [](const SoakSample& x) { return double(x.objects); }},
        {"physics objects", [](const SoakSample& x) { return double(x.physics); }},
        {"routines", [](const SoakSample& x) { return double(x.routines - x.videoWaits); }},
        {"delayed calls", [](const SoakSample& x) { return double(x.delayedCalls); }},
        {"repeating calls", [](const SoakSample& x) { return double(x.repeatingCalls); }},
        {"tweens", [](const SoakSample& x) { return double(x.tweens); }},
    };
    std::set<std::string> scenes;
    for (const SoakSample& x : s)
        scenes.insert(x.scene);
    for (const std::string& scene : scenes) {
        std::vector<const SoakSample*> in;
        for (const SoakSample& x : s)
            if (x.scene == scene) in.push_back(&x);
        // Six samples make thirds of at least two, so that a single odd moment does not decide
        // alone.
        if (in.size() < 6) continue;
        // Counts swing with what is on screen at the moment of a sample (a page sliding in, a car spawning);
        // what leaks keeps rising, so even the lowest sample of the last third stands above every sample of
        // the first third.
        const std::size_t third = in.size() / 3;
        for (const Watched& w : watched) {
            // These calls are already reported as growth by design.
            if (scene == SceneNames::LoadingScene && std::string(w.what) == "repeating calls") continue;
            // Counts are not negative, so -1 can stand for "no sample seen yet".
            double early = 0, lateLow = -1;
            for (std::size_t i = 0; i < third; ++i)
                early = std::max(early, w.value(*in[i]));
            // With 20 samples a third is 6: the first six and the last six are compared and the
            // eight between them are ignored.
            for (std::size_t i = in.size() - third; i < in.size(); ++i) {
                const double v = w.value(*in[i]);
                lateLow = lateLow < 0 ? v : std::min(lateLow, v);
            }
            // The margin is 10 or a quarter of the early peak, whichever is larger: a peak of 20
            // fails above 30, a peak of 200 above 250. The fixed part keeps small counts from
            // failing over a few objects.
            if (lateLow > early + std::max(10.0, early * 0.25)) {
                r.failure = "by " + std::to_string(in.back()->minute) + ":00 simulated: " + w.what + " in " +
                            scene + " kept growing: at most " + std::to_string(long(early)) +
                            " in its first " + std::to_string(third) + " samples, at least " +
                            std::to_string(long(lateLow)) + " in its last " + std::to_string(third);
                return;
            }
        }
    }
}

std::string peakOf(const std::vector<SoakSample>& s, const std::function<double(const SoakSample&)>& f) {
    double peak = 0;
    for (const SoakSample& x : s)
        peak = std::max(peak, f(x));
    return std::to_string(static_cast<long>(peak));
}

} // namespace

long residentKiB() {
    std::ifstream status("/proc/self/status");
    // The number follows the six characters of "VmRSS:"; strtol skips the blanks before it and
    // stops at the unit behind it. Where the file does not exist the loop ends at once and the
    // result is 0.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

SoakResult runSoak(const std::string& scene, double minutes, std::uint64_t seed, bool log) {
    SoakResult result;
    result.scene = scene;
    result.seed = seed;
    const auto started = std::chrono::steady_clock::now();

    // Each run saves its progress in a folder of its own, gone afterwards.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tarmac-soak-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
    // The process id in the name keeps runs in separate processes apart even when they share a
    // seed, so they do not write to the same saved progress.
    std::filesystem::create_directories(dir);
    platform::EngineSettings settings;
    settings.prefsPath = dir / "prefs.txt";
    // Error lines are counted, and printed only when asked: a run of half an hour would bury its summary.
    platform::Engine* running = nullptr;
    // running is null until the engine has been built, so a line logged before that gets a default
    // time. Errors are counted whether or not they are printed.
    settings.logSink = [&](platform::Log::Level level, const std::string& line) {
        if (level == platform::Log::Level::Error) ++result.errorLines;
        if (log) std::cerr << logLine(running ? running->time() : platform::Time{}, level, line) << "\n";
    };
    {
        // The engine lives in a block of its own, so it is destroyed before its folder is removed
        // and before the samples are judged.
        platform::Engine engine(settings);
        running = &engine;
        BindArrowKeys(engine.virtualInput());
        engine.ads().settings.enabled = false;
        RegisterScenes(engine.scenes());
        startInScene(engine, scene);
        // Rounding is needed because kDt as a float is slightly more than 1/60: 30 minutes come
        // out just under 108000, and cutting off the fraction would lose the last frame and with
        // it the last sample.
        const long totalFrames = std::lround(minutes * 60.0 / static_cast<double>(kDt));
        SoakPlayer player(result, totalFrames);
        player.sample(engine); // minute 0
        platform::runGame(engine, player);
        result.frames = player.frame();
        engine.notifyQuit();
    }
    std::error_code ec;
    // The form with an error code does not throw, so a folder that cannot be removed does not
    // spoil the result.
    std::filesystem::remove_all(dir, ec);
    // A failure during play keeps its own text and time; judging would also work on a run that was
    // cut short.
    if (!result.failure) judge(result, minutes);
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

std::string summaryLine(const SoakResult& r) {
    std::ostringstream line;
    char wall[32];
    // Formatted apart from the stream, so that one decimal here does not change how later numbers
    // print.
    std::snprintf(wall, sizeof wall, "%.1f", r.wallSeconds);
    line << "soak: " << r.scene << " seed=" << r.seed << " frames=" << r.frames << " wall=" << wall << "s";
    line << " scenes=" << r.visited.size() << " loads=" << r.loads << " (";
    bool first = true;
    for (const std::string& v : r.visited) {
        line << (first ? "" : ",") << v;
        first = false;
    }
    line << ")";
    // The first and last samples are read below, so a result without samples leaves this part out.
    // In pairs such as objects=120/180 the first number is from the last sample and the second is
    // the highest of the run.
    if (!r.samples.empty()) {
        long peak = 0;
        for (const SoakSample& x : r.samples)
            peak = std::max(peak, x.rssKiB);
        line << " rss first/peak/last=" << r.samples.front().rssKiB / 1024 << "/" << peak / 1024 << "/"
             << r.samples.back().rssKiB / 1024 << "MiB";
        const SoakSample& last = r.samples.back();
        // Last and peak of each count.
        line << " objects=" << last.objects << "/"
             << peakOf(r.samples, [](auto& x) { return double(x.objects); }) << " physics=" << last.physics
             << "/" << peakOf(r.samples, [](auto& x) { return double(x.physics); })
             << " routines=" << last.routines << "/"
             << peakOf(r.samples, [](auto& x) { return double(x.routines); }) << " (video waits "
             << last.videoWaits << ") delayed=" << last.delayedCalls << "/"
             << peakOf(r.samples, [](auto& x) { return double(x.delayedCalls); })
             << " repeating=" << last.repeatingCalls << "/"
             << peakOf(r.samples, [](auto& x) { return double(x.repeatingCalls); })
             << " tweens=" << last.tweens << "/"
             << peakOf(r.samples, [](auto& x) { return double(x.tweens); });
    }
    line << " errors=" << r.errorLines << " pause=" << r.pauseChecks << " covered=" << r.pauseHidden;
    for (const std::string& g : r.designGrowth)
        line << " by design: " << g << ";";
    line << (r.failure ? " FAIL" : " ok");
    return line.str();
}
