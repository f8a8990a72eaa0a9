#pragma once

#include <cstdint>

#include "Model/Project/QuantParams.h"

namespace tonaro {

/** The project's editing settings that the project file carries in its "HEAD" chunk: the
    snap grid and the quantize record. The project implements it. */
class ProjectSettings {
public:
    virtual ~ProjectSettings() = default;

    /** Snap grid in ticks. */
    virtual uint16_t snapTicks() const = 0;
    virtual void setSnapTicks(uint16_t ticks) = 0;
    /** 1 straight, 2 dotted, 3 triplet. */
    virtual uint8_t snapTuplet() const = 0;
    virtual void setSnapTuplet(uint8_t tuplet) = 0;
    virtual QuantParams quantization() const = 0;
    virtual void setQuantization(QuantParams quantization) = 0;
};

} // namespace tonaro
