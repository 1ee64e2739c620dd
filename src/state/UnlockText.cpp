/*
 * Shows the caption that fits a car's stored unlock mark. TextChange picks the case: an unlocked
 * caption goes straight to the screen text through showUnlocked, while a locked one is kept in
 * _levelDescriptionText for After to break into lines.
 */
#include "state/UnlockText.h"

#include "platform/Engine.h"
#include "state/CarUnlocks.h"

void UnlockText::onEnable() {
    // The first enabled instance keeps the shared pointer, and onDisable clears it only for that
    // owner.
    if (!mscript_lockText) mscript_lockText = this;
    TextChange(1);
}

void UnlockText::onDisable() {
    if (mscript_lockText == this) mscript_lockText = nullptr;
}

void UnlockText::TextChange(int carNumber) {
    if (carNumber == 1) {
        showUnlocked("CAR UNLOCKED");
        return;
    }
    const CarUnlock* car = FindCarUnlock(carNumber);
    if (!car) return;
    if (engine().prefs().getInt(*car->unlockKey) == 1) {
        showUnlocked(car->unlockedCaption);
        return;
    }
    if (!wired(_levelDescription, "UnlockText._levelDescription")) return;
    _levelDescription->anchor = platform::TextAnchor::MiddleCenter;
    // Must be set before After, which reads it.
    _levelDescriptionText = car->lockedCaption;
    After();
}

void UnlockText::After() {
    if (!wired(_levelDescription, "UnlockText._levelDescription")) return;
    std::string lines;
    if (_levelDescriptionText.find('-') == std::string::npos) {
        lines = "\n\n\n\n\n";
    } else {
        std::size_t start = 0;
        for (;;) {
            std::size_t dash = _levelDescriptionText.find('-', start);
            // "A-B" adds "A" and then "B", each with a line break; with no dash left, the
            // oversized count makes substr stop at the text's end.
            lines += _levelDescriptionText.substr(start, dash - start) + "\n";
            if (dash == std::string::npos) break;
            start = dash + 1;
        }
    }
    _levelDescription->text = lines;
}

void UnlockText::showUnlocked(const std::string& caption) {
    if (!wired(_levelDescription, "UnlockText._levelDescription")) return;
    _levelDescription->anchor = platform::TextAnchor::LowerCenter;
    _levelDescription->text = caption;
}
