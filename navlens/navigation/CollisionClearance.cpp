/*
 * Scales the clearance with the step, but never below the active model's foot.
 */
#include "navigation/CollisionClearance.h"

#include <algorithm>

#include "velahost/XenModel.h"

double UorsPerFoot() {
    return xenModelRef_getUorPerMeter(xenModelRef_getActive()) * 0.3048;
}

double CollisionClearance(double step) {
    return std::max(1.5 * step, UorsPerFoot());
}
