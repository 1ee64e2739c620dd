#include "state/DrivenDistance.h"

#include "platform/Engine.h"
#include "platform/Format.h"
#include "state/AchievementHandler.h"
#include "state/ObjectNames.h"

#include <cmath>

std::string DrivenKilometresText(float metres) {
    // Appended rather than joined with +, which g++ 12 misreads as an overlapping copy.
    std::string shown = platform::formatFixed(static_cast<double>(metres) / 1000.0, 2);
    shown.append(" Km");
    return shown;
}

void DrivenDistance::onStart() {
    mf_distance = 0.0f;
    if (!mtext_km) mtext_km = object().getComponent<platform::ScreenText>();
    platform::Object* player = scene().findWithTag(Tags::Player);
    mscript_car = player ? player->getComponent<platform::VehicleController>() : nullptr;
    // The number 0 until the car has moved; from then on the kilometres.
    if (mtext_km) mtext_km->text = platform::formatDecimal(mf_distance);
}

void DrivenDistance::fixedUpdate() {
    platform::VehicleController* car = mscript_car.get();
    if (!wired(car, "DrivenDistance.mscript_car, the car tagged Player")) return;
    Drive(car->forwardSpeed(), engine().time().deltaTime);
}

void DrivenDistance::Drive(float forwardSpeed, float stepSeconds) {
    const float metres = std::fabs(forwardSpeed) * stepSeconds;
    if (!std::isfinite(metres) || !(metres > 0.0f)) return;
    mf_distance += metres;
    if (AchievementHandler* achievements = AchievementHandler::mscript_achievements)
        achievements->DistanceDriven(metres);
    ShowDistance();
}

void DrivenDistance::ShowDistance() {
    if (!mtext_km) return;
    // Two decimals of kilometres change only across the middle of each 10 m: a distance well inside the
    // 10 m around a whole ten shows that ten's words, whatever its last digits. Elsewhere (near a middle,
    // at 0 or below, or out of all measure) the words are made afresh each time.
    const double metres = mf_distance;
    const double tens = std::nearbyint(metres / 10.0);
    const bool settled = metres > 0.0 && metres < 1e12 && std::fabs(metres - tens * 10.0) <= 4.99;
    if (!settled) words_.forget();
    words_.show(*mtext_km, settled ? static_cast<long long>(tens) : 0,
                [this] { return DrivenKilometresText(mf_distance); });
}
