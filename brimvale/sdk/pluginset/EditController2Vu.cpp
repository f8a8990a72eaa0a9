/*
 * Collects meter levels channel by channel and hands a whole set to the input or output meter data
 * at once. Channel counts arrive through notify and decide in setNormalizedValue which id
 * completes a set; pushLevels then passes it on. In the other direction, a reset request from a
 * meter data object enters through update and leaves as a message. The range setters have to run
 * before initialize, because setupMeters sizes everything from those ranges.
 */
#include "brimvale/sdk/pluginset/EditController2Vu.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/pluginset/VuMeterData.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr const char* kChannelsMessage = "nChannels";
constexpr const char* kChannelsIn = "nChannelsIn";
constexpr const char* kChannelsOut = "nChannelsOut";
// Serves both as the message id and as the name of the integer attribute inside that message.
constexpr const char* kMetersMessage = "vuMetersProcessing";
constexpr const char* kResetInMessage = "resetMaxLevelIn";
constexpr const char* kResetOutMessage = "resetMaxLevelOut";
// Equals 20 x log10(1e-9), so the text shows silence at the same level where pushLevels starts
// sending 0.
constexpr double kSilenceDb = -180.0;
constexpr const char* kDefaultFormat = "%.1f";
constexpr char16_t kInfinitySign = u'\u221E';

std::vector<int32_t> idRange(int32_t first, int32_t count) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < count; ++i)
        ids.push_back(first + i);
    return ids;
}

} // namespace

EditController2Vu::EditController2Vu(const Descriptor* table, int32_t count, const Descriptor* meterTable,
                                     int32_t meterCount, const UnitDescriptor* units, int32_t unitCount)
    : EditController2(table, count + meterCount, units, unitCount, false) {
    // The base constructor received the first table with the count of both, so the accessor needs
    // the joined rows. With 20 effect rows, index 20 is the first meter row.
    combinedTable.assign(table, table + count);
    combinedTable.insert(combinedTable.end(), meterTable, meterTable + meterCount);
    // The vector must not grow after this, since reallocation would move the rows the accessor
    // reads.
    parameterInfo.setTable(combinedTable.data(), int32_t(combinedTable.size()));
}

EditController2Vu::~EditController2Vu() {
    // Covers a controller destroyed without terminate; after terminate the pointers are null and
    // this does nothing.
    releaseMeterData();
}

void EditController2Vu::setInputMeterRange(int32_t first, int32_t count, int32_t maxId) {
    firstInputMeterId = first;
    inputMeterCount = count;
    inputMaxId = maxId;
}

void EditController2Vu::setOutputMeterRange(int32_t first, int32_t count, int32_t maxId) {
    firstOutputMeterId = first;
    outputMeterCount = count;
    outputMaxId = maxId;
}

tresult EditController2Vu::initialize(FUnknown* context) {
    if constexpr (kAppSide) {
        // Every metering controller asks its context and holds one reference of the answer.
        const tresult result = EditController::initialize(context);
        acquireHostClassFactory(context);
        // EditController2::initialize is bypassed on this side, so the values have to be built
        // here.
        buildValues();
        setupMeters();
        return result;
    }
    const tresult result = EditController2::initialize(context);
    setupMeters();
    return result;
}

void EditController2Vu::setupMeters() {
    // A repeated initialize keeps an existing object, so the controller is not added to it as a
    // dependent twice.
    if (inputMeterData == nullptr) {
        inputMeterData = makeMeterData(uint32_t(inputMeterCount), idRange(firstInputMeterId, inputMeterCount));
        inputMeterData->addDependent(this);
    }
    if (outputMeterData == nullptr) {
        outputMeterData = makeMeterData(uint32_t(outputMeterCount), idRange(firstOutputMeterId, outputMeterCount));
        outputMeterData->addDependent(this);
    }
    inputLevels.assign(size_t(inputMeterCount), 0.0f);
    outputLevels.assign(size_t(outputMeterCount), 0.0f);
}

VuMeterData* EditController2Vu::makeMeterData(uint32_t capacity, std::vector<int32_t> ids) {
    return new VuMeterData(capacity, std::move(ids), this);
}

void EditController2Vu::releaseMeterData() {
    for (VuMeterData** data : {&inputMeterData, &outputMeterData}) {
        // The dependent is removed before the release, because another holder may keep the object
        // alive and it would go on notifying this controller.
        if (*data == nullptr) continue;
        (*data)->removeDependent(this);
        (*data)->release();
        *data = nullptr;
    }
}

tresult EditController2Vu::terminate() {
    releaseMeterData();
    return EditController2::terminate();
}

tresult EditController2Vu::notify(IMessage* message) {
    if (message == nullptr || message->messageId() == nullptr) return kResultFalse;
    IAttributeList* attributes = message->attributes();
    const char* id = message->messageId();
    if (std::strcmp(id, kChannelsMessage) == 0) {
        int64_t count = 0;
        // Each count is optional: a missing one leaves the former count in place.
        if (attributes != nullptr && attributes->getInt(kChannelsIn, count) == kResultOk) {
            inputChannels = int32_t(count);
            if (inputMeterData != nullptr) inputMeterData->setValueForId(VuMeterData::kChannelCountId, float(count));
        }
        if (attributes != nullptr && attributes->getInt(kChannelsOut, count) == kResultOk) {
            outputChannels = int32_t(count);
            if (outputMeterData != nullptr)
                outputMeterData->setValueForId(VuMeterData::kChannelCountId, float(count));
        }
        return kResultOk;
    }
    if (std::strcmp(id, kMetersMessage) == 0) {
        int64_t state = 0;
        // Only an attribute equal to 1 turns the meters on; a missing list or attribute turns them
        // off.
        metersActive = attributes != nullptr && attributes->getInt(kMetersMessage, state) == kResultOk && state == 1;
        if (!metersActive) {
            // The zeros are pushed at once, without waiting for a last channel's value, so the
            // active channels do not stay at their last level.
            std::fill(inputLevels.begin(), inputLevels.end(), 0.0f);
            std::fill(outputLevels.begin(), outputLevels.end(), 0.0f);
            pushLevels(inputChannels, inputLevels, firstInputMeterId, inputMeterCount, inputMeterData);
            pushLevels(outputChannels, outputLevels, firstOutputMeterId, outputMeterCount, outputMeterData);
        }
        return kResultOk;
    }
    return kResultFalse;
}

