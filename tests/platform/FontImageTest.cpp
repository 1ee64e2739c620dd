/*
 * Exercises fonts, PNG files, the named lookup in Resources and panel drawing through their public
 * calls. Failure tests put damaged bytes in a temporary folder and expect a null result together
 * with an error that names the file or resource. Pixel tests rely on images being tightly packed
 * RGBA, four bytes per pixel with alpha last. Fonts come from the folder that resourceFolder()
 * gives, which depends on the TARMAC_RESOURCES environment variable, so the test that changes this
 * variable has to put it back for the tests after it.
 */
#include "platform/Font.h"
#include "platform/ImageFile.h"
#include "platform/Resources.h"
#include "support/TestEngine.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using platform::Font;
using platform::Image;

// ASSERT macros need a void function, so a failed load is only recorded here and the font may come
// back null. Callers that go on to use it check for null first.
std::shared_ptr<const Font> gameFont(const std::string& name = "DejaVuSans") {
    platform::Resources resources(platform::resourceFolder());
    platform::FontResult r = resources.font(name);
    EXPECT_TRUE(r.error.empty()) << r.error;
    return r.font;
}

// Binary mode keeps the bytes exactly as given. The stream closes on return, so the file is
// complete before a test loads it.
void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts at byte 3, the alpha of the first pixel, and steps a whole pixel at a time. Each
// comparison adds 0 or 1, so faint edge pixels count as much as solid ones.
int coveredPixels(const Image& image) {
    int n = 0;
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        n += image.rgba[i] > 0;
    return n;
}

// Rows are stored top to bottom without padding: in a panel 200 wide, pixel (100, 4) starts at
// byte (4 * 200 + 100) * 4 = 3600. Nothing is range-checked, so x and y must lie inside the image,
// and the pointer lasts only as long as the image's pixel vector is alive and not resized.
const std::uint8_t* pixel(const Image& image, int x, int y) {
    return &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                        static_cast<std::size_t>(x)) *
                       4];
}

// Red grows with the column and green with the row, so swapped or shifted pixels show up in a
// comparison. Column 0 is half transparent: pixel (0, 1) has green 90 at alpha 128, which would
// change if colours were multiplied by alpha on the way to or from a file.
Image checker(int width, int height) {
    Image image{"checker", width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.rgba.insert(image.rgba.end(),
                              {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 90),
                               static_cast<std::uint8_t>((x + y) % 2 ? 255 : 0),
                               static_cast<std::uint8_t>(x == 0 ? 128 : 255)});
    return image;
}

} // namespace

TEST(FontFile, TheGameShipsItsFontsInItsResourceFolder) {
    for (const char* name : {"DejaVuSans", "DejaVuSans-Bold"}) {
        auto font = gameFont(name);
        ASSERT_NE(font, nullptr) << name;
        // Loose bounds catch a wrong scale, such as unscaled font units, without tying the test to
        // the exact metrics of one font.
        EXPECT_GT(font->lineHeight(20), 20.0f);
        EXPECT_LT(font->lineHeight(20), 30.0f);
        EXPECT_GT(font->ascent(20), 10.0f);
    }
}

TEST(FontFile, WiderTextMeasuresWider) {
    auto font = gameFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->textWidth("", 20), 0.0f);
    EXPECT_LT(font->textWidth("60", 20), font->textWidth("60.0", 20));
    // Both strings have three letters, so a width worked out from the character count alone would
    // fail here.
    EXPECT_LT(font->textWidth("iii", 20), font->textWidth("WWW", 20));
    EXPECT_NEAR(font->textWidth("FPS", 40), 2.0f * font->textWidth("FPS", 20), 0.01f)
        << "scales with the size";
    // The second line is the wider one, so the result must be the maximum over the lines, neither
    // their sum nor the width of the first.
    EXPECT_EQ(font->textWidth("lap\ntime 1:02", 20), font->textWidth("time 1:02", 20)) << "the widest line";
    EXPECT_GT(gameFont("DejaVuSans-Bold")->textWidth("Race", 20), font->textWidth("Race", 20));
    EXPECT_GT(font->textWidth("é", 20), 0.0f) << "UTF-8 text";
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, so this reaches the decoder's fallback.
    EXPECT_GT(font->textWidth("\xff\xfe", 20), 0.0f)
        << "malformed bytes still measure as a replacement glyph";
}

