// Every screen text of every scene fits on the board or button it sits on, at screens from 4:3 to 21:9:
// the labels drawn into button faces and boards, and the texts drawn over panels.
#include "platform/Resources.h"
#include "platform/ScreenText.h"
#include "platform/ScreenTexture.h"
#include "scenes/GameArt.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

using platform::Rect;

struct Screen {
    int width, height;
};
// Width over height runs from 1.33 through 1.6 to 2.22, with 1280 x 800 being the page the layout
// is drawn on.
const Screen kScreens[] = {{1024, 768}, {1280, 800}, {2400, 1080}, {2532, 1170}};

// The stunt scenes are taken from their list, so one added there is tested as well.
std::vector<std::string> allScenes() {
    std::vector<std::string> names = {SceneNames::MainMenu, SceneNames::Traffic, SceneNames::FreeRoam,
                                      SceneNames::CheckPoint};
    names.insert(names.end(), SceneNames::StuntScenes.begin(), SceneNames::StuntScenes.end());
    return names;
}

// Touching edges count as inside, and each side may stick out by the slack, which absorbs
// rounding: with 0.5, a left edge at 9.6 passes against 10 and one at 9.4 doesn't.
bool inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

std::string show(const Rect& r) {
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height) + ")";
}

// A screen text's box as the renderer places it: the font's measured size at its anchor.
std::optional<Rect> textBox(const platform::ScreenText& s, int width, int height) {
    const platform::FontResult font = platform::Resources::shared().font(s.font);
    if (!font.font) return std::nullopt;
    // A font size of zero or less stands for 16.
    const float size = static_cast<float>(s.fontSize > 0 ? s.fontSize : 16);
    // Line breaks plus one, so a text without any is one line high.
    const float lines = static_cast<float>(std::count(s.text.begin(), s.text.end(), '\n') + 1);
    const float w = std::ceil(font.font->textWidth(s.text, size));
    const float h = std::ceil(font.font->lineHeight(size) * lines);
    const platform::Vec3 p = s.object().transform().position();
    // The position is a fraction of the screen and the offset is in pixels: 0.5 on a 1280 wide
    // screen with an offset of 10 gives 650.
    const float ax = p.x * static_cast<float>(width) + s.pixelOffset.x;
    const float ay = p.y * static_cast<float>(height) + s.pixelOffset.y;
    const int a = static_cast<int>(s.anchor);
    // Anchors count in rows of three. Anchor 5 gives column 1 and row 0.5, so the box ends at ax
    // and is centred on ay; row 0 puts it from ay - h to ay, row 2 from ay to ay + h.
    const float column = static_cast<float>(a % 3) * 0.5f, row = static_cast<float>(a / 3) * 0.5f;
    return Rect{ax - w * column, ay - h * (1.0f - row), w, h};
}

} // namespace

