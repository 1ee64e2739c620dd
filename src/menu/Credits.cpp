#include "menu/Credits.h"

#include "platform/Engine.h"
#include "platform/Ref.h"
#include "state/StaticVariables.h"

namespace {

// The alpha at which both the credits and the settings content are shown.
constexpr float kShownAlpha = 0.5f;
const char* const kHideRoutine = "HideCredits";
// The two fades that come back after a while; named so that a newer showing can call them off.
const char* const kCreditsIn = "CreditsIn";
const char* const kSettingsBack = "SettingsBack";
const char* const kSettingsOut = "SettingsOut";

} // namespace

void Credits::onEnable() {
    if (!mscript_abt) mscript_abt = this;
}

void Credits::onDisable() {
    if (mscript_abt == this) mscript_abt = nullptr;
}

void Credits::ShowCredits() {
    StaticVariables::sv_aboutPressed = true;
    platform::Tweens& tweens = engine().tweens();
    if (!wired(mg_settings, "Credits.mg_settings")) return;
    // The settings content may still be waiting to come back from the last showing; it stays away now.
    tweens.stopByName(kSettingsBack);
    tweens.start(platform::fadeTo(*mg_settings, 0.0f).time(0.5f).named(kSettingsOut));
    if (!wired(mg_about, "Credits.mg_about")) return;
    // The completion runs on the credits' object, which might go before this component.
    platform::Ref<Credits> self(this);
    tweens.start(
        platform::fadeTo(*mg_about, kShownAlpha).time(1.0f).after(0.25f).named(kCreditsIn).then([self] {
            if (self) self->Delay();
        }));
}

void Credits::Delay() {
    startRoutine(HideCredits(5.0f), kHideRoutine);
}

platform::Routine Credits::HideCredits(float delay) {
    co_await platform::WaitForSeconds{delay};
    if (StaticVariables::sv_aboutPressed) {
        platform::Tweens& tweens = engine().tweens();
        if (!wired(mg_settings, "Credits.mg_settings")) co_return;
        tweens.start(platform::fadeTo(*mg_settings, kShownAlpha).time(1.0f).after(0.5f).named(kSettingsBack));
        if (!wired(mg_about, "Credits.mg_about")) co_return;
        tweens.start(platform::fadeTo(*mg_about, 0.0f).time(0.5f));
    }
    StaticVariables::sv_aboutPressed = false;
}

void Credits::RemoveCredits() {
    stopRoutine(kHideRoutine);
    // The content is back for the page's next visit, however far the credits had got.
    platform::Tweens& tweens = engine().tweens();
    if (mg_settings) {
        tweens.stopByName(kSettingsOut);
        tweens.stopByName(kSettingsBack);
        tweens.start(platform::fadeTo(*mg_settings, kShownAlpha).time(0.5f).named(kSettingsBack));
    }
    if (!wired(mg_about, "Credits.mg_about")) return;
    // A fade-in still waiting out its delay would otherwise bring the credits back over the next page.
    engine().tweens().stopByName(kCreditsIn);
    engine().tweens().start(platform::fadeTo(*mg_about, 0.0f).time(0.5f));
    StaticVariables::sv_aboutPressed = false;
}
