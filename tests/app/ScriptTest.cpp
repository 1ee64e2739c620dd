/*
 * Feeds script text straight to parseScript, without starting the game, and checks the commands or
 * the error that come back. A good script leaves error unset and gives its commands in order, each
 * with the values its kind uses. A bad one gives a line number, a reason and no commands at all.
 * The reasons are matched by a fragment, so the wording around it may change, but the fragments
 * themselves must stay.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

using K = ScriptCommand::Kind;

TEST(Script, ParsesEveryCommandWithCommentsAndBlankLines) {
    ParsedScript s = parseScript("# a comment\n"
                                 "wait 1.5   # trailing comment\n"
                                 "\n"
                                 "frames 3\n"
                                 "tap 10 20\n"
                                 "touch 2 moved 5.5 6\n"
                                 "hold 1 100 200 0.25\n"
                                 "press Btn_Start\n"
                                 "press Btn_Drive 2\n"
                                 "key Q\n"
                                 "tilt 0.1 -0.2 -1\n"
                                 "mouse 3 4\n"
                                 "place Player 1 2 3\n"
                                 "pref int z2 5\n"
                                 "pref float HOME 2.5\n"
                                 "inspect #Player\n"
                                 "inspect Main Camera\n"
                                 "dump\r\n");
    // The reason is read only if the assertion fails, which is when error holds a value.
    ASSERT_FALSE(s.error) << s.error->reason;
    ASSERT_EQ(s.commands.size(), 16u);
    EXPECT_EQ(s.commands[0].kind, K::Wait);
    EXPECT_DOUBLE_EQ(s.commands[0].seconds, 1.5);
    EXPECT_EQ(s.commands[0].line, 2);
    EXPECT_EQ(s.commands[1].frames, 3);
    EXPECT_EQ(s.commands[3].finger, 2);
    EXPECT_EQ(s.commands[3].phase, platform::TouchPhase::Moved);
    EXPECT_EQ(s.commands[3].point, platform::Vec2(5.5f, 6));
    // hasSeconds separates a press with no duration from one that states it, so a reader of the
    // command needn't guess from the value of seconds.
    EXPECT_FALSE(s.commands[5].hasSeconds);
    EXPECT_TRUE(s.commands[6].hasSeconds);
    EXPECT_EQ(s.commands[10].name, "Player");
    EXPECT_EQ(s.commands[10].vector, platform::Vec3(1, 2, 3));
    EXPECT_EQ(s.commands[11].kind, K::PrefInt);
    EXPECT_EQ(s.commands[11].intValue, 5);
    EXPECT_FLOAT_EQ(s.commands[12].floatValue, 2.5f);
    EXPECT_EQ(s.commands[13].name, "#Player");
    // An inspected name runs to the end of the line, so it may contain spaces.
    EXPECT_EQ(s.commands[14].name, "Main Camera");
    EXPECT_EQ(s.commands[15].kind, K::Dump);
}

TEST(Script, RestingFingersAndHeldKeys) {
    ParsedScript s = parseScript("down 1 CarAccelerator\n"
                                 "down 2 200 300\n"
                                 "drag 2 250 300 0.5\n"
                                 "up 1\n"
                                 "key Up 3\n");
    ASSERT_FALSE(s.error) << s.error->reason;
    ASSERT_EQ(s.commands.size(), 5u);
    EXPECT_EQ(s.commands[0].kind, K::Down);
    EXPECT_EQ(s.commands[0].name, "CarAccelerator");
    // A finger goes down either on a named element or at a point; an empty name means the point is
    // the one to use.
    EXPECT_EQ(s.commands[1].name, "");
    EXPECT_EQ(s.commands[1].point, platform::Vec2(200, 300));
    EXPECT_EQ(s.commands[2].kind, K::Drag);
    EXPECT_DOUBLE_EQ(s.commands[2].seconds, 0.5);
    EXPECT_EQ(s.commands[3].kind, K::Up);
    EXPECT_EQ(s.commands[3].finger, 1);
    EXPECT_TRUE(s.commands[4].hasSeconds);
}

TEST(Script, ScreenshotTakesTheRestOfTheLineAsItsPath) {
    ParsedScript s = parseScript("screenshot shots/menu.png\n"
                                 "screenshot shots/main menu.png   # spaces inside the path stay\n");
    ASSERT_FALSE(s.error) << s.error->reason;
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].kind, K::Screenshot);
    EXPECT_EQ(s.commands[0].name, "shots/menu.png");
    // The blanks before the comment are dropped from the path, while the one between the words is
    // kept.
    EXPECT_EQ(s.commands[1].name, "shots/main menu.png");
    EXPECT_EQ(s.commands[1].line, 2);
}

TEST(Script, MalformedLinesNameTheLineAndTheReason) {
    struct Case {
        const char* text;
        int line;
        const char* reasonPart;
    };
    const Case cases[] = {
        {"wait", 1, "wait SECONDS"},
        {"wait 1\nwait -2", 2, "between 0"},
        {"wait nan", 1, "finite"},
        {"wait 1e400", 1, "finite"},
        {"wait 1 2", 1, "wait SECONDS"},
        {"frames 1.5", 1, "whole number"},
        {"tap 10", 1, "tap X Y"},
        {"tap 10 inf", 1, "finite"},
        // Finite as text but beyond a float: the engine would get an infinite coordinate.
        {"tap 1e39 0", 1, "range of a float"},
        {"touch 0 moved 0 -3.5e38", 1, "range of a float"},
        {"tilt 0 1e300 0", 1, "range of a float"},
        {"place Player 0 0 -1e39", 1, "range of a float"},
        {"touch 0 flying 1 2", 1, "phase"},
        {"touch -1 began 1 2", 1, "finger"},
        {"hold 0 1 2", 1, "hold ID X Y SECONDS"},
        {"press", 1, "press NAME"},
        {"down 1", 1, "down ID X Y"},
        {"down x CarAccelerator", 1, "finger"},
        {"drag 1 2 3", 1, "drag ID X Y SECONDS"},
        {"up", 1, "up ID"},
        {"key Up -1", 1, "between 0"},
        {"pref int z2 1.5", 1, "32-bit"},
        {"pref int z2 99999999999", 1, "32-bit"},
        {"pref float HOME 1e39", 1, "range"},
        {"pref text z2 1", 1, "int or float"},
        {"inspect", 1, "inspect NAME"},
        {"dump now", 1, "dump"},
        {"screenshot", 1, "screenshot FILE"},
        {"screenshot   # no path, only a comment", 1, "screenshot FILE"},
        {"jump 3", 1, "unknown command"},
        {"\n\n  Wait 1", 3, "unknown command"},
    };
    for (const Case& c : cases) {
        ParsedScript s = parseScript(c.text);
        // This must stop the test, because the checks below read through error.
        ASSERT_TRUE(s.error) << c.text;
        EXPECT_EQ(s.error->line, c.line) << c.text;
        EXPECT_NE(s.error->reason.find(c.reasonPart), std::string::npos)
            << c.text << " -> " << s.error->reason;
        EXPECT_TRUE(s.commands.empty()) << "a bad script runs nothing";
    }
}

// The parser checks only that a coordinate fits a float, not that it lies on the screen: 1e30 is
// under the float limit and negative values pass. The text also ends without a newline, and its
// last command still counts.
TEST(Script, AbsurdButFiniteCoordinatesAreTheEnginesToHandle) {
    ParsedScript s = parseScript("tap -1e30 1e30\ntouch 3 began 99999999 -5");
    ASSERT_FALSE(s.error);
    EXPECT_EQ(s.commands.size(), 2u);
}
