#pragma once
// What the processors of the dynamics effects share.

#include "brimvale/effects/pluginset/GainReductionMeter.h"
#include "brimvale/sdk/pluginset/PluginKmxVu.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** A metering processor with the buses of the dynamics effects ("Stereo In", "Stereo Out" and,
    for effects with a side chain, "Aux In") and the "Live" switch: the controller's "changeLatency" message
    stores the value, which reaches the algorithm at the next activation (so the latency changes
    only then). */
class DynamicsKmx : public Kmx::PluginKmxVu {
public:
    static constexpr int32_t kNoLatencyParameter = -1;
    /** The span the gain reduction (40) and its peak hold (45) are normalized over. */
    static constexpr double kReductionRangeDb = 20.0;
    static constexpr const char* kChangeLatencyMessage = "changeLatency";
    static constexpr const char* kResetReductionMessage = "resetGRMeter";

    /** The meter ids of an effect. */
    struct Meters {
        int32_t firstInput;
        int32_t firstOutput;
        int32_t inputMax;
        int32_t outputMax;
        int32_t reduction; // -1: none
        bool levels;       // whether the level meters are on
        int32_t reductionMax = 41;
        bool sideChainBus = true;
    };

    DynamicsKmx(const Descriptor* table, int32_t count, const FUID& controllerId, Meters meters);

    /** Buses, side chain and meters. */
    tresult initialize(FUnknown* context) override;
    /** The accessor's processing state and the stored latency value, then the metering base;
        with a reduction meter, switching off resets the controller's reduction display. */
    tresult setActive(bool state) override;
    /** "changeLatency" (float "latency") stores the value; others as the metering base. */
    tresult notify(Kmx::IMessage* message) override;
    tresult setupProcessing(Kmx::ProcessSetup& setup) override;
    /** Audio thread. The last point of each change as a plain value to the accessor; the bypass
        also arms the fade. With `delaysAlgorithmBypass`, bypass turning on over a sounding input
        reaches the algorithm only when the fade has ended. Then the meters. */
    void applyInputParameterChanges(Kmx::ProcessData& data) override;
    /** Audio thread. Advances the peak hold of the reduction meter, then processes. */
    tresult process(Kmx::ProcessData& data) override;

    double storedLatencyValue() const { return latencyValue; }

protected:
    /** Called by createAlgorithm: the latency parameter and its value from the accessor. */
    void followLatencyParameter(int32_t id);
    /** The stored value from the accessor's latency parameter (1 when on, else 0). */
    void takeLatencyValue();
    /** Whether the host application's name is `name` (false without one). */
    bool isHostNamed(const char* name) const;
    /** Audio thread. The gain reduction (the reduction id) from the accessor's lowest gain `gain`,
        its peak hold (45) on a meter of `reductionRangeDb` and its held maximum (the maximum id, on
        a meter of `maximumRangeDb`). */
    void writeReduction(Kmx::IParameterChanges* changes, double gain, double maximumRangeDb,
                        double reductionRangeDb = kReductionRangeDb);

    /** Audio thread. Arms the fade when the on/off state changes; turning on resets the
        controller's reduction display. Answers whether the state changed. */
    bool changeBypass(double value);
    /** The plain value of a normalized change for the accessor; through the table here. */
    virtual double plainValue(uint32_t id, double normalized);
    /** Audio thread. After a bypassed block: when its fade has just ended, the algorithm takes
        its bypass. */
    void finishBypassFade(bool wasFading);
    /** The current state format, the make-up mode (`modeId`) first set from the host's name:
        1 in a host named `host`, else 0; a stored mode wins. */
    tresult readStateWithHostMakeupMode(IBStream* stream, int32_t modeId, const char* host);

    GainReductionMeter reductionMeter;
    bool delaysAlgorithmBypass = false;
    int32_t latencyParameter = kNoLatencyParameter;
    double latencyValue = 1.0;
    Meters meterIds;
    FUID controllerId;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