TEST(FontFile, RenderedTextIsWhiteWithCoverageAndSizedToTheText) {
    auto font = gameFont();
    ASSERT_NE(font, nullptr);
    Image text = font->render("60.0 FPS", 24);
    // Sizes round up so that a fraction of a pixel at the right or bottom edge still gets a column
    // or row.
    EXPECT_EQ(text.width, static_cast<int>(std::ceil(font->textWidth("60.0 FPS", 24))));
    EXPECT_EQ(text.height, static_cast<int>(std::ceil(font->lineHeight(24))));
    // An assertion rather than an expectation, because the loop below reads four bytes at a time
    // and relies on this size.
    ASSERT_EQ(text.rgba.size(), static_cast<std::size_t>(text.width * text.height * 4));
    const int covered = coveredPixels(text);
    EXPECT_GT(covered, 50);
    EXPECT_LT(covered, text.width * text.height) << "spaces between glyphs stay clear";
    std::uint8_t strongest = 0;
    for (std::size_t i = 0; i < text.rgba.size(); i += 4) {
        // Colour stays white even where alpha is 0, so the glyph's shape lives in alpha alone.
        ASSERT_EQ(text.rgba[i], 255);
        ASSERT_EQ(text.rgba[i + 1], 255);
        ASSERT_EQ(text.rgba[i + 2], 255);
        strongest = std::max(strongest, text.rgba[i + 3]);
    }
    EXPECT_EQ(strongest, 255) << "glyph stems are fully covered";

    Image twoLines = font->render("1st\n2nd", 24);
    // Rounding happens once, on the sum of the lines. With a line height of 27.3, two lines take
    // 55 rows, while rounding each line first would give 56.
    EXPECT_EQ(twoLines.height, static_cast<int>(std::ceil(2 * font->lineHeight(24))));
    Image empty = font->render("", 24);
    EXPECT_EQ(empty.width, 0);
    EXPECT_TRUE(empty.rgba.empty());
}

TEST(FontFile, MissingOrMalformedFontsGiveAnErrorNotACrash) {
    TempDir dir;
    const auto real = readBytes(platform::resourceFolder() / "fonts" / "DejaVuSans.ttf");
    // The cases below slice this vector at byte 200 and at its half, so a missing or tiny file has
    // to stop the test here.
    ASSERT_GT(real.size(), 1000u);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    // The cases fail at different depths. 200 bytes hold the 12-byte header and at most 11 whole
    // table records of 16 bytes, while half a file keeps its directory but loses tables that the
    // directory points to.
    const Case cases[] = {
        {"empty", {}},
        {"text", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}},
        {"cut after its header", {real.begin(), real.begin() + 200}},
        {"cut in half", {real.begin(), real.begin() + static_cast<std::ptrdiff_t>(real.size() / 2)}},
    };
    for (const Case& c : cases) {
        const auto path = dir.path / (std::string(c.what) + ".ttf");
        writeBytes(path, c.bytes);
        platform::FontResult r = Font::load(path);
        EXPECT_EQ(r.font, nullptr) << c.what;
        EXPECT_NE(r.error.find(path.string()), std::string::npos) << c.what << ": " << r.error;
    }
    platform::FontResult missing = Font::load(dir.path / "nothing.ttf");
    EXPECT_EQ(missing.font, nullptr);
    EXPECT_NE(missing.error.find("nothing.ttf"), std::string::npos);
}

TEST(ImageFile, PngWriteThenLoadRoundTripsSizeAndPixels) {
    TempDir dir;
    // Width and height differ so that swapping them cannot go unnoticed.
    const Image original = checker(5, 3);
    const auto path = dir.path / "tyre.png";
    // writePng reports success as an empty string and failure as a message.
    ASSERT_EQ(platform::writePng(original, path), "");
    platform::ImageResult back = platform::loadImage(path);
    ASSERT_NE(back.image, nullptr) << back.error;
    // The name comes from the file name without its extension, not from the name "checker" of the
    // image that was written.
    EXPECT_EQ(back.image->name, "tyre");
    EXPECT_EQ(back.image->width, 5);
    EXPECT_EQ(back.image->height, 3);
    EXPECT_EQ(back.image->rgba, original.rgba);
}

