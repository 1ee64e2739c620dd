#include "scenes/GameArt.h"

#include "platform/Resources.h"

namespace {

const platform::Font* gameFont() {
    static const platform::FontResult font = platform::Resources::shared().font("DejaVuSans-Bold");
    return font.font.get();
}

// Asks the shared cache for a picture, registering how to make it the first time.
platform::ImageRef cached(const std::string& name, platform::Resources::Generator make) {
    platform::Resources& resources = platform::Resources::shared();
    resources.addGenerator(name, std::move(make));
    return resources.image(name).image;
}

platform::PanelLook buttonLook() {
    platform::PanelLook look;
    look.fill = platform::Color(0.98f, 0.62f, 0.12f, 1.0f);
    look.fillBottom = platform::Color(0.86f, 0.32f, 0.05f, 1.0f);
    look.outline = platform::Color(1.0f, 0.93f, 0.8f, 1.0f);
    look.outlineWidth = 3.0f;
    look.cornerRadius = 18.0f;
    look.textColor = platform::Color(1, 1, 1, 1);
    return look;
}

} // namespace

namespace GameArt {

platform::ImageRef ButtonFace(const std::string& label, int width, int height) {
    std::string name = "button:" + label + ":" + std::to_string(width) + "x" + std::to_string(height);
    return cached(name, [=] {
        return platform::makeLabelledPanel(name, width, height, buttonLook(), label, gameFont(),
                                           static_cast<float>(height) * 0.42f);
    });
}

platform::ImageRef Selection() {
    return cached("selection", [] {
        platform::PanelLook look;
        look.fill = platform::Color(1, 1, 1, 0.28f);
        look.outline = platform::Color(1, 1, 1, 0.9f);
        look.outlineWidth = 4.0f;
        look.cornerRadius = 18.0f;
        return platform::makeLabelledPanel("selection", 128, 64, look, "", nullptr, 0);
    });
}

platform::ImageRef SoundOn() {
    return cached("sound_on", [] {
        platform::PanelLook look = buttonLook();
        return platform::makeLabelledPanel("sound_on", 96, 96, look, "\u266A", gameFont(), 54);
    });
}

platform::ImageRef SoundOff() {
    return cached("sound_off", [] {
        platform::PanelLook look = buttonLook();
        look.fill = platform::Color(0.45f, 0.45f, 0.48f, 1.0f);
        look.fillBottom = platform::Color(0.28f, 0.28f, 0.3f, 1.0f);
        return platform::makeLabelledPanel("sound_off", 96, 96, look, "\u00D7", gameFont(), 60);
    });
}

} // namespace GameArt
