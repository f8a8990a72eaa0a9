#pragma once
// The processor of the channel input ("Input Filter").

#include "brimvale/effects/dsp/SkewMapping.h"
#include "brimvale/sdk/pluginset/PluginKmx.h"

namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE {

/** Runs the channel input algorithm behind its accessor. The bypass parameter bypasses the
    filters inside the algorithm (gain and phase stay), so the framework's cross-fade is never
    armed. While the algorithm reports itself idle and no change arrives, blocks are copied
    without touching it. Every 0.5 s a change of the read-only "active" parameter goes out when
    it differs from the last one reported. */
class ChannelInputKmx final : public Kmx::PluginKmx {
public:
    static constexpr uint32_t kActiveId = 7;
    static constexpr uint32_t kFastParamChangeId = 8;
    static constexpr uint32_t kLowCutFrequencyId = 3;
    static constexpr uint32_t kHighCutFrequencyId = 5;
    static constexpr uint32_t kLowCutSlopeId = 9;
    static constexpr uint32_t kHighCutSlopeId = 10;
    /** The slope a state without slope values reads as (24 dB/oct). */
    static constexpr double kMissingSlope = 2.0;
    static constexpr double kActivityReportSeconds = 0.5;
    /** The app build keeps reporting "active" while it copies idle blocks; the synth build
        reports only from blocks it processes. */
    static constexpr bool kReportsWhileIdle = Kmx::kAppSide;
    /** In the synth build the first block after a state load is processed in full even when
        the algorithm was idle before. */
    static constexpr bool kLoadedStateProcessedInFull = !Kmx::kAppSide;
    /** The synth build reports "active" right after applying a block's changes, so silent and
        empty blocks report as well; the app build after processing a block in full. */
    static constexpr bool kReportsWithTheChanges = !Kmx::kAppSide;

    /** The factory's create function: the processor interface of a new instance. */
    static FUnknown* create(void* context);

    ChannelInputKmx();

    tresult initialize(FUnknown* context) override;
    void createAlgorithm() override;
    tresult setActive(bool state) override;
    tresult setupProcessing(Kmx::ProcessSetup& setup) override;
    /** Audio thread. */
    tresult processMain(Kmx::ProcessData& data) override;
    /** Audio thread. The frequencies through their mappings; bypass goes to the algorithm. */
    void applyInputParameterChanges(Kmx::ProcessData& data) override;
    /** Slopes missing from the state read as 24 dB/oct; a preset keeps FastParamChange. */
    tresult setState(IBStream* stream) override;

    /** The plain value of a normalized one, the frequencies through their mappings. */
    double plainValue(uint32_t id, double normalized);
    bool isIdle() const { return idle; }

private:
    /** Audio thread. The "active" change when the report is due and the value changed. */
    void reportActivity(Kmx::ProcessData& data);
    void updateIdle();

    Kmx::SkewMapping lowCutMapping;
    Kmx::SkewMapping highCutMapping;
    Kmx::MeterUpdateTimer activityTimer;
    uint8_t reportedActive = 0;
    uint8_t idle = 0;
    uint8_t stateLoaded = 0;
};

} // namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE
