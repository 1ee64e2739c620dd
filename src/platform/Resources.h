#pragma once

#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/ImageFile.h"
#include "platform/Math.h"
#include "platform/Rect.h"
#include "platform/Scene.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The game's resource folder: $TARMAC_RESOURCES when set, else the folder the build was made with.
std::filesystem::path resourceFolder();

// Fonts and pictures by name, each read once. A font "X" is fonts/X.ttf; a picture "X" is images/X.png
// (or .jpg, .jpeg); a picture with no file may be made by a generator registered under its name. Object
// templates are registered by name and handed out as they are.
class Resources {
public:
    // Makes a picture; its name is set to the one it was asked for.
    using Generator = std::function<Image()>;
    // Takes one line for each file that cannot be used.
    using ErrorSink = std::function<void(const std::string&)>;

    explicit Resources(std::filesystem::path folder);
    // The cache the game's components share, on the resource folder.
    static Resources& shared();

    // The folder names are looked up in.
    const std::filesystem::path& folder() const { return folder_; }
    // The font of that name, or why there is none (reported once); when its file is there but cannot be
    // used, another font of the folder stands in for it.
    FontResult font(const std::string& name);
    // The picture of that name, from its file or its generator, or why there is none.
    ImageResult image(const std::string& name);
    // Whether the picture of that name has been read or made already.
    bool holds(const std::string& name) const { return images_.count(name) > 0; }
    // Registers how to make the picture of that name when no file holds it (replaces an earlier one).
    void addGenerator(const std::string& name, Generator make);
    // Forgets every font and picture read or made; generators and templates stay.
    void clear();
    // Replaces where unusable files are reported (empty: nowhere).
    void setErrorSink(ErrorSink sink) { onError_ = std::move(sink); }
    // Registers an object template under a name (replaces an earlier one).
    void addTemplate(const std::string& name, Template build);
    // The template of that name, or null.
    const Template* findTemplate(const std::string& name) const;

private:
    void report(const std::string& line) const;
    std::shared_ptr<const Font> standIn(const std::string& name, std::string& which);

    std::filesystem::path folder_;
    ErrorSink onError_;
    std::map<std::string, std::shared_ptr<const Font>> fonts_;
    std::map<std::string, std::string> fontProblems_; // fonts that failed, and why, so they are read once
    std::map<std::string, ImageRef> images_;
    std::map<std::string, std::string> imageProblems_; // picture files that failed, and why
    std::map<std::string, Generator> generators_;
    std::map<std::string, Template> templates_;
};

// Why the game cannot start on that cache's folder (missing, or no font in it loads), empty when it can;
// reads every font of the folder, so a font that cannot be used is reported at start.
std::string checkResourceFolder(Resources& resources);

// How a labelled panel looks; colours 0 to 1, lengths in pixels.
struct PanelLook {
    Color fill{0.2f, 0.2f, 0.2f, 1.0f};
    std::optional<Color> fillBottom; // when set, the fill fades from `fill` at the top to this at the bottom
    Color outline{1.0f, 1.0f, 1.0f, 1.0f};
    float outlineWidth = 2.0f; // 0: no outline
    float cornerRadius = 8.0f;
    Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// The room a panel of that look leaves its label: inside the outline and clear of the rounded corners.
Rect labelRoom(int width, int height, const PanelLook& look);
// The largest size up to `fontSize` at which `label` fits within width x height pixels.
float fittedFontSize(const Font& font, const std::string& label, float fontSize, float width, float height);
// Where makeLabelledPanel puts `label`: its box in pixels from the panel's top-left, at the fitted size.
Rect labelBox(int width, int height, const PanelLook& look, const std::string& label, const Font& font,
              float fontSize);
// A rounded rectangle of that size with `label` centred on it in `font` at `fontSize` (null font: no label),
// shrunk as far as it must be to fit the panel's label room.
Image makeLabelledPanel(std::string name, int width, int height, const PanelLook& look,
                        const std::string& label, const Font* font, float fontSize);

} // namespace platform
