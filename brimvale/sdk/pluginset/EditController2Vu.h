#pragma once
// The controller base of effects with level meters.

#include <limits>
#include <vector>

#include "brimvale/sdk/pluginset/EditController2.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

class VuMeterData;

/** An EditController2 over the effect's rows followed by its meter rows. Meter values from the
    processor (linear levels as normalized values) are collected per channel and handed to the
    input and output meter data once the last channel's value has arrived. */
class EditController2Vu : public EditController2 {
    BRIMVALE_NAMED_CLASS("EditController2Vu", EditController2)
public:
    static constexpr int32_t kNoId = std::numeric_limits<int32_t>::max();
    static constexpr float kSilentLevel = 1e-9f;

    EditController2Vu(const Descriptor* table, int32_t count, const Descriptor* meterTable, int32_t meterCount,
                      const UnitDescriptor* units, int32_t unitCount);
    ~EditController2Vu() override;

    /** The effect's meter ids: `count` ids from `first`, and the held-maximum id. */
    void setInputMeterRange(int32_t first, int32_t count, int32_t maxId);
    void setOutputMeterRange(int32_t first, int32_t count, int32_t maxId);

    /** EditController2's, then the meter data and level arrays. */
    tresult initialize(FUnknown* context) override;
    tresult terminate() override;
    /** "nChannels" and "vuMetersProcessing"; 1 for others. */
    tresult notify(IMessage* message) override;
    /** Meter ids in dB, with "-" and the infinity sign for silence. */
    tresult valueToText(ParamId id, ParamValue normalized, char16_t text[128]) override;
    /** Meter ids collect levels; other ids as EditController2. */
    tresult setNormalizedValue(ParamId id, ParamValue normalized) override;
    /** A reset request (5005) from a meter data object goes to the processor. */
    void update(FUnknown* changed, int32_t message) override;

    virtual void setupMeters();
    /** A meter data object for `capacity` meters (ids in order); plain level meters here. */
    virtual VuMeterData* makeMeterData(uint32_t capacity, std::vector<int32_t> ids);
    /** Levels of up to `channels` meters to the data (silence below 1e-9). */
    virtual void pushLevels(int32_t channels, const std::vector<float>& levels, int32_t firstId, int32_t count,
                            VuMeterData* data);

    VuMeterData* inputMeters() const { return inputMeterData; }
    VuMeterData* outputMeters() const { return outputMeterData; }
    bool metersProcessing() const { return metersActive; }

protected:
    bool isInputMeter(int32_t id) const;
    bool isOutputMeter(int32_t id) const;
    void releaseMeterData();

    int32_t firstInputMeterId = kNoId;
    int32_t firstOutputMeterId = kNoId;
    int32_t inputMeterCount = 0;
    int32_t outputMeterCount = 0;
    int32_t inputMaxId = kNoId;
    int32_t outputMaxId = kNoId;
    int32_t inputChannels = 0;
    int32_t outputChannels = 0;
    std::vector<float> inputLevels;
    std::vector<float> outputLevels;
    VuMeterData* inputMeterData = nullptr;  // one reference
    VuMeterData* outputMeterData = nullptr; // one reference
    std::vector<Descriptor> combinedTable;
    bool metersActive = false;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
