// The drive's screen layout as data on the 1280 x 800 page: every element the screens ask for is in the
// shipped file, wrong entries and missing elements are reported, and an edited copy moves its element.
#include "scenes/PageLayout.h"

#include "platform/Resources.h"
#include "scenes/Scenes.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// The whole file is read as raw bytes into one string. A file that can't be opened gives an empty
// string, not an exception, so the tests that use it fail at their own checks.
std::string shippedLayout() {
    std::ifstream in(platform::resourceFolder() / "screens" / "drive.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PageLayout, EveryElementTheDrivesAskForIsInTheShippedLayout) {
    for (const std::string& scene : {SceneNames::Traffic, SceneNames::StuntScenes[0]}) {
        TestEngine game;
        // Both scenes run under the same mode, set before the start because the scene is built
        // there.
        StaticVariables::sv_gameModeSelected = SceneNames::Traffic;
        ASSERT_TRUE(game.engine.start(scene));
        for (const LoggedEvent& e : game.events)
            EXPECT_NE(e.level, platform::Log::Level::Error) << scene << ": " << e.text;
    }
    // A lookup can add to a layout's problems after parsing, as the wrong-entries test shows, so
    // this is asked once both scenes have started.
    EXPECT_TRUE(PageLayout::Shipped("drive").problems().empty());
}

TEST(PageLayout, PlacesElementsOnTheReferencePage) {
    const PageLayout layout = PageLayout::Parse(shippedLayout(), "drive.json");
    EXPECT_EQ(layout.at("PauseButton"), OnPage(24, 680, 5));
    EXPECT_EQ(layout.width("PauseButton"), 96);
    EXPECT_EQ(layout.height("Btn_Resetter"), 96);
    EXPECT_EQ(layout.step("LevelEndButtons"), platform::Vec2(300, 0));
    // Asked last, so the lookups above count too: a name missing from the file would have added a
    // problem.
    EXPECT_TRUE(layout.problems().empty());
}

TEST(PageLayout, WrongEntriesAndMissingElementsAreReported) {
    // One bad entry, and the beginning of the message it must give.
    struct Case {
        std::string elements;
        std::string problem;
    };
    // Each entry breaks one rule and is otherwise sound, so exactly one problem is due: 900 lies
    // below a page 800 high, one number is no corner, 2.5 is no whole layer, a width of 0 is no
    // size and a word is no step.
    const Case cases[] = {
        {R"("A": {"at": [24, 900], "layer": 5})", "t.json: elements.A: \"at\" is not a corner on the page"},
        {R"("A": {"at": [24], "layer": 5})", "t.json: elements.A: \"at\" is not a corner on the page"},
        {R"("A": {"at": [24, 60], "layer": 2.5})", "t.json: elements.A: \"layer\" is not a whole number"},
        {R"("A": {"at": [24, 60], "layer": 1, "size": [0, 4]})", "t.json: elements.A: \"size\" is not"},
        {R"("A": {"at": [24, 60], "layer": 1, "step": "right"})", "t.json: elements.A: \"step\" is not"},
    };
    for (const Case& c : cases) {
        const PageLayout layout =
            PageLayout::Parse(R"({"page": [1280, 800], "elements": {)" + c.elements + "}}", "t.json");
        // A copy, because the lookup of A below makes the layout's own list grow.
        const std::vector<std::string> problems = layout.problems();
        ASSERT_EQ(problems.size(), 1u) << c.elements;
        // Searching backwards from position 0 can match at the very start only, so this is a
        // prefix test; some of the expected messages stop early.
        EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
        // The element left out stands at the page's corner, and says so.
        EXPECT_EQ(layout.at("A"), OnPage(0, 0, 0));
        // One problem from parsing and one from asking for the element that was left out.
        EXPECT_EQ(layout.problems().size(), 2u);
    }
    const PageLayout other = PageLayout::Parse(R"({"page": [800, 600], "elements": {}})", "o.json");
    ASSERT_EQ(other.problems().size(), 1u);
    EXPECT_EQ(other.problems()[0], "o.json: page: the layout is not drawn on the game's 1280 x 800 page");
    EXPECT_EQ(PageLayout::Parse("{", "b.json").problems().at(0), "b.json: the file: not JSON");
    const PageLayout sizeless = PageLayout::Parse(
        R"({"page": [1280, 800], "elements": {"B": {"at": [1, 2], "layer": 3}}})", "s.json");
    // The width is asked for before the problems are read: a size that is absent counts as 0 and
    // is reported under the element's name.
    EXPECT_EQ(sizeless.width("B"), 0);
    ASSERT_EQ(sizeless.problems().size(), 1u);
    EXPECT_EQ(sizeless.problems()[0], "s.json: elements.B.size: missing; the element is drawn with no size");
}

TEST(PageLayout, AnEditedCopyMovesItsElement) {
    std::string text = shippedLayout();
    const std::string from = R"("PauseButton": {"at": [24, 680])";
    const std::size_t at = text.find(from);
    // The search text must match the file's spacing exactly. Without this stop, replacing at npos
    // would throw.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), R"("PauseButton": {"at": [1100, 20])");
    const PageLayout layout = PageLayout::Parse(text, "copy.json");
    // The layer is still 5, since the replaced text ends before it.
    EXPECT_EQ(layout.at("PauseButton"), OnPage(1100, 20, 5));
    EXPECT_TRUE(layout.problems().empty());
}

} // namespace
