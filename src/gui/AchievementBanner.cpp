/*
 * Queues titles and shows them one at a time: Show and Announce only add to the queue, while
 * update hides a banner whose time is up and brings on the next.
 */
#include "gui/AchievementBanner.h"

#include "platform/Engine.h"
#include "platform/Object.h"

void AchievementBanner::onEnable() {
    if (!mscript_banner) mscript_banner = this;
}

void AchievementBanner::onDisable() {
    if (mscript_banner == this) mscript_banner = nullptr;
}

void AchievementBanner::onStart() {
    if (mg_banner && !showing_) mg_banner->setActive(false);
}

void AchievementBanner::Show(const std::string& title) {
    waiting_.push_back(title);
}

void AchievementBanner::Announce(const std::string& title) {
    // With no banner in the scene the title is dropped.
    if (mscript_banner) mscript_banner->Show(title);
}

void AchievementBanner::update() {
    // Real seconds: a banner earned just as the game pauses still goes.
    if (showing_) {
        shownFor_ += engine().time().unscaledDeltaTime;
        if (shownFor_ < kShowSeconds) return;
        showing_ = false;
        if (mg_banner) mg_banner->setActive(false);
    }
    // Reached in the same frame that hid the last banner, so queued titles follow without a gap.
    if (waiting_.empty()) return;
    if (mtext_title) mtext_title->text = waiting_.front();
    waiting_.pop_front();
    showing_ = true;
    shownFor_ = 0.0f;
    if (mg_banner) mg_banner->setActive(true);
}
