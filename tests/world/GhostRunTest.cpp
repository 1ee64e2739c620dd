// The best run's ghost raced in the next attempt of a checkpoint run, the splits at its gates, and a
// recorded session played again to the bit; the recording's own format and file handling.

#include "platform/AudioSource.h"
#include "platform/Collider.h"
#include "platform/DurableFile.h"
#include "platform/PreferenceStore.h"
#include "platform/Renderer.h"
#include "platform/RigidBody.h"
#include "scenes/GhostContent.h"
#include "state/GameSettings.h"
#include "state/LevelResults.h"
#include "support/HeadlessRun.h"
#include "world/RunRecorder.h"
#include "world/RunRecording.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Gives nothing both for a file that cannot be read and for one that does not decode; the reason
// is dropped, so a failing test shows only that there was no recording. Files above 64 MiB (64 <<
// 20 bytes) are beyond the read limit.
std::optional<RunRecording> readRun(const fs::path& file) {
    const platform::FileRead read = platform::ReadWholeFile(file, 64u << 20);
    std::string problem;
    if (read.status != platform::FileRead::Status::Ok) return std::nullopt;
    return DecodeRun(read.bytes, problem);
}

// The gates of level 3 from its start, as its committed script drives them.
const char* kLevel3Gates = "58.00 -3.00 77.00 -1.65 77.00 -40.00 77.00 -77.00 40.00 -77.00 3.00 -77.00 3.00 "
                           "-40.00 3.00 0.00 3.00 40.00 3.00 77.00 40.00 77.00";

// The event lines a replay must give again, stamps and all.
std::vector<std::string> runEvents(const HeadlessRun& r) {
    // Whole lines are kept in the order they were logged, so comparing two sessions compares their
    // time stamps and their order too.
    std::vector<std::string> events;
    for (const std::string& line : r.lines())
        for (const char* event :
             {"log: Car Passed", "log: LevelComplete", "log: LevelFail", "log: Level time:"})
            if (line.find(event) != std::string::npos) events.push_back(line);
    return events;
}

