#pragma once
// The reverb's processor.

#include "brimvale/sdk/pluginset/PluginKmxVu.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

class ChambraAcc;
class ChambraUnitData;

/** The reverb on the metering processor: stereo or quad buses, normalized parameter values to
    its accessor, the record state and the older program and bank chunks and texts. */
class ChambraKmx : public Kmx::PluginKmxVu {
public:
    static constexpr Kmx::SpeakerArrangement kStereo = 3;
    static constexpr Kmx::SpeakerArrangement kQuad = 51;
    static constexpr FUID kControllerId{0xDE848C40, 0x699B4AC9, 0x95CA373B, 0x31051C30};
    static constexpr const char* kPresetMessage = "kmx2Preset";
    static constexpr const char* kBankMessage = "kmx2PresetBank";
    static constexpr const char* kChannelSetupMessage = "channelSetup";
    static constexpr const char* kValuesAttribute = "values";
    static constexpr const char* kSurroundAttribute = "hasSurround";
    static constexpr const char* kSampleRateMessage = "sampleRate";
    /** The app build reads the older program and bank chunks and texts (its unit-data
        interface); the synth build reads record and text states only. */
    static constexpr bool kReadsOlderPresets = Kmx::kAppSide;
    /** The app build offers the base's suspendable and idle-handler interfaces; the synth build
        offers neither. */
    static constexpr bool kOffersIdleAndSuspend = Kmx::kAppSide;
    /** The synth build adds no buses when the base's initialize fails and leaves the
        controller's class id to the edition. */
    static constexpr bool kBusesOnlyAfterBaseInitialize = !Kmx::kAppSide;
    /** The synth build tells the controller the rate with every new accessor, also when only the
        block size changed (the app build's base already does). */
    static constexpr bool kAddsRateMessageOnRebuild = !Kmx::kAppSide;

    ChambraKmx();
    ~ChambraKmx() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(PluginKmxVu)

    /** Buses "Stereo In" and "Stereo Out", the output meters and the controller's class id. */
    tresult initialize(FUnknown* context) override;
    /** Tells the controller whether the buses are surround ("channelSetup"). */
    tresult setActive(bool state) override;
    /** Records, or an older program or bank chunk. */
    tresult setState(IBStream* stream) override;
    /** Equal stereo or quad buses are kept (0); anything else becomes stereo or quad (1). */
    tresult setBusArrangements(Kmx::SpeakerArrangement* inputs, int32_t numIns, Kmx::SpeakerArrangement* outputs,
                               int32_t numOuts) override;
    /** As the base, then the set-up's process mode to the algorithm; 1 when the reverb's buffers
        could not be allocated. */
    tresult setupProcessing(Kmx::ProcessSetup& setup) override;
    /** Leaves no accessor when the reverb's buffers cannot be allocated. */
    void createAlgorithm() override;
    /** Normalized defaults (through the mappings where the reverb has them). */
    void applyDefaultValues() override;
    /** Audio thread. Normalized values to the accessor; meters also while bypassed. */
    void applyInputParameterChanges(Kmx::ProcessData& data) override;

    /** An older program text: to the accessor, then to the controller as "kmx2Preset". */
    virtual void importProgramText(const char* data, int32_t size);
    /** An older bank text: to the accessor, then to the controller as "kmx2PresetBank". */
    virtual void importBankText(const char* data, int32_t size);

    ChambraAcc* chambraAccessor() const;
    /** Whether either bus arrangement is not one of the stereo-like masks. */
    bool hasSurroundBuses();
    /** The masks that count as stereo. */
    static bool isStereoLike(Kmx::SpeakerArrangement arrangement);

protected:
    /** The record state: a native length, then the records. */
    tresult readRecordState(IBStream* stream, bool textOtherwise);
    void takeBypassFromAccessor();

    ChambraUnitData* unitData; // one reference
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
