#include "state/DrivenDistance.h"

#include "platform/Format.h"

void DrivenDistance::onStart() {
    mf_distance = 0.0f;
    if (!mtext_km) return;
    mtext_km->text = platform::formatDecimal(mf_distance);
}
