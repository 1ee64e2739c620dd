#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

// Counts the resizes it hears, with the screen width each one saw.
struct Listener : platform::Component {
    std::vector<int> widths;
    void onScreenResize() override { widths.push_back(engine().input().screenWidth); }
};

} // namespace

TEST(ScreenResizeHook, EveryLiveComponentHearsEachChangeOnceBeforeTheFrame) {
    TestEngine t;
    Listener* shown = nullptr;
    Listener* hidden = nullptr;
    t.engine.scenes().add("S", [&](platform::Scene& s) {
        shown = &s.createObject("Shown").addComponent<Listener>();
        platform::Object& off = s.createObject("Hidden");
        hidden = &off.addComponent<Listener>();
        off.setActive(false);
    });
    t.engine.start("S");
    t.frames(3);
    EXPECT_TRUE(shown->widths.empty()) << "an unchanged screen resizes nothing";

    platform::Input& in = t.engine.input();
    in.screenWidth = 800;
    in.screenHeight = 1280;
    t.frames(2);
    EXPECT_EQ(shown->widths, std::vector<int>{800});

    // The density and the safe area are part of the layout too.
    in.pixelsPerPoint = 2.0f;
    t.frames(1);
    in.safeInsets.left = 40.0f;
    t.frames(1);
    EXPECT_EQ(shown->widths, (std::vector<int>{800, 800, 800}));
    EXPECT_TRUE(hidden->widths.empty()) << "an inactive object sizes itself when it wakes";
}
