#pragma once

#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/ImageFile.h"
#include "platform/Math.h"
#include "platform/Scene.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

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

    explicit Resources(std::filesystem::path folder);
    // The cache the game's components share, on the resource folder.
    static Resources& shared();

    // The folder names are looked up in.
    const std::filesystem::path& folder() const { return folder_; }
    // The font of that name, or why there is none.
    FontResult font(const std::string& name);
    // The picture of that name, from its file or its generator, or why there is none.
    ImageResult image(const std::string& name);
    // Whether the picture of that name has been read or made already.
    bool holds(const std::string& name) const { return images_.count(name) > 0; }
    // Registers how to make the picture of that name when no file holds it (replaces an earlier one).
    void addGenerator(const std::string& name, Generator make);
    // Forgets every font and picture read or made; generators and templates stay.
    void clear();
    // Registers an object template under a name (replaces an earlier one).
    void addTemplate(const std::string& name, Template build);
    // The template of that name, or null.
    const Template* findTemplate(const std::string& name) const;

private:
    std::filesystem::path folder_;
    std::map<std::string, std::shared_ptr<const Font>> fonts_;
    std::map<std::string, ImageRef> images_;
    std::map<std::string, Generator> generators_;
    std::map<std::string, Template> templates_;
};

// How a labelled panel looks; colours 0 to 1, lengths in pixels.
struct PanelLook {
    Color fill{0.2f, 0.2f, 0.2f, 1.0f};
    std::optional<Color> fillBottom; // when set, the fill fades from `fill` at the top to this at the bottom
    Color outline{1.0f, 1.0f, 1.0f, 1.0f};
    float outlineWidth = 2.0f; // 0: no outline
    float cornerRadius = 8.0f;
    Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// A rounded rectangle of that size with `label` centred on it in `font` at `fontSize` (null font: no label).
Image makeLabelledPanel(std::string name, int width, int height, const PanelLook& look,
                        const std::string& label, const Font* font, float fontSize);

} // namespace platform