// Compares the bytes and not the values: 0.0 and -0.0 count as different, and padding inside
// RunStep would be compared as well.
bool sameBits(const RunStep& a, const RunStep& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(GhostRuns, LevelThreeWonTwiceRacesTheFirstRunSplitsAtEachGateKeepsTheFasterAndReplaysToTheBit) {
    TempDir dir;
    const fs::path first = dir.path / "first.run", second = dir.path / "second.run";
    std::ostringstream script;
    // Unlocks level 3, drives to its zone and starts it, then runs the gates at speed 12 and,
    // after a retry, at speed 16. Each attempt is recorded to its own file, and the closing
    // inspect prints the car's final pose for comparison with the replay.
    script << "pref int z2 3\npress Tutorial\nwait 0.5\n"
           << "drive 3.00 -215.00 5.90 -1.10 40.00 0.00 stop max 90\npress PlayGame\nwait 0.5\n"
           << "drive " << kLevel3Gates << " speed 12 until LevelComplete max 44\n"
           << "record " << first.string() << "\nwait 1\npress Btn_RetryTimer\n"
           << "drive " << kLevel3Gates << " speed 16 until LevelComplete max 42\n"
           << "record " << second.string() << "\ninspect #Player\n";
    const HeadlessRun live = runHeadless(dir, script.str(), "--scene Traffic");
    ASSERT_EQ(live.exitCode, 0) << live.err << live.out;
    ASSERT_EQ(live.with("log: LevelComplete").size(), 2u) << live.out;

    const std::optional<RunRecording> a = readRun(first), b = readRun(second);
    // The lines below read through both, so a missing recording has to end the test here.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->level, "Level3");
    EXPECT_TRUE(a->won && b->won);
    EXPECT_LT(b->endStep, a->endStep) << "the second run is the faster";
    // Both counts are asserted because the loop over the splits reads marks 0 to 4 of either run.
    ASSERT_EQ(a->marks.size(), 5u);
    ASSERT_EQ(b->marks.size(), 5u);

    // No ghost for the first attempt; the first run's for the second.
    const std::vector<std::string> lines = live.lines();
    // Everything before the first win belongs to the attempt that has nothing to race against.
    const auto firstWin = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("log: LevelComplete") != std::string::npos;
    });
    EXPECT_TRUE(std::none_of(lines.begin(), firstWin, [](const std::string& l) {
        return l.find("log: Ghost: ") != std::string::npos;
    })) << "no ghost before the first win";
    const std::vector<std::string> ghosts = live.with("log: Ghost: Level3");
    ASSERT_FALSE(ghosts.empty()) << live.out;
    // The ghost's line carries its time, which must be that of the first run; the second run's
    // time here would mean the ghost was replaced too early.
    for (const std::string& g : ghosts)
        EXPECT_NE(g.find(LapTimeText(static_cast<float>(RunRecording::SecondsAt(a->endStep)))),
                  std::string::npos)
            << g;
    EXPECT_EQ(live.with("log: Ghost saved: Level3").size(), 2u) << "the first win, then the faster one";

    // Each split is the difference of the two runs' times at that gate, to the step.
    const std::vector<std::string> splits = live.with("log: Split: ");
    ASSERT_EQ(splits.size(), 5u) << live.out;
    for (std::size_t i = 0; i < 5; ++i) {
        ASSERT_EQ(a->marks[i].name, b->marks[i].name);
        // The sign is printed for gains and losses alike: passing a gate at 10.00 s that the ghost
        // passed at 12.50 s gives "-2.50 s".
        char want[64];
        std::snprintf(want, sizeof want, "log: Split: %s %+.2f s", b->marks[i].name.c_str(),
                      RunRecording::SecondsAt(b->marks[i].step) - RunRecording::SecondsAt(a->marks[i].step));
        EXPECT_NE(splits[i].find(want), std::string::npos) << splits[i] << " wanted " << want;
    }

    // The faster run is now the level's ghost.
    const std::optional<RunRecording> ghost = readRun(GhostPath(dir.path / "prefs.txt", "Level3"));
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->endStep, b->endStep);
    // The sizes must agree first, since std::equal reads as many steps from the second run as the
    // first one has.
    ASSERT_EQ(ghost->steps.size(), b->steps.size());
    EXPECT_TRUE(std::equal(ghost->steps.begin(), ghost->steps.end(), b->steps.begin(), sameBits));

    // The recording plays the whole session again: the same gates, win and times, and the same final pose.
    TempDir again;
    const HeadlessRun replay = runHeadless(again, "replay " + second.string() + "\ninspect #Player\n");
    ASSERT_EQ(replay.exitCode, 0) << replay.err << replay.out;
    EXPECT_EQ(replay.with("replay: the run matches its recording").size(), 1u) << replay.out;
    // The second recording's tape reaches back to the start of the session, so its replay must
    // repeat both attempts and not just the last one.
    EXPECT_EQ(runEvents(replay), runEvents(live));
    EXPECT_EQ(replay.with("inspect: #Player"), live.with("inspect: #Player"));
    EXPECT_TRUE(replay.with("log: Ghost saved").empty()) << "a replay saves nothing";
}

