#pragma once

#include <memory>

#include "View/Mixer/MixerInsertsView.h"

namespace tonaro {

/** The master output's insert panel: four slots, the last fixed to the chain's final effect
    (the brick-wall limiter), which it always shows; the free slots never show it. Threads as
    the inserts section's (InspectorInserts). */
class MixerOutputInsertsView : public MixerInsertsView {
public:
    static constexpr uint8_t kSlots = 4;
    static constexpr uint8_t kFixedSlot = kSlots - 1;

    explicit MixerOutputInsertsView(PWNodeGroup* parent = nullptr, uint16_t z = 1);
    MixerOutputInsertsView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    std::shared_ptr<SNBus> bus() const;
    void setBus(std::shared_ptr<SNBus> bus);

    uint8_t getSlotCount() const override { return kSlots; }
    std::shared_ptr<SNBus> getBusForSlot(uint8_t slot) const override;
    uint8_t getEffectIndexForSlot(uint8_t slot) const override;
    uint8_t getEffectCountToCheckForSlot(uint8_t slot, uint8_t effectCount) const override;
    uint16_t trackNumberForSave() const override { return 0; }

private:
    std::shared_ptr<SNBus> bus_; // guarded by the section's lock
};

} // namespace tonaro
