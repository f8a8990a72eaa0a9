#pragma once
// The meters of an algorithm, in the smallest form the algorithm's creation and set-up need.
#include <vector>

#include "quarvilib/params/ZCParamExtensionMeter.h"

namespace qrQuarviV12_6_0_140 {

class ZCMeterManager {
public:
    /** Reads and shows the meters on the manager's request. */
    class Listener {
    public:
        virtual ~Listener() = default;
    };

    /** One registered meter: its extension (not owned) and its parameter. */
    struct sMeter {
        ZCParamExtensionMeter* meter;
        unsigned long paramIndex;
    };

    void FinishCreate(Listener* listener) { fListener = listener; }
    void AddMeter(ZCParamExtensionMeter* meter, unsigned long paramIndex) { fMeters.push_back({meter, paramIndex}); }
    void OptimizeMeterOrder() { ++fOrderings; }
    void ResetAllValues() { ++fResets; }

    const std::vector<sMeter>& GetMeters() const { return fMeters; }
    Listener* GetListener() const { return fListener; }
    int Orderings() const { return fOrderings; }
    int Resets() const { return fResets; }

private:
    Listener* fListener = nullptr;
    std::vector<sMeter> fMeters;
    int fOrderings = 0;
    int fResets = 0;
};

} // namespace qrQuarviV12_6_0_140