TEST(GhostRuns, AStuntCourseDrivenAgainFromItsStartSplitsAtEverySavePointThoughTheyAreUsedUp) {
    TempDir dir;
    const fs::path first = dir.path / "first.run", second = dir.path / "second.run";
    // Pairs of ground coordinates: straight ahead to 161, then bending to the right up to the
    // finish. Both attempts use the same string, so they pass the same save points.
    const std::string course =
        "drive 0.00 8.00 0.00 20.00 0.00 60.00 0.00 90.00 0.00 98.00 0.00 101.00 0.00 "
        "161.00 1.06 173.16 4.22 184.94 17.90 222.53 31.58 260.12 until LevelComplete max 150\n";
    // The second attempt starts from the beginning of the course in the same scene, with the save
    // points already used up by the first.
    const HeadlessRun r =
        runHeadless(dir,
                    "wait 0.5\n" + course + "record " + first.string() +
                        "\nwait 1\npress Btn_RetryStuntStart\n" + course + "record " + second.string() + "\n",
                    "--scene StuntScene01");
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::optional<RunRecording> a = readRun(first), b = readRun(second);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->level, "StuntScene01");
    ASSERT_FALSE(a->marks.empty());
    ASSERT_EQ(b->marks.size(), a->marks.size())
        << "every save point again, though each went at its first pass";
    // Just the second attempt has a ghost to race.
    EXPECT_EQ(r.with("log: Ghost: StuntScene01").size(), 1u) << r.out;
    const std::vector<std::string> splits = r.with("log: Split: SavePoint");
    // One split for each mark; the loop then compares them index by index.
    ASSERT_EQ(splits.size(), b->marks.size()) << r.out;
    for (std::size_t i = 0; i < splits.size(); ++i) {
        char want[64];
        std::snprintf(want, sizeof want, "log: Split: %s %+.2f s", b->marks[i].name.c_str(),
                      RunRecording::SecondsAt(b->marks[i].step) - RunRecording::SecondsAt(a->marks[i].step));
        EXPECT_NE(splits[i].find(want), std::string::npos) << splits[i] << " wanted " << want;
    }
}

// The replay's clock, from its caption ("REPLAY  CHASE  ×1   0:01.0"), in seconds.
double replayClock(const std::string& inspectLine) {
    // The clock holds the last colon of the line; earlier ones, such as that of the "inspect:"
    // label, are passed over.
    const std::size_t colon = inspectLine.rfind(':');
    if (colon == std::string::npos || colon < 1) return -1.0;
    int minutes = 0;
    float seconds = 0;
    // Reading starts after the last space before the colon, so "0:01.0" gives 0 minutes and 1.0
    // seconds. With no space at all, npos + 1 wraps round to 0 and the line is read from its
    // start. -1 stands for a caption without a clock.
    if (std::sscanf(inspectLine.c_str() + inspectLine.rfind(' ', colon) + 1, "%d:%f", &minutes, &seconds) !=
        2)
        return -1.0;
    // "1:05.5" comes out as 65.5.
    return minutes * 60.0 + seconds;
}

TEST(GhostRuns, TheReplayPlaysTheRunAtOnceOrTwiceTheSpeedPausesChangesCameraAndGoesBackToThePage) {
    TempDir dir;
    const std::string course =
        "drive 0.00 8.00 0.00 20.00 0.00 60.00 0.00 90.00 0.00 98.00 0.00 101.00 0.00 "
        "161.00 1.06 173.16 4.22 184.94 17.90 222.53 31.58 260.12 until LevelComplete max 150\n";
    // Wins the course once, waits for the win page, then presses each replay button in turn and
    // inspects the caption after it. The waits of one second are what the clock checks below
    // measure.
    const HeadlessRun r =
        runHeadless(dir,
                    "wait 0.5\n" + course +
                        "wait 1\npress Btn_Replay\nwait 1\ninspect ReplayCaption\n"
                        "press Btn_ReplaySpeed\nwait 1\ninspect ReplayCaption\n"
                        "press Btn_ReplayPause\nwait 1\ninspect ReplayCaption\n"
                        "press Btn_ReplayCamera\nframes 1\ninspect ReplayCaption\n"
                        "press Btn_ReplayBack\nwait 1\ninspect ReplayCar\ninspect ReplayControls\n"
                        "inspect Btn_Replay\n",
                    "--scene StuntScene01");
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> captions = r.with("inspect: ReplayCaption");
    // The captions are used by position: after the start, after the speed change, after the pause
    // and after the camera change.
    ASSERT_EQ(captions.size(), 4u) << r.out;
    EXPECT_NE(captions[0].find("CHASE  \u00D71"), std::string::npos) << captions[0];
    // One second at normal speed; the tolerance covers the frames around the button press and the
    // caption's rounding to tenths.
    EXPECT_NEAR(replayClock(captions[0]), 1.0, 0.1) << captions[0];
    // A second more at twice the speed, then a second paused.
    EXPECT_NE(captions[1].find("\u00D72"), std::string::npos) << captions[1];
    // One second of waiting at double speed moves the clock on by two.
    EXPECT_NEAR(replayClock(captions[1]) - replayClock(captions[0]), 2.0, 0.1) << captions[1];
    EXPECT_NE(captions[2].find("PAUSED"), std::string::npos) << captions[2];
    EXPECT_NEAR(replayClock(captions[2]) - replayClock(captions[1]), 0.0, 0.05) << captions[2];
    // The camera can be changed while the replay is paused.
    EXPECT_NE(captions[3].find("TRACKSIDE"), std::string::npos) << captions[3];
    // Back: the replay's car and buttons gone, the win page with its REPLAY button in again.
    EXPECT_NE(r.with("inspect: ReplayCar").at(0).find("active=false"), std::string::npos);
    EXPECT_NE(r.with("inspect: ReplayControls").at(0).find("active=false"), std::string::npos);
    // The full rectangle is compared, so a page that is still sliding or stopped short would fail,
    // not just a hidden one.
    EXPECT_NE(r.with("inspect: Btn_Replay").at(0).find("rect=(500,130,280,100)"), std::string::npos)
        << r.with("inspect: Btn_Replay").at(0);
}