TEST(ImageFile, MissingOrCorruptPicturesGiveAnErrorNotACrash) {
    TempDir dir;
    ASSERT_EQ(platform::writePng(checker(4, 4), dir.path / "good.png"), "");
    const auto good = readBytes(dir.path / "good.png");
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    // A PNG opens with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes in all. Cutting at
    // 40 therefore leaves a readable size with no pixels behind it.
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"cut short", {good.begin(), good.begin() + 40}},
        {"jpeg header alone", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10}},
    };
    for (const Case& c : cases) {
        const auto path = dir.path / (std::string(c.what) + ".png");
        writeBytes(path, c.bytes);
        platform::ImageResult r = platform::loadImage(path);
        EXPECT_EQ(r.image, nullptr) << c.what;
        EXPECT_NE(r.error.find(path.string()), std::string::npos) << c.what << ": " << r.error;
    }
    platform::ImageResult missing = platform::loadImage(dir.path / "none.png");
    EXPECT_EQ(missing.image, nullptr);
    EXPECT_NE(missing.error.find("none.png"), std::string::npos);
}

TEST(ImageFile, WritingRefusesPicturesWithoutMatchingPixelsOrAPlaceToGo) {
    TempDir dir;
    // A 4 by 4 picture needs 64 bytes and this one has none. The 0 by 0 picture below does have a
    // matching byte count, yet it is refused as well.
    Image noPixels{"size only", 4, 4, {}};
    Image empty{"empty", 0, 0, {}};
    EXPECT_NE(platform::writePng(noPixels, dir.path / "a.png"), "");
    EXPECT_NE(platform::writePng(empty, dir.path / "b.png"), "");
    EXPECT_NE(platform::writePng(checker(2, 2), dir.path / "no such folder" / "c.png"), "");
    // The refusal must come before the file is created, so that no stray file is left behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path / "a.png"));
}

TEST(ImageResources, PicturesComeFromFilesThenGeneratorsAndAreReadOnce) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "images");
    ASSERT_EQ(platform::writePng(checker(3, 2), dir.path / "images" / "flag.png"), "");
    platform::Resources resources(dir.path);
    int made = 0;
    // The counter shows how often a generator really runs, which the returned pictures alone could
    // not tell.
    resources.addGenerator("button", [&] {
        ++made;
        return Image{"whatever", 2, 1, std::vector<std::uint8_t>(8, 255)};
    });
    resources.addGenerator("flag", [&] {
        ++made;
        return Image{};
    });

    platform::ImageResult flag = resources.image("flag");
    ASSERT_NE(flag.image, nullptr) << flag.error;
    EXPECT_EQ(flag.image->width, 3);
    EXPECT_EQ(flag.image->name, "flag");
    EXPECT_EQ(made, 0) << "a file beats a generator";

    platform::ImageResult button = resources.image("button");
    ASSERT_NE(button.image, nullptr);
    EXPECT_EQ(button.image->name, "button");
    EXPECT_EQ(button.image->width, 2);
    // Compares pointers, not pixels: a second request must hand out the same shared picture, and
    // the counter below confirms that the generator was not run again.
    EXPECT_EQ(resources.image("button").image, button.image);
    EXPECT_EQ(resources.image("flag").image, flag.image);
    EXPECT_EQ(made, 1);
}

TEST(ImageResources, UnknownOrBadPicturesAndFontsGiveAReason) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "images");
    writeBytes(dir.path / "images" / "broken.png", {'x'});
    platform::Resources resources(dir.path);
    // Both sources of "broken" are bad: the file is a single byte and the generator claims 2 by 2
    // pixels but supplies none. "lying" supplies 3 bytes where 16 are needed.
    resources.addGenerator("broken", [] { return Image{"", 2, 2, {}}; });
    resources.addGenerator("lying", [] { return Image{"", 2, 2, std::vector<std::uint8_t>(3)}; });
    for (const char* name : {"nowhere", "broken", "lying", ""}) {
        platform::ImageResult r = resources.image(name);
        EXPECT_EQ(r.image, nullptr) << name;
        EXPECT_FALSE(r.error.empty()) << name;
        EXPECT_NE(r.error.find(name), std::string::npos) << r.error;
    }
    platform::FontResult font = resources.font("NoSuchFont");
    EXPECT_EQ(font.font, nullptr);
    EXPECT_NE(font.error.find("NoSuchFont"), std::string::npos);
}

