#pragma once
// The processor base of effects with level meters.

#include <vector>

#include "brimvale/sdk/host/IIdleHandler.h"
#include "brimvale/sdk/pluginset/PluginKmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** A PluginKmx whose accessor measures levels: every 16 ms of audio the input and output levels,
    their held maxima and the gain reduction go out as output changes of read-only meter
    parameters. Tells the controller of channel counts, the metering switch and the sample rate. */
class PluginKmxVu : public PluginKmx, public IIdleHandler {
public:
    static constexpr double kMeterIntervalSeconds = 0.016;
    static constexpr float kFullReduction = 0.99f;

    PluginKmxVu(const Descriptor* table, int32_t count);

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(PluginKmx)

    void setInputMeterParameters(const int32_t* ids, int32_t n) { inputMeterIds.assign(ids, ids + n); }
    void setOutputMeterParameters(const int32_t* ids, int32_t n) { outputMeterIds.assign(ids, ids + n); }
    void setReductionMeterParameter(int32_t id) { reductionMeterId = id; }
    /** Computes and sends no meters from now on (input, output and reduction). */
    void switchMetersOff() { inputMetersOn = outputMetersOn = reductionMeterOn = false; }
    bool metersOn() const { return inputMetersOn || outputMetersOn || reductionMeterOn; }

    /** Sends "nChannels" and "vuMetersProcessing"; retries the idle registration. */
    tresult setActive(bool state) override;
    tresult setProcessing(bool state) override;
    /** Tells the controller of a new sample rate. */
    tresult setupProcessing(ProcessSetup& setup) override;
    /** Audio thread. Advances the meter clock, then processes. */
    tresult process(ProcessData& data) override;
    /** Audio thread. Writes the meters when an interval has passed and the effect is not bypassed. */
    void writeOutputParameterChanges(IParameterChanges* changes) override;
    /** "resetMaxLevelIn" and "resetMaxLevelOut" reset the accessor's peaks; answers 0. */
    tresult notify(IMessage* message) override;
    /** The presentation latency of output bus 0 to the accessor. */
    virtual tresult setPresentationLatency(int32_t direction, int32_t busIndex, uint32_t samples);
    void onIdle() override {}
    /** Audio thread. One point per meter at offset 0, the accessor's linear levels. */
    virtual void writeMeterValues(IParameterChanges* changes);

    /** Adds the processor to the host platform's idle handlers; retried at setActive when the
        platform is missing. Answers whether it is registered. */
    bool registerIdleHandler();
    bool unregisterIdleHandler();

protected:
    /** Audio thread. */
    void writeLevels(IParameterChanges* changes, int32_t direction, const std::vector<int32_t>& ids, int32_t maxId);
    int32_t busChannels(int32_t direction);
    static void addPoint(IParameterChanges* changes, int32_t id, double value);

    std::vector<int32_t> inputMeterIds;
    std::vector<int32_t> outputMeterIds;
    int32_t reductionMeterId = -1;
    int32_t inputMaxId = -1;
    int32_t outputMaxId = -1;
    bool inputMetersOn = false;
    bool outputMetersOn = false;
    bool reductionMeterOn = false;
    bool idleRegistered = false;
    bool idleRegistrationPending = false;
    bool metersMessageAccepted = false;
    MeterUpdateTimer meterTimer;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
