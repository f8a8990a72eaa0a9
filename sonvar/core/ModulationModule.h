#pragma once
// A MIDI module that offers modulation outputs to the matrix sources of the voices.

#include <atomic>
#include <cstdint>
#include <vector>

namespace Sonvar {

/** Keeps, per output, a value per voice slot. Reference counted; counts the matrix sources that
    read it. Values are written and read on the audio thread. */
class ModulationModule {
public:
    ModulationModule(int32_t outputCount, int32_t voiceSlots)
        : outputs_(outputCount), voiceSlots_(voiceSlots), values_(size_t(outputCount) * size_t(voiceSlots), 0.0f) {}
    virtual ~ModulationModule() = default;
    ModulationModule(const ModulationModule&) = delete;
    ModulationModule& operator=(const ModulationModule&) = delete;

    void retain() { references_.fetch_add(1, std::memory_order_relaxed); }
    void release() {
        if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    /** +1 when a matrix source connects, -1 when it lets go. */
    void addConsumers(int32_t delta) { consumers_.fetch_add(delta, std::memory_order_relaxed); }
    int32_t consumerCount() const { return consumers_.load(std::memory_order_relaxed); }

    int32_t outputCount() const { return outputs_; }
    int32_t voiceSlots() const { return voiceSlots_; }
    /** 0 outside the table. */
    float value(int32_t output, int32_t voiceSlot) const {
        if (uint32_t(output) >= uint32_t(outputs_) || uint32_t(voiceSlot) >= uint32_t(voiceSlots_)) return 0.0f;
        return values_[size_t(output) * size_t(voiceSlots_) + size_t(voiceSlot)];
    }
    void setValue(int32_t output, int32_t voiceSlot, float value) {
        if (uint32_t(output) >= uint32_t(outputs_) || uint32_t(voiceSlot) >= uint32_t(voiceSlots_)) return;
        values_[size_t(output) * size_t(voiceSlots_) + size_t(voiceSlot)] = value;
    }

private:
    std::atomic<int32_t> references_{1};
    std::atomic<int32_t> consumers_{0};
    int32_t outputs_;
    int32_t voiceSlots_;
    std::vector<float> values_;
};

} // namespace Sonvar
