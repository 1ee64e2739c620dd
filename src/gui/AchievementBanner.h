#pragma once

#include "platform/Component.h"
#include "platform/ScreenText.h"

#include <deque>
#include <string>

// The banner that shows each achievement as it is earned, for a few seconds, one after another. It sits on
// its own object (hidden while nothing shows) with the banner's picture and its text.
class AchievementBanner : public platform::Component {
public:
    static inline AchievementBanner* mscript_banner = nullptr;
    static constexpr float kShowSeconds = 3.0f;

    platform::ScreenText* mtext_title = nullptr; // set by the scene
    platform::Object* mg_banner = nullptr;       // set by the scene; shown while a title shows

    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void update() override;

    // Queues a banner for the achievement `title`.
    void Show(const std::string& title);
    // The banner of the scene's drive, if it has one, shows `title`.
    static void Announce(const std::string& title);

private:
    std::deque<std::string> waiting_;
    float shownFor_ = 0.0f;
    bool showing_ = false;
};
