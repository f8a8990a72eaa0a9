#pragma once
// The zone's SNA bypass switch.

#include <cstdint>

#include "sonvar/core/Component.h"

namespace Sonvar {

/** The "Bypass SNA" switch (id 9); the name texts stay with the parameter system. */
class SNAControlComponent final : public Component<SNAControlComponent> {
public:
    static constexpr int32_t kBypassId = 9;
    void setParameter(int32_t id, double normalized) override {
        if (id == kBypassId) bypass = normalized >= 0.5;
    }

    bool bypass = false;
};

} // namespace Sonvar
