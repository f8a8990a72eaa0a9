#pragma once
// A layer's quick controls as one component.

#include <array>
#include <cstdint>

#include "sonvar/core/Component.h"
#include "sonvar/voice/QuickControl.h"

namespace Sonvar {

class MIDIMonitor;

/** A layer's eleven quick controls: ten plain ones and the mod wheel's (index 10). */
class QuickControlComponent final : public Component<QuickControlComponent> {
public:
    static constexpr int32_t kCount = 11;
    static constexpr int32_t kModWheel = 10;
    static constexpr int32_t kBypassAllId = 200;
    static constexpr int32_t kFirstBypassId = 300;

    QuickControlComponent();
    ~QuickControlComponent() override;

    /** Ids 1..11 positions, 200 bypass all, 300..310 bypass one; others ignored. */
    void setParameter(int32_t id, double normalized) override;
    QuickControl* quickControl(int32_t index) const {
        return index >= 0 && index < kCount ? controls_[size_t(index)] : nullptr;
    }
    void bindModWheel(const MIDIMonitor* monitor, int32_t channel);
    /** The mod wheel's value when it has assignments and moved since the last poll. */
    bool pollModWheel(double& out);

private:
    std::array<QuickControl*, kCount> controls_{};
    int32_t lastModWheelCount_ = -1;
};

} // namespace Sonvar