TEST(ScreenLayout, EveryTextFitsItsBoardOrButtonAtEveryScreen) {
    for (const Screen& screen : kScreens)
        for (const std::string& name : allScenes()) {
            SCOPED_TRACE(name + " at " + std::to_string(screen.width) + "x" + std::to_string(screen.height));
            TestEngine t(screen.width, screen.height);
            // A scene whose name starts with "Stunt" runs under the Traffic mode, any other under
            // its own name. It has to be set before the start.
            StaticVariables::sv_gameModeSelected =
                name.rfind("Stunt", 0) == 0 ? SceneNames::Traffic : std::optional<std::string>(name);
            ASSERT_TRUE(t.engine.start(name));
            t.frames(2);
            int labels = 0, texts = 0;
            // Gathered once for both passes below. Pictures without a texture are left out, since
            // the label pass reads the texture unchecked.
            std::vector<const platform::ScreenTexture*> pictures;
            for (platform::Object* o : t.scene().objects())
                if (auto* p = o->getComponent<platform::ScreenTexture>(); p && p->texture)
                    pictures.push_back(p);
            for (const platform::ScreenTexture* p : pictures) {
                // The label's box is in the texture's own pixels, not the screen's; a picture
                // without a label has none and is passed over.
                const std::optional<Rect> box = GameArt::LabelBox(*p->texture);
                if (!box) continue;
                ++labels;
                // Inside the picture, clear of its outline, so inside it wherever the screen stretches it.
                const Rect picture{0, 0, static_cast<float>(p->texture->width),
                                   static_cast<float>(p->texture->height)};
                // Two pixels off each side: a 100 x 40 picture leaves 2 to 98 across and 2 to 38
                // up. No slack is given on top of that.
                const Rect clear{2, 2, picture.width - 4, picture.height - 4};
                EXPECT_TRUE(inside(*box, clear, 0.0f))
                    << p->object().name() << " \"" << p->texture->name << "\": label " << show(*box) << " in "
                    << show(picture);
            }
            for (platform::Object* o : t.scene().objects()) {
                auto* s = o->getComponent<platform::ScreenText>();
                if (!s || s->text.empty()) continue;
                const std::optional<Rect> box = textBox(*s, screen.width, screen.height);
                ASSERT_TRUE(box) << s->font;
                // The panel it sits on: the smallest picture behind it that holds its middle.
                const platform::ScreenTexture* under = nullptr;
                float area = 0;
                const float cx = box->x + box->width * 0.5f, cy = box->y + box->height * 0.5f;
                for (const platform::ScreenTexture* p : pictures) {
                    // A picture on a higher layer is drawn in front of the text, so it can't be
                    // the panel behind it; the same layer still counts.
                    if (p->layerOrder() > s->layerOrder()) continue;
                    const Rect r = p->drawRect(screen.width, screen.height);
                    // A picture covering half the screen or more is taken for a backdrop, not a
                    // board: at 1280 x 800 that begins at 512000 square pixels.
                    if (!r.contains(cx, cy) || r.width * r.height >= 0.5f * screen.width * screen.height)
                        continue;
                    // The smallest wins, so a text on a button that lies on a board is held to the
                    // button. The starting area of 0 is not compared, as the first match is taken
                    // without it.
                    if (!under || r.width * r.height < area) {
                        under = p;
                        area = r.width * r.height;
                    }
                }
                // With no panel behind it, the text has no edge to cross and isn't counted.
                if (!under) continue;
                ++texts;
                EXPECT_TRUE(inside(*box, under->drawRect(screen.width, screen.height)))
                    << o->name() << " \"" << s->text << "\" " << show(*box) << " on "
                    << under->object().name() << " " << show(under->drawRect(screen.width, screen.height));
            }
            // Guards against a pass that checked nothing, such as when no labels are found. The
            // main menu is let off the second count, as it need not have texts over panels.
            EXPECT_GT(labels, 0);
            if (name != SceneNames::MainMenu) {
                EXPECT_GT(texts, 0);
            }
        }
}

TEST(ScreenLayout, ALongLabelShrinksToFitAndAShortOneKeepsItsSize) {
    const platform::FontResult font = platform::Resources::shared().font("DejaVuSans-Bold");
    ASSERT_TRUE(font.font);
    platform::PanelLook look;
    look.cornerRadius = 22;
    look.outlineWidth = 3;
    // Two lines at an asked size of 34; the box that comes out must lie in the room the same
    // corner and outline leave on a 440 x 130 face.
    const Rect wide =
        platform::labelBox(440, 130, look, "STUNT LEVEL\nDrive in and press PLAY", *font.font, 34);
    EXPECT_TRUE(inside(wide, platform::labelRoom(440, 130, look), 0.5f)) << show(wide);
    // The asked size is an upper limit: "OK" has room to spare in 400 x 100 and stays at 34, while
    // the long label has to go below it to fit a width of 100.
    EXPECT_FLOAT_EQ(platform::fittedFontSize(*font.font, "OK", 34, 400, 100), 34.0f);
    EXPECT_LT(platform::fittedFontSize(*font.font, "A MUCH TOO LONG LABEL", 34, 100, 100), 34.0f);
    // With no room at all the size still stops at 1, so it can't reach zero.
    EXPECT_GE(platform::fittedFontSize(*font.font, "x", 34, 0, 0), 1.0f) << "never below a pixel";
}