TEST(ImageResources, TheFolderComesFromTheEnvironmentWhenSet) {
    const char* before = std::getenv("TARMAC_RESOURCES");
    // Copied at once, because the pointer from getenv may become invalid when the environment is
    // changed below. Afterwards the pointer is only compared with null, to tell an unset variable
    // from one set to nothing.
    const std::string saved = before ? before : "";
    unsetenv("TARMAC_RESOURCES");
    const std::filesystem::path built = platform::resourceFolder();
    EXPECT_TRUE(std::filesystem::is_directory(built / "fonts")) << built;
    setenv("TARMAC_RESOURCES", "/somewhere/else", 1);
    EXPECT_EQ(platform::resourceFolder(), std::filesystem::path("/somewhere/else"));
    setenv("TARMAC_RESOURCES", "", 1);
    EXPECT_EQ(platform::resourceFolder(), built) << "an empty setting counts as unset";
    if (before) {
        setenv("TARMAC_RESOURCES", saved.c_str(), 1);
    } else {
        unsetenv("TARMAC_RESOURCES");
    }
}

TEST(ImagePanel, LabelledPanelHasTheAskedSize) {
    auto font = gameFont();
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    // A negative size is treated as zero without touching the other dimension, so -5 by 10 becomes
    // 0 by 10. The 1 by 1 and 7 by 300 panels are narrower than their label, which must not widen
    // them.
    const Case cases[] = {
        {180, 60, 180, 60}, {1, 1, 1, 1}, {7, 300, 7, 300}, {0, 40, 0, 40}, {-5, 10, 0, 10}};
    for (const Case& c : cases) {
        Image panel = platform::makeLabelledPanel("p", c.width, c.height, {}, "Start", font.get(), 20);
        EXPECT_EQ(panel.width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(panel.height, c.expectedHeight) << c.width << "x" << c.height;
        EXPECT_EQ(panel.rgba.size(), static_cast<std::size_t>(panel.width * panel.height * 4));
        EXPECT_EQ(panel.name, "p");
    }
}

TEST(ImagePanel, RoundedCornersOutlineGradientAndCentredLabel) {
    // Each part gets a colour channel of its own: blue for the fill, green for the outline, red
    // for the text. A single channel of a pixel then tells which part was drawn there.
    platform::PanelLook look;
    look.fill = platform::Color(0, 0, 1, 1);
    look.fillBottom = platform::Color(0, 0, 0, 1);
    look.outline = platform::Color(0, 1, 0, 1);
    look.outlineWidth = 3;
    look.cornerRadius = 12;
    look.textColor = platform::Color(1, 0, 0, 1);
    Image plain = platform::makeLabelledPanel("plain", 200, 64, look, "", nullptr, 20);

    // The corner arc is centred at (12, 12) with radius 12. The centre of pixel (0, 0) lies about
    // 16.3 away from it, so the pixel is outside the shape.
    EXPECT_EQ(pixel(plain, 0, 0)[3], 0) << "the corner is cut";
    EXPECT_EQ(pixel(plain, 199, 63)[3], 0);
    const std::uint8_t* edge = pixel(plain, 100, 0);
    EXPECT_EQ(edge[1], 255) << "outline on the top edge";
    EXPECT_EQ(edge[3], 255);
    // Rows 4 and 59 lie equally far from their edges, just inside the 3-pixel outline. A straight
    // fade over 64 rows gives a blue of about 237 at the first and 18 at the second, which the
    // bounds below allow for.
    const std::uint8_t* top = pixel(plain, 100, 4);
    const std::uint8_t* bottom = pixel(plain, 100, 59);
    EXPECT_GT(top[2], 230) << "the fill starts at its top colour";
    EXPECT_LT(bottom[2], 30) << "and fades to its bottom colour";
    EXPECT_EQ(pixel(plain, 100, 32)[0], 0) << "no label";

    auto font = gameFont("DejaVuSans-Bold");
    Image labelled = platform::makeLabelledPanel("go", 200, 64, look, "GO", font.get(), 32);
    // The limits start beyond the opposite edges, so the first red pixel replaces them all. If
    // none is found, maxX stays at -1 and the assertion after the loop stops the test.
    int minX = 200, maxX = -1, minY = 64, maxY = -1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 200; ++x)
            if (pixel(labelled, x, y)[0] > 200) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxX, 0) << "the label is drawn in its colour";
    // The middle of the drawn pixels is compared with the middle of the panel, 200 / 2 and 64 / 2.
    // The tolerance is wider downwards, since capitals need not fill their line evenly above and
    // below.
    EXPECT_NEAR((minX + maxX) / 2.0, 100.0, 4.0) << "centred across";
    EXPECT_NEAR((minY + maxY) / 2.0, 32.0, 6.0) << "centred down";
}
