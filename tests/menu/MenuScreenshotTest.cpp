#include "platform/ImageFile.h"
#include "support/HeadlessRun.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// The average colour of a rectangle given in pixels from the bottom-left, from a picture stored top row
// first.
platform::Color averageColour(const platform::Image& image, platform::Rect r) {
    double sum[3] = {0, 0, 0};
    int count = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const std::size_t i = (static_cast<std::size_t>(image.height - 1 - y) * image.width + x) * 4;
            for (int c = 0; c < 3; ++c)
                sum[c] += image.rgba[i + c] / 255.0;
            ++count;
        }
    if (count == 0) return platform::Color(0, 0, 0, 0);
    return platform::Color(sum[0] / count, sum[1] / count, sum[2] / count, 1);
}

// The screen rectangle an inspect line reports.
bool rectOf(const HeadlessRun& run, const std::string& name, platform::Rect& out) {
    for (const std::string& line : run.with("inspect: " + name + " ")) {
        std::size_t at = line.find(" rect=(");
        if (at == std::string::npos) continue;
        return std::sscanf(line.c_str() + at, " rect=(%f,%f,%f,%f)", &out.x, &out.y, &out.width,
                           &out.height) == 4;
    }
    return false;
}

} // namespace

// Each of the four menu pages is drawn, with its buttons' orange faces where the buttons stand.
TEST(MenuScreenshots, EveryPageIsDrawnWithItsButtons) {
    TempDir dir;
    struct Page {
        const char* file;
        const char* button;
        const char* before; // script that brings the page up, from the page before
    };
    const Page pages[] = {
        {"intro.png", "Btn_Start", "wait 6\n"},
        {"settings.png", "Btn_HomeMenu", "press Btn_Settings\nwait 3\n"},
        {"mode.png", "Btn_Traffic", "press Btn_HomeMenu\nwait 3\npress Btn_Start\nwait 3\n"},
        {"cars.png", "Btn_Drive", "press Btn_Traffic\nwait 3\n"},
    };
    std::string script;
    for (const Page& p : pages)
        script += std::string(p.before) + "inspect " + p.button + "\nscreenshot " +
                  (dir.path / p.file).string() + "\n";
    HeadlessRun run = runHeadless(dir, script);
    if (run.exitCode == 4) GTEST_SKIP() << "no graphics here: " << run.err;
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;

    for (const Page& p : pages) {
        platform::ImageResult shot = platform::loadImage(dir.path / p.file);
        ASSERT_TRUE(shot.image) << p.file << ": " << shot.error;
        EXPECT_EQ(shot.image->width, 1280);
        EXPECT_EQ(shot.image->height, 800);
        platform::Rect r;
        ASSERT_TRUE(rectOf(run, p.button, r)) << p.button << "\n" << run.out;
        // The middle of the face, clear of its label.
        platform::Rect face{r.x + r.width * 0.08f, r.y + r.height * 0.1f, r.width * 0.1f, r.height * 0.3f};
        platform::Color c = averageColour(*shot.image, face);
        EXPECT_GT(c.r, 0.75f) << p.file << " " << p.button;
        EXPECT_GT(c.r, c.g + 0.2f) << p.file << " " << p.button;
        EXPECT_GT(c.g, c.b) << p.file << " " << p.button;
        // And the rest of the page is a drawn scene, not a flat clear colour.
        platform::Color left = averageColour(*shot.image, platform::Rect{0, 0, 200, 200});
        platform::Color right = averageColour(*shot.image, platform::Rect{1080, 600, 200, 200});
        EXPECT_GT(std::abs(left.r - right.r) + std::abs(left.g - right.g) + std::abs(left.b - right.b), 0.05f)
            << p.file;
    }
}
