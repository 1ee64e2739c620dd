/*
 * Shows the saved distance once: onEnable finds the text on the same object, then onStart fills it
 * from the preferences and logs the number.
 */
#include "state/DisplayDrivenDistance.h"

#include "platform/Engine.h"
#include "platform/Format.h"
#include "state/GameSaveData.h"

#include <string>

void DisplayDrivenDistance::onEnable() {
    mtext_dist = object().getComponent<platform::ScreenText>();
}

void DisplayDrivenDistance::onStart() {
    if (!wired(mtext_dist, "DisplayDrivenDistance.mtext_dist")) return;
    // Read only at the start, so kilometres saved later do not change the caption.
    const float km = engine().prefs().getFloat(GameSaveData::prefs_driven);
    // Appended rather than joined with +, which g++ 12 misreads as an overlapping copy.
    std::string shown = platform::formatFixed(km, 2);
    shown.append(" Km");
    mtext_dist->text = shown;
    std::string line = "Distance Travelled: ";
    line.append(platform::formatDecimal(km));
    engine().log().info(line);
}