TEST(GhostRuns, TheGhostStandsStillWhileTheGameIsPausedAndDrivesOnWhenItResumes) {
    TempDir dir;
    std::ostringstream script;
    // Wins level 3 once to have a ghost, then drives only the first part of the next attempt. The
    // run is therefore still going when the game is paused, and the ghost has road left to drive
    // when it resumes.
    script << "pref int z2 3\npress Tutorial\nwait 0.5\n"
           << "drive 3.00 -215.00 5.90 -1.10 40.00 0.00 stop max 90\npress PlayGame\nwait 0.5\n"
           << "drive " << kLevel3Gates
           << " speed 16 until LevelComplete max 44\nwait 1\npress Btn_RetryTimer\n"
           << "drive 58.00 -3.00 77.00 -1.65 77.00 -20.00 speed 12\n"
           << "press Btn_Pause\nwait 1\ninspect GhostCar\nwait 1\ninspect GhostCar\n"
           << "press Btn_Resume\nwait 0.5\ninspect GhostCar\n";
    const HeadlessRun r = runHeadless(dir, script.str(), "--scene Traffic");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> at = r.with("inspect: GhostCar");
    // Two inspections a second apart during the pause and one after it.
    ASSERT_EQ(at.size(), 3u) << r.out;
    // Cuts the line from its position onwards so that the rest is compared as text. If the field
    // were missing, substr would throw, because find then returns npos.
    const auto position = [](const std::string& line) { return line.substr(line.find("position=")); };
    // Without this check a hidden car that never moved would pass the comparison below.
    EXPECT_NE(at[0].find("active=true"), std::string::npos) << at[0];
    EXPECT_EQ(position(at[0]), position(at[1])) << "paused";
    EXPECT_NE(position(at[1]), position(at[2])) << "resumed";
}

