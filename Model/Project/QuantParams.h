#pragma once

#include <cstdint>

namespace tonaro {

/** Grid setting of quantising and snapping, passed by value. */
struct QuantParams {
    /** Note division: 0 off, 1 one bar, n a 1/n note. */
    uint8_t grid = 0;
    /** 1 straight, 2 dotted, 3 triplet. */
    uint8_t tuplet = 0;
    /** Also quantise note ends. */
    bool ends = false;
    /** 0..1: at 1 every off-beat step lands on the triplet position. */
    float swing = 0.0f;
    /** Strength 0..1; values outside [0, 1) snap fully. */
    float hardness = 0.0f;
    /** Quantise while recording. */
    bool autoQ = false;
    /** 0 nearest, 1 earlier grid point, 2 later grid point. */
    int32_t snapMode = 0;
    uint16_t ticksPerBar = 0;
    uint16_t ticksPerBeat = 0;
};

} // namespace tonaro
