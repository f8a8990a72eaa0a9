/*
 * Keeps the reverb's parameters as normalized numbers in the accessor's entries and passes them to
 * the algorithm it owns. Record states, program texts and bank texts share one path: checked
 * values go into the entries, then sendAllParameters hands them on. Audio runs through
 * processAlgo, which measures the output into the level fields that getParameter later gives out.
 */
#include "brimvale/effects/pluginset/ChambraAcc.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "brimvale/base/IBStreamer.h"
#include "brimvale/effects/pluginset/Chambra.h"
#include "brimvale/effects/pluginset/ChambraPresetText.h"
#include "brimvale/effects/pluginset/ChambraTables.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

ChambraAcc::ChambraAcc(int32_t blockSize, float sampleRate)
    : AlgoAccessorVu(ChambraTables::kParameterCount, ChambraTables::parameters()) {
    auto made = Chambra::create(double(sampleRate), blockSize);
    // Taken before the move empties made. When create fails, reverb and algo are both null, which
    // the checks on algo below allow for.
    reverb = made.get();
    algo = std::move(made);
    setupParameters(ChambraTables::parameters());
}

void ChambraAcc::setupParameters(const Descriptor* table) {
    AlgoAccessorVu::setupParameters(table);
    for (int32_t i = 0; table != nullptr && entries && i < parameterCount; ++i) {
        const Descriptor& row = table[i];
        // Replaces what the base call stored, so the base must run first. A row from 20 to 120
        // with default 45 gives 25 / 100 = 0.25.
        entries[i].value = (row.defaultValue - row.minimum) / (row.maximum - row.minimum);
    }
}

double ChambraAcc::getParameter(int32_t id) {
    if (id == ChambraTables::kBypassId) return AlgoAccessorVu::getParameter(id);
    if (id >= ChambraTables::kFirstMeterId && id < ChambraTables::kMaxMeterId) {
        float& level = outputLevels[size_t(id - ChambraTables::kFirstMeterId)];
        const float answer = level;
        // Reading clears the level, so a second read before the next block gives 0. The overall
        // peak below is returned without a reset.
        level = 0.0f;
        return answer;
    }
    if (id == ChambraTables::kMaxMeterId) return outputPeak;
    return algo ? algo->getParameter(id) : 0.0;
}

void ChambraAcc::processAlgo(float** inputs, float** outputs, int32_t frames) {
    if (algo) algo->process(inputs, outputs, frames);
    // Runs after the algorithm because it reads the finished outputs; without an algorithm it
    // measures the buffers as they came in.
    measureLevels(outputs, outputLevels.data(), outputPeak, outputChannels, frames);
}

void ChambraAcc::readState(Brimvale::IBStream* stream, int32_t byteLength) {
    if (stream == nullptr || !entries) return;
    if (byteLength == kTextState) {
        storeTextValues(ChambraPresetText::stateValues(stream));
        return;
    }
    if (kTakesShortLengthAsFull && byteLength == kShortStateLength) byteLength = kFullStateLength;
    const int32_t records = byteLength / kStateLengthUnit;
    if (records < 0 || records > parameterCount) return; // a longer state is not this effect's
    readRecords(stream, records);
}

void ChambraAcc::readRecords(Brimvale::IBStream* stream, int32_t records) {
    Brimvale::IBStreamer streamer(stream);
    std::array<bool, ChambraTables::kParameterCount> matched{};
    for (int32_t r = 0; r < records; ++r) {
        char name[BRIMVALE_DSP_NAMESPACE::ParameterEntry::kNameBytes];
        int32_t id = 0;
        double value = 0.0;
        if (streamer.readRaw(name, int32_t(sizeof(name))) != int32_t(sizeof(name)) || !streamer.readInt32(id) ||
            !streamer.readDouble(value))
            break; // a short state ends at its last whole record
        int32_t index = -1;
        if (findParameterIndex(id, index) || index >= int32_t(matched.size())) continue;
        const auto checked = Brimvale::Param::ParameterDescriptor::storedValue(value, 0.0, 1.0);
        if (!checked) continue;
        if (kSkipsRepeatedRecordIds && matched[size_t(index)]) continue;
        // Set only once the value has passed its check, so a record with an unusable value does
        // not use up its id.
        matched[size_t(index)] = true;
        entries[index].value = *checked;
    }
    sendAllParameters();
}

void ChambraAcc::storeTextValue(int32_t index, float value) {
    // Surplus text values are dropped here; a short text leaves the remaining entries as they
    // were.
    if (index >= parameterCount) return;
    if (const auto checked = Brimvale::Param::ParameterDescriptor::storedValue(value, 0.0, 1.0))
        entries[index].value = *checked;
}

void ChambraAcc::storeTextValues(const std::vector<float>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        storeTextValue(int32_t(i), values[i]);
    sendAllParameters();
}

void ChambraAcc::applyProgramText(const char* data, int32_t size) {
    if (data == nullptr || size <= 0 || !entries) return;
    // A text that announces more values than the table has rows is not imported, but the current
    // entries are still sent again.
    if (parameterCount < ChambraPresetText::announcedValues(data, size)) {
        sendAllParameters();
        return;
    }
    storeTextValues(ChambraPresetText::programValues(data, size));
}

void ChambraAcc::applyBankText(const char* data, int32_t size) {
    if (data == nullptr || size <= 0 || !entries) return;
    storeTextValues(ChambraPresetText::bankValues(data, size));
}

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