TEST(GhostRuns, TheGhostAndTheReplaysCarOnlyShow) {
    TestEngine t;
    // The scene holds the ghost content alone, with no level or player, so whatever is found must
    // come from AddGhostRuns.
    t.engine.scenes().add("Ghosts", [](platform::Scene& s) { AddGhostRuns(s); });
    ASSERT_TRUE(t.engine.start("Ghosts"));
    t.frames(2);
    for (const char* name : {"GhostCar", "ReplayCar"}) {
        // Both cars start inactive, so the search has to include inactive objects, and so do the
        // component searches below.
        platform::Object* car = t.scene().findIncludingInactive(name);
        ASSERT_NE(car, nullptr) << name;
        EXPECT_FALSE(car->activeSelf()) << name << " shows only while a run gives it poses";
        // A collider or a rigid body would let a car that is only a picture push the player's car
        // or set off a gate, and an audio source would add a second engine sound.
        EXPECT_TRUE(car->getComponentsInChildren<platform::Collider>(true).empty()) << name;
        EXPECT_EQ(car->getComponentInChildren<platform::RigidBody>(true), nullptr) << name;
        EXPECT_EQ(car->getComponentInChildren<platform::AudioSource>(true), nullptr) << name;
        // Something must be there to draw, or the checks above would also pass for an empty
        // object.
        EXPECT_FALSE(car->getComponentsInChildren<platform::Renderer>(true).empty()) << name;
    }
    const auto* ghostBody =
        t.scene().findIncludingInactive("GhostCar")->getComponentInChildren<platform::Renderer>(true);
    EXPECT_LT(ghostBody->color.a, 1.0f) << "the ghost is see-through";
}

TEST(GhostRuns, WithGhostsSwitchedOffTheNextAttemptRacesNoGhostButTheBestIsStillKept) {
    TempDir dir;
    {
        // The inner block closes the store before the headless run opens the same file; the flush
        // is asserted so that the setting is known to be on disk.
        platform::PreferenceStore prefs(dir.path / "prefs.txt");
        prefs.setInt(SettingsKeys::Ghosts, 0);
        ASSERT_TRUE(prefs.flush());
    }
    std::ostringstream script;
    script << "pref int z2 3\npress Tutorial\nwait 0.5\n"
           << "drive 3.00 -215.00 5.90 -1.10 40.00 0.00 stop max 90\npress PlayGame\nwait 0.5\n"
           << "drive " << kLevel3Gates
           << " speed 16 until LevelComplete max 44\nwait 1\npress Btn_RetryTimer\n"
           << "drive " << kLevel3Gates << " speed 16 until LevelComplete max 44\n";
    const HeadlessRun r = runHeadless(dir, script.str(), "--scene Traffic");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.with("log: LevelComplete").size(), 2u);
    // The colon right after "Ghost" matters: the saving lines read "Ghost saved:" and must not be
    // caught by this search.
    EXPECT_TRUE(r.with("log: Ghost: ").empty()) << r.out;
    EXPECT_TRUE(r.with("log: Split: ").empty()) << r.out;
    EXPECT_FALSE(r.with("log: Ghost saved: Level3").empty()) << "kept for when ghosts are on again";
}

TEST(GhostRuns, ALapOfTheGateLoopRunsFromGateOneToGateOneAndTheBestLapIsRacedByGateName) {
    TestEngine t;
    // A tagged car and the recorder are enough, as the test reports the gates itself by calling
    // LoopGate.
    t.engine.scenes().add("Loop", [](platform::Scene& s) {
        s.createObject("Car").setTag("Player");
        s.createObject("RunRecorder").addComponent<RunRecorder>();
    });
    ASSERT_TRUE(t.engine.start("Loop"));
    t.frames(1);
    RunRecorder* runs = RunRecorder::mstatic_recorder;
    ASSERT_NE(runs, nullptr);
    runs->LoopGate("CheckPoint2");
    EXPECT_FALSE(runs->recording()) << "the first lap starts at gate 1";
    // Gate 1 opens the lap, and at its next pass it closes that lap and opens the following one in
    // the same call.
    runs->LoopGate("CheckPoint1");
    t.frames(60);
    runs->LoopGate("CheckPoint2");
    t.frames(60);
    runs->LoopGate("CheckPoint1");
    // The lap went to the ghost and the next lap races it.
    const std::optional<RunRecording> lap = LoadRun(GhostPath(t.dir.path / "prefs.txt", "CheckPoint"), {});
    ASSERT_TRUE(lap);
    EXPECT_TRUE(lap->won);
    // Gate 1 is the start and the finish and leaves no mark, so the lap has gate 2 alone.
    ASSERT_EQ(lap->marks.size(), 1u);
    EXPECT_EQ(lap->marks[0].name, "CheckPoint2");
    EXPECT_TRUE(runs->recording());
    ASSERT_TRUE(runs->ghost());
    // The lap just finished is already the ghost of the one now running.
    EXPECT_EQ(runs->ghost()->endStep, lap->endStep);
    // The preference is a float while the step time is computed as a double, hence the tolerance.
    EXPECT_NEAR(t.engine.prefs().getFloat("best.CheckPoint"), RunRecording::SecondsAt(lap->endStep), 1e-4);

    // The later laps pass other gates (the loop hands them out further on each time): splits by name.
    t.frames(30);
    // Gate 3 comes first on this lap. If splits were matched by order, it would be compared with
    // the ghost's first mark, which is gate 2.
    runs->LoopGate("CheckPoint3");
    runs->LoopGate("CheckPoint2");
    // Gate 2 was reported last, so its step is that of the last mark.
    const std::int32_t now = runs->lastRun().marks.back().step;
    char want[64];
    std::snprintf(want, sizeof want, "Split: CheckPoint2 %+.2f s",
                  RunRecording::SecondsAt(now) - RunRecording::SecondsAt(lap->marks[0].step));
    EXPECT_NE(t.frameOf(platform::Log::Level::Info, want), -1) << want;
    EXPECT_EQ(t.frameOf(platform::Log::Level::Info, "Split: CheckPoint3 +0.00 s"), -1)
        << "gate 3 had no time";
}

