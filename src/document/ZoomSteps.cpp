/*
 * Looks up magnifications in the ascending ZOOM_STEPS table, by binary search for a place or from
 * the largest step down for a fit.
 */
#include "document/ZoomSteps.h"

#include <algorithm>
#include <cstdint>

int zoomStepIndex(int z) {
    // For z = 11 the first step above is 12 at index 10, so the result is 9.
    const auto above = std::ranges::upper_bound(ZOOM_STEPS, z);
    return above == ZOOM_STEPS.begin() ? 0 : int(above - ZOOM_STEPS.begin()) - 1;
}

int zoomStepFrom(int z, int steps) {
    const int last = int(ZOOM_STEPS.size()) - 1;
    return ZOOM_STEPS[std::size_t(std::clamp(zoomStepIndex(z) + steps, 0, last))];
}

int fittingZoom(CSize sprite, CSize pane) {
    const auto fits = [&](int z) {
        return std::int64_t(sprite.cx) * z + 1 <= pane.cx &&
               std::int64_t(sprite.cy) * z + 1 <= pane.cy;
    };
    for (auto step = ZOOM_STEPS.rbegin(); step != ZOOM_STEPS.rend(); ++step)
        if (fits(*step))
            return *step;
    return ZOOM_STEPS.front();
}
