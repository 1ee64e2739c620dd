/*
 * Rates a won level's time and keeps the fastest one in the preference store. RecordLevelTime
 * cleans the time, has StarsFor rate it, reads the old best through BestLevelTime and writes only
 * when the new time wins. LapTimeText builds its text from the whole tenths of LapTimeTenths
 * alone, so two times with equal tenths read the same.
 */
#include "state/LevelResults.h"

#include "platform/Math.h"

#include <algorithm>
#include <cmath>

std::string BestTimeKey(const std::string& levelName) {
    return "best." + levelName;
}

int StarsFor(float seconds, float limitSeconds) {
    if (!(seconds > 0.0f) || !(limitSeconds > 0.0f) || !std::isfinite(seconds) ||
        !std::isfinite(limitSeconds))
        return 0;
    // With a limit of 100 s, 55 s earns three stars, 75 s two, 95 s one and 101 s none.
    if (seconds <= limitSeconds * 0.6f) return 3;
    if (seconds <= limitSeconds * 0.8f) return 2;
    return seconds <= limitSeconds ? 1 : 0;
}

std::string StarsText(int stars) {
    std::string text;
    for (int i = 0; i < 3; ++i)
        text += i < stars ? "\u2605" : "\u2606";
    return text;
}

long long LapTimeTenths(float seconds) {
    // Tenths first, so 59.96 s reads 1:00.0 and never 0:60.0.
    // Rounded halves away from zero; nothing below a half tenth (nor what is not a number), and at most
    // 99999 minutes.
    constexpr double kLongest = 99999.0 * 600.0;
    const double tenths = static_cast<double>(seconds) * 10.0;
    // Written as a negation so that a NaN, which fails every comparison, ends here too.
    if (!(tenths >= 0.5)) return 0;
    if (tenths >= kLongest) return static_cast<long long>(kLongest);
    return platform::roundHalfAway(tenths);
}

std::string LapTimeText(float seconds) {
    const long long total = LapTimeTenths(seconds);
    // 652 tenths give 652 / 600 = 1 minute, 65 % 60 = 5 seconds, padded to 05, and 2 tenths.
    const long long secs = total / 10 % 60;
    return std::to_string(total / 600) + (secs < 10 ? ":0" : ":") + std::to_string(secs) + "." +
           std::to_string(total % 10);
}

float BestLevelTime(const platform::PreferenceStore& prefs, const std::string& levelName) {
    const float best = prefs.getFloat(BestTimeKey(levelName));
    return best > 0.0f && std::isfinite(best) ? best : 0.0f;
}

LevelResult RecordLevelTime(platform::PreferenceStore& prefs, const std::string& levelName, float seconds,
                            float limitSeconds) {
    LevelResult result;
    result.seconds = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    result.stars = StarsFor(result.seconds, limitSeconds);
    // Read before the write below, or the win would be compared with itself.
    const float best = BestLevelTime(prefs, levelName);
    result.newBest = best == 0.0f || result.seconds < best;
    result.best = result.newBest ? result.seconds : best;
    if (result.newBest) prefs.setFloat(BestTimeKey(levelName), result.seconds);
    return result;
}