TEST(GhostRuns, TheRunnerSaysWhyItCannotRecordOrReplay) {
    TempDir dir;
    const fs::path ghost = dir.path / "ghost.run";
    // Steps but no input tape, as a ghost file can be: good enough to show a car, but not to play
    // a session again.
    RunRecording noTape;
    noTape.level = "Level3";
    noTape.steps.resize(3);
    // An empty string from SaveRun means success; otherwise it holds the problem.
    ASSERT_EQ(SaveRun(ghost, noTape), "");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // runner reads it.
    std::ofstream(dir.path / "junk.run") << "not a run at all";
    struct Case {
        const char* what;
        std::string script;
        std::string options;
        int exitCode;
        std::string said;
    };
    // A scene that records no runs ends with code 3, and faults in the script or its file with
    // code 2. The "not first" case uses the ghost without a tape but must still be told about the
    // order, so that check comes before the file's contents matter.
    const std::vector<Case> cases = {
        {"a scene without levels", "frames 2\nrecord " + (dir.path / "x.run").string() + "\n",
         "--scene FreeRoam", 3, "record: this scene records no runs"},
        {"no file", "replay " + (dir.path / "none.run").string() + "\n", "", 2, "cannot read the recording"},
        {"not a run", "replay " + (dir.path / "junk.run").string() + "\n", "", 2, "not a recorded run"},
        {"a ghost, with no input", "replay " + ghost.string() + "\n", "", 2, "holds no input tape"},
        {"not first", "frames 1\nreplay " + ghost.string() + "\n", "", 2,
         "replay must be the script's first command"},
        {"no file named", "replay\n", "", 2, "expected: replay FILE"},
    };
    for (const Case& c : cases) {
        const HeadlessRun r = runHeadless(dir, c.script, c.options);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
    }
}

