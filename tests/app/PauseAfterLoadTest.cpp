// Escape pressed between the frame that loads a drive scene and that scene's first frame. The desktop and
// browser front-ends hand Escape to the pause button between frames, before the new scene's components have
// started; the level controller's start then hid the pause page it had just shown, and the game stayed
// paused with neither the page nor the pause button on screen (found by the soak runner).

#include "app/HeadlessRunner.h"
#include "app/ScreenButtons.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

TEST(PauseAfterLoadTest, EscapeBeforeADriveSceneStartsNeverLeavesItPausedWithNothingOnScreen) {
    struct Case {
        const char* scene;
        const char* pauseButton;
        const char* resumeButton;
    };
    const std::vector<Case> cases = {
        {"CheckPoint", "Btn_Pause", "Btn_Resume"},
        {"Traffic", "Btn_Pause", "Btn_Resume"},
        {"FreeRoam", "Btn_Pause", "Btn_Resume"},
        {"StuntScene01", "Btn_PauseStunt", "Btn_ResumeStunt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        TestEngine t;
        startInScene(t.engine, c.scene);
        platform::Input& in = t.engine.input();
        in.beginFrame();
        in.keysDown.insert("Escape");
        in.keysHeld.insert("Escape");
        pauseOnEscape(t.engine);
        t.frames(1);
        in.beginFrame();
        in.keysHeld.clear();
        t.frames(2);
        const bool paused = t.engine.time().timeScale == 0.0f;
        if (paused) {
            EXPECT_TRUE(findScreenButton(t.engine, c.resumeButton)) << "paused, so the pause page must show";
        } else {
            EXPECT_TRUE(findScreenButton(t.engine, c.pauseButton))
                << "running, so the pause button must show";
        }
        // Either way the player can go on: Escape now pauses, and resume brings the button back.
        in.beginFrame();
        if (!paused) {
            in.keysDown.insert("Escape");
            pauseOnEscape(t.engine);
            t.frames(1);
            EXPECT_EQ(t.engine.time().timeScale, 0.0f);
            EXPECT_TRUE(findScreenButton(t.engine, c.resumeButton));
        }
    }
}

} // namespace
