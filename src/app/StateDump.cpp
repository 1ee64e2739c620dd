/*
 * Builds a JSON snapshot of the game by joining strings. Each value is first turned into JSON
 * text, and JsonObject strings the results together as members. dumpGameJson fills one object from
 * the static game variables and one from the preference store, then nests both in an outer object
 * beside the clock and the scene name. Line breaks inside strings are escaped, which keeps the
 * dump on one line.
 */
#include "app/StateDump.h"

#include "platform/Format.h"
#include "state/StaticVariables.h"

#include <cstdio>
#include <optional>

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    // Unsigned, because a signed char would make bytes from 0x80 up negative, and they would then
    // pass the control character test below.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                // Bytes from 0x80 up are copied as they are, so UTF-8 text keeps its encoding.
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

namespace {

struct JsonObject {
    std::string body;
    // The value must already be valid JSON, since it is neither quoted nor escaped here; the key
    // is escaped. A comma goes in only once the body holds a member, so "a" with 1 and "b" with 2
    // give "a":1,"b":2. Repeated keys are not merged.
    void raw(const std::string& key, const std::string& value) {
        body += (body.empty() ? "" : ",") + jsonString(key) + ":" + value;
    }
    void flag(const std::string& key, bool v) { raw(key, v ? "true" : "false"); }
    void number(const std::string& key, long long v) { raw(key, std::to_string(v)); }
    // An unset value becomes null, which keeps it apart from an empty string, written as "".
    void text(const std::string& key, const std::optional<std::string>& v) {
        raw(key, v ? jsonString(*v) : "null");
    }
    std::string str() const { return "{" + body + "}"; }
};

std::string jsonFloat(float v) {
    // JSON has no NaN or infinity; such a stored value shows as null.
    std::string s = platform::formatDecimal(v);
    return (s == "NaN" || s == "Infinity" || s == "-Infinity") ? "null" : s;
}

} // namespace

std::string dumpGameJson(platform::Engine& engine) {
    using SV = StaticVariables;
    JsonObject state;
    state.flag("forMobile", SV::forMobile);
    state.flag("sv_tiltControl", SV::sv_tiltControl);
    state.flag("sv_steeringControl", SV::sv_steeringControl);
    state.flag("sv_btnController", SV::sv_btnController);
    state.flag("sv_levelComplete", SV::sv_levelComplete);
    state.flag("sv_levelFailed", SV::sv_levelFailed);
    state.text("sv_gameModeSelected", SV::sv_gameModeSelected);
    state.text("sv_selectedGame", SV::sv_selectedGame);
    state.text("sv_carSelected", SV::sv_carSelected);
    state.number("sv_currentLevel", SV::sv_currentLevel);
    state.text("sv_levelName", SV::sv_levelName);
    state.flag("sv_levelTypeStunt", SV::sv_levelTypeStunt);
    state.text("sv_LoadScene", SV::sv_LoadScene);
    state.flag("sv_cameraInPosi", SV::sv_cameraInPosi);
    state.number("sv_carSelectedNumber", SV::sv_carSelectedNumber);
    state.flag("sv_tutorialSeen", SV::sv_tutorialSeen);
    state.flag("sv_aboutPressed", SV::sv_aboutPressed);
    state.flag("sv_rateNow", SV::sv_rateNow);
    state.flag("sv_drivingTestPassed", SV::sv_drivingTestPassed);
    state.flag("sv_noviceDriver", SV::sv_noviceDriver);
    state.flag("sv_mediocreDriver", SV::sv_mediocreDriver);
    state.flag("sv_proDriver", SV::sv_proDriver);
    state.flag("sv_noviceTH", SV::sv_noviceTH);
    state.flag("sv_mediocreTH", SV::sv_mediocreTH);
    state.flag("sv_lengendryTH", SV::sv_lengendryTH);
    state.flag("sv_allCarsUnlocked", SV::sv_allCarsUnlocked);
    state.flag("sv_allLevelsComplete", SV::sv_allLevelsComplete);
    state.flag("sv_checkpointCollector", SV::sv_checkpointCollector);

    JsonObject prefs;
    platform::PreferenceStore& store = engine.prefs();
    // The store tells which type a key holds, and the matching getter is used.
    for (const std::string& key : store.keys())
        prefs.raw(key,
                  store.isFloat(key) ? jsonFloat(store.getFloat(key)) : std::to_string(store.getInt(key)));

    JsonObject all;
    all.raw("time", platform::formatFixed(engine.time().time, 3));
    all.number("frame", engine.time().frameCount);
    all.raw("scene", jsonString(engine.scene().name()));
    all.raw("timeScale", jsonFloat(engine.time().timeScale));
    all.raw("state", state.str());
    all.raw("prefs", prefs.str());
    return all.str();
}
