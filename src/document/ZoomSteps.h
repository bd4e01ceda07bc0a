#pragma once
// The magnifications the editor offers, which are the items of the information panel's zoom box,
// and the choices among them: the next one up or down, and the largest at which a sprite fits a
// pane.

#include "platform/Types.h"

#include <array>

inline constexpr std::array<int, 14> ZOOM_STEPS = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 32};

// The place among the steps of the largest step at or below z (0 for z below the first).
int zoomStepIndex(int z);
// The step `steps` places up (or down, for a negative count) from zoom z's, kept within the steps.
int zoomStepFrom(int z, int steps);
// The largest step at which a sprite of `sprite` pixels, with the line just past its right and
// bottom edges, fits in `pane` pixels; the first step when none does.
int fittingZoom(CSize sprite, CSize pane);
