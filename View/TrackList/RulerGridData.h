#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Texturing/PWVBO.h"

namespace tonaro {

/** Where the lines of one ruler division fall in the ruler's current range. */
struct RulerGridData {
    /** Whole-pixel x of every line, relative to the ruler's left edge; guarded by xCoordsLock. */
    std::vector<float> xCoords;
    mutable std::mutex xCoordsLock;
    /** Ceiling of the range start over the division's tick length. */
    uint32_t firstVisibleLineIndex = 0;
    PWColor color;
    /** Lower and upper line ends as fractions of the node height. */
    float y1 = 0.0f;
    float y2 = 1.0f;
    /** Pixels between two adjacent lines. */
    float lineDistance = 0.0f;
    PWVBO vbo;
};

} // namespace tonaro
