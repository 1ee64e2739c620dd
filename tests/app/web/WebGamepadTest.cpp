#include "app/ArrowKeys.h"
#include "app/web/WebInput.h"
#include "platform/VirtualInput.h"

#include <gtest/gtest.h>
#include <limits>

// The browser's Gamepad interface, read each frame, mapped as the desktop's controllers.
namespace {

struct WebGamepad : ::testing::Test {
    WebInput web;
    platform::Input in;
    platform::VirtualInput axes;

    void SetUp() override { BindArrowKeys(axes); }
    // One frame with these pads.
    void frame(const std::vector<WebInput::GamepadReading>& pads) {
        web.beginFrame(in);
        web.gamepads(pads, in);
        web.endFrame(in, 1.0);
        axes.update(in, 1.0f / 60.0f);
    }
    // A pad in the standard layout: 17 buttons, 4 axes, all at rest.
    static WebInput::GamepadReading pad() {
        return {std::vector<double>(4, 0.0), std::vector<double>(17, 0.0)};
    }
};

} // namespace

TEST_F(WebGamepad, TriggersAndStickReachTheCarsAxes) {
    WebInput::GamepadReading p = pad();
    p.buttons[7] = 1.0; // right trigger
    p.axes[0] = 1.0;
    frame({p});
    EXPECT_FLOAT_EQ(axes.value("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(axes.value("Horizontal"), 1.0f);

    p.buttons[7] = 0.0;
    p.buttons[6] = 0.5; // left trigger half down
    p.axes[0] = -0.1;   // a stick resting off centre, inside its dead zone
    frame({p});
    EXPECT_FLOAT_EQ(axes.value("Vertical"), -0.5f);
    EXPECT_FLOAT_EQ(axes.value("Horizontal"), 0.0f);

    // Unplugged: everything lets go.
    frame({});
    EXPECT_FLOAT_EQ(axes.value("Vertical"), 0.0f);
}

TEST_F(WebGamepad, ButtonsAreTheKeysOfTheDesktopsControllers) {
    const std::pair<int, const char*> cases[] = {{0, "Return"}, {1, "PadB"},  {2, "Space"}, {9, "PadStart"},
                                                 {12, "Up"},    {13, "Down"}, {14, "Left"}, {15, "Right"}};
    for (const auto& [button, name] : cases) {
        WebInput::GamepadReading p = pad();
        p.buttons[static_cast<std::size_t>(button)] = 1.0;
        frame({p});
        EXPECT_TRUE(in.keyDown(name) && in.key(name)) << name;
        frame({p});
        EXPECT_TRUE(!in.keyDown(name) && in.key(name)) << name << " is held, not pressed again";
        frame({pad()});
        EXPECT_FALSE(in.key(name)) << name;
    }
}

TEST_F(WebGamepad, ShortOrBrokenReadingsAndNoPadsChangeNothingElse) {
    in.analog["Other"] = 0.25f;
    frame({}); // never a pad: the analogue controls are left alone
    EXPECT_EQ(in.analog.count("RightTrigger"), 0u);
    WebInput::GamepadReading p{{std::numeric_limits<double>::quiet_NaN()}, {1.0}};
    frame({p});
    EXPECT_TRUE(in.key("Return"));
    EXPECT_FLOAT_EQ(axes.value("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(in.analog["Other"], 0.25f);
}