TEST(GhostRuns, ARecordingComesBackWholeAndADamagedOneIsRefused) {
    RunRecording run;
    run.level = "StuntScene02";
    run.car = 4;
    run.won = true;
    run.endStep = 3;
    run.marks = {{"SavePoint1", 2}};
    // Step i stands at (i, 0.5, -i) and is turned by 30 * i degrees. The wheels are steered -12
    // degrees in each, and the hand brake is on in step 1 alone.
    for (int i = 0; i < 3; ++i)
        run.steps.push_back(PackStep(platform::Vec3(i, 0.5f, -i),
                                     platform::angleAxis(30.0f * i, platform::Vec3(0, 1, 0)), -12.0f, 0.5f,
                                     -1.0f, i == 1));
    run.finalPosition = platform::Vec3(1.25f, 2.5f, -3.75f);
    run.tape = "tape";
    const std::string bytes = EncodeRun(run);
    std::string problem;
    const std::optional<RunRecording> back = DecodeRun(bytes, problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(back->level, run.level);
    EXPECT_EQ(back->car, 4);
    EXPECT_EQ(back->marks[0].name, "SavePoint1");
    EXPECT_EQ(back->tape, "tape");
    EXPECT_EQ(back->finalPosition, run.finalPosition);
    ASSERT_EQ(back->steps.size(), 3u);
    // Packed steps pass through the file unchanged, so bits can be compared here, unlike the
    // rotation below.
    EXPECT_TRUE(sameBits(back->steps[1], run.steps[1]));
    // -12 degrees is stored as -24.
    EXPECT_EQ(back->steps[0].wheelSteer, -24) << "half degrees";
    EXPECT_EQ(back->steps[1].handBrake, 1);
    // Step 2 was turned by 2 * 30 = 60 degrees; packing loses a little, so it is compared within a
    // thousandth of a radian.
    EXPECT_NEAR(glm::angle(StepRotation(back->steps[2])), glm::radians(60.0f), 1e-3f);

    // A run recorded before its first step has nothing in it, and comes back as such.
    const std::optional<RunRecording> empty = DecodeRun(EncodeRun(RunRecording{}), problem);
    ASSERT_TRUE(empty) << problem;
    EXPECT_TRUE(empty->steps.empty());

    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string flipped = bytes;
    // Changes a single bit, so the length and all the other bytes still look right.
    flipped[40] ^= 0x10;
    std::string otherTuning = bytes;
    const std::uint32_t tuning = RunRecording::kTuningVersion + 1;
    // Overwrites the four bytes of the tuning version at offset 14. The offset follows the layout
    // EncodeRun writes, so moving the fields ahead of it means changing it here.
    std::memcpy(otherTuning.data() + 14, &tuning, sizeof tuning);
    // The damage ranges from no bytes at all, through the last five missing, to text that was
    // never a recording.
    const std::vector<Damage> damaged = {{"empty", ""},
                                         {"cut short", bytes.substr(0, bytes.size() - 5)},
                                         {"one bit flipped", flipped},
                                         {"another tuning", otherTuning},
                                         {"not a run", std::string(200, 'x')}};
    for (const Damage& d : damaged)
        EXPECT_FALSE(DecodeRun(d.bytes, problem)) << d.what;
}

TEST(GhostRuns, ADamagedGhostIsSetAsideAndItsLastGoodCopyRaced) {
    TempDir dir;
    const fs::path file = GhostPath(dir.path / "prefs.txt", "Level5");
    // The ghosts go into a folder beside the preference file, each named after its level.
    EXPECT_EQ(file, dir.path / "ghosts" / "Level5.run");
    RunRecording run;
    run.level = "Level5";
    run.steps.resize(10);
    run.endStep = 10;
    ASSERT_EQ(SaveRun(file, run), "");
    // Spoils the main file alone. The single save above has also left a good copy with the suffix
    // ".bak", and that is what the load falls back on.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "tarmac-run scribbled";
    std::vector<std::string> said;
    const std::optional<RunRecording> loaded =
        LoadRun(file, [&](const std::string& l) { said.push_back(l); });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->steps.size(), 10u);
    // One message covers the whole recovery, so the player's log is not flooded.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("kept it as"), std::string::npos) << said[0];
    EXPECT_FALSE(fs::exists(file)) << "set aside, not deleted in place";

    // Both gone bad: no ghost, and nothing worse.
    std::ofstream(platform::WithSuffix(file, ".bak"), std::ios::binary | std::ios::trunc) << "x";
    said.clear();
    EXPECT_FALSE(LoadRun(file, [&](const std::string& l) { said.push_back(l); }));
    // The main file is already gone by now, so the one message is about the bad copy.
    EXPECT_EQ(said.size(), 1u);
    // A file that was never saved is the normal case for a new level. An empty callback is
    // accepted here.
    EXPECT_FALSE(LoadRun(dir.path / "none.run", {})) << "no ghost yet";
}