bool EditController2Vu::isInputMeter(int32_t id) const {
    // Subtracting, rather than adding first and count, avoids overflow when the first id is near
    // the int32_t maximum, as kNoId is.
    return (id >= firstInputMeterId && id - firstInputMeterId < inputMeterCount) || id == inputMaxId;
}

bool EditController2Vu::isOutputMeter(int32_t id) const {
    return (id >= firstOutputMeterId && id - firstOutputMeterId < outputMeterCount) || id == outputMaxId;
}

tresult EditController2Vu::valueToText(ParamId id, ParamValue normalized, char16_t text[128]) {
    if (!isInputMeter(int32_t(id)) && !isOutputMeter(int32_t(id)))
        return EditController2::valueToText(id, normalized, text);
    // A level of 0.5 gives about -6.02 and prints as "-6.0" in the default format; zero and
    // negative levels skip the logarithm.
    const double dB = normalized > 0.0 ? 20.0 * std::log10(normalized) : kSilenceDb;
    if (dB <= kSilenceDb) {
        text[0] = u'-';
        text[1] = kInfinitySign;
        text[2] = 0;
        return kResultOk;
    }
    const Descriptor* d = parameterInfo.descriptorOf(id);
    // The extra byte ends the format even when the row fills all 12 bytes.
    char format[Descriptor::kFormatBytes + 1] = {};
    if (d != nullptr) std::memcpy(format, d->format, Descriptor::kFormatBytes);
    char buffer[128] = {};
    std::snprintf(buffer, sizeof(buffer), format[0] != 0 ? format : kDefaultFormat, dB);
    int32_t n = 0;
    for (; buffer[n] != 0 && n < 127; ++n)
        text[n] = char16_t(uint8_t(buffer[n]));
    text[n] = 0;
    return kResultOk;
}

tresult EditController2Vu::setNormalizedValue(ParamId paramId, ParamValue normalized) {
    const int32_t id = int32_t(paramId);
    if (id >= firstInputMeterId && id - firstInputMeterId < inputMeterCount) {
        inputLevels[size_t(id - firstInputMeterId)] = float(normalized);
        // The highest active channel completes the set, so the processor has to send channels in
        // ascending order. With first id 100 and 2 channels, 100 is only stored and 101 pushes
        // both. While the channel count is 0 no id matches, and levels are stored without being
        // pushed.
        if (id == firstInputMeterId + inputChannels - 1)
            pushLevels(inputChannels, inputLevels, firstInputMeterId, inputMeterCount, inputMeterData);
        return kResultOk;
    }
    // The held maximum is passed on directly. Input ids are tested first, so a maximum id shared
    // by both sides reaches the input data only.
    if (id == inputMaxId) {
        if (inputMeterData != nullptr) inputMeterData->setValueForId(VuMeterData::kMaxValueId, float(normalized));
        return kResultOk;
    }
    if (id >= firstOutputMeterId && id - firstOutputMeterId < outputMeterCount) {
        outputLevels[size_t(id - firstOutputMeterId)] = float(normalized);
        if (id == firstOutputMeterId + outputChannels - 1)
            pushLevels(outputChannels, outputLevels, firstOutputMeterId, outputMeterCount, outputMeterData);
        return kResultOk;
    }
    if (id == outputMaxId) {
        if (outputMeterData != nullptr) outputMeterData->setValueForId(VuMeterData::kMaxValueId, float(normalized));
        return kResultOk;
    }
    return EditController2::setNormalizedValue(paramId, normalized);
}

void EditController2Vu::pushLevels(int32_t channels, const std::vector<float>& levels, int32_t firstId,
                                   int32_t count, VuMeterData* data) {
    if (data == nullptr) return;
    // The channel count comes from a message and may exceed the meters: 6 channels on 2 meters
    // push 2 levels. A NaN level fails the comparison and is sent as 0.
    for (int32_t i = 0; i < channels && i < count && size_t(i) < levels.size(); ++i)
        data->setValueForId(firstId + i, levels[size_t(i)] > kSilentLevel ? levels[size_t(i)] : 0.0f);
}

void EditController2Vu::update(FUnknown* changed, int32_t message) {
    if (message != VuMeterData::kResetMaxMessage || changed == nullptr) return;
    // The sender is recognized by pointer identity. When both sides share one maximum id, a reset
    // from the output meters goes out as the input reset.
    if (changed == static_cast<IDependent*>(inputMeterData))
        sendIntMessage(kResetInMessage, 0);
    else if (changed == static_cast<IDependent*>(outputMeterData))
        sendIntMessage(outputMaxId == inputMaxId ? kResetInMessage : kResetOutMessage, 0);
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