TEST(GhostRuns, SplitsReadAsAScoreboardShowsThem) {
    // The minus is the typographic sign U+2212 and not a hyphen, while the log's split lines use
    // the plain one.
    EXPECT_EQ(RunRecorder::SplitText(-1.2), "\u22121.2 s");
    EXPECT_EQ(RunRecorder::SplitText(0.8), "+0.8 s");
    EXPECT_EQ(RunRecorder::SplitText(0.0), "+0.0 s");
    // Rounded to one decimal before the sign is chosen: -0.04 becomes zero and reads "+0.0 s", not
    // a negative zero.
    EXPECT_EQ(RunRecorder::SplitText(-0.04), "+0.0 s");
    EXPECT_EQ(RunRecorder::SplitText(-12.36), "\u221212.4 s");
}

// The pictures of the README: the ghost ahead with the split under the timer, then the replay of that run
// from beside the road. Level 3 won, then driven a little slower in the other lane, so that the ghost shows
// just ahead instead of hidden behind the player's own car.
TEST(GhostRuns, ScreenshotsShowTheGhostWithItsSplitAndTheReplaysTracksideCamera) {
    TempDir dir;
    // The pictures are written straight into the project's docs folder, beside the resource
    // folder, so running this test replaces the ones there.
    const fs::path folder = fs::path(TARMAC_RESOURCE_DIR).parent_path() / "docs" / "screenshots";
    const std::string ghostShot = (folder / "ghost-split.png").string();
    const std::string replayShot = (folder / "replay-trackside.png").string();
    std::ostringstream script;
    // The ghost is set at speed 12.5 and followed at 11. The second attempt takes the stretch
    // after the corner at -79.50 instead of -77.00, 2.5 units to the side, and the first picture
    // is taken there. The second picture needs the replay to run on for a while before and after
    // the camera change.
    script << "pref int z2 3\npress Tutorial\nwait 0.5\n"
           << "drive 3.00 -215.00 5.90 -1.10 40.00 0.00 stop max 90\npress PlayGame\nwait 0.5\n"
           << "drive " << kLevel3Gates
           << " speed 12.5 until LevelComplete max 44\nwait 1\npress Btn_RetryTimer\n"
           << "drive 58.00 -3.00 77.00 -1.65 77.00 -40.00 77.00 -77.00 40.00 -79.50 speed 11\n"
           << "drive 24.00 -79.50 speed 11\nscreenshot " << ghostShot << "\n"
           << "drive 3.00 -77.00 3.00 -40.00 3.00 0.00 3.00 40.00 3.00 77.00 40.00 77.00 speed 11 until "
              "LevelComplete max 44\n"
           << "wait 1.5\npress Btn_Replay\nwait 6\npress Btn_ReplayCamera\nwait 3\nscreenshot " << replayShot
           << "\npress Btn_ReplayBack\nwait 1\ninspect Btn_Replay\n";
    const HeadlessRun r = runHeadless(dir, script.str(), "--scene Traffic");
    // A machine that cannot open graphics skips the test. Exit code 4 with another message is
    // still a failure.
    if (r.exitCode == 4 && r.err.find("cannot open graphics") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The plus sign in the search is the point: the slower run must lose time to the ghost for the
    // picture to show it ahead.
    EXPECT_FALSE(r.with("log: Split: CheckPoint2 +").empty()) << "behind the ghost at the second gate";
    EXPECT_EQ(r.with("log: Replay: Level3").size(), 1u);
    EXPECT_EQ(r.with("screenshot: ").size(), 2u);
    // Back on the win page, its REPLAY button where it was.
    EXPECT_NE(r.with("inspect: Btn_Replay").at(0).find("rect=(500,130,280,100)"), std::string::npos);
}
