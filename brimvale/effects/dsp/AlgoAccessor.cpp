/*
 * Stands between an owner and an Algo<double>, forwarding calls and keeping its own entry for each
 * parameter. setupParameters() fills the entries from a descriptor table; afterwards
 * setParameter() updates the algorithm and the entry together. The entries are what state is
 * written from and restored into, and sendAllParameters() passes them on after a restore, a new
 * block size or an accepted channel set-up. Without an algorithm the forwarding calls do nothing
 * or give a neutral answer.
 */
#include "brimvale/effects/dsp/AlgoAccessor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "brimvale/base/IBStreamer.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

// An arrangement has one bit per channel, so 0b11 counts as two.
int32_t channelsOf(uint64_t arrangement) {
    return std::popcount(arrangement);
}

/** Copies a text into a name of kNameBytes bytes, padding with zero bytes. */
void copyName(char* name, const char* text) {
    // A text that fills all kNameBytes bytes is stored without a closing zero, so readers must
    // limit the length themselves.
    const size_t length = strnlen(text, ParameterEntry::kNameBytes);
    std::memset(name, 0, ParameterEntry::kNameBytes);
    std::memcpy(name, text, length);
}

} // namespace

// The table is kept by pointer and read again in storedValueAt(), so it has to outlive this
// object. A negative count becomes 0, and only the first row flagged as bypass is used.
AlgoAccessor::AlgoAccessor(int32_t count, const Descriptor* table)
    : parameterCount(std::max(count, 0)), descriptors(table) {
    for (int32_t i = 0; table != nullptr && i < parameterCount; ++i) {
        if ((table[i].flags & Descriptor::kBypass) != 0) {
            bypassParameterId = int32_t(table[i].id);
            hasBypass = true;
            break;
        }
    }
    entries = std::make_unique<ParameterEntry[]>(size_t(parameterCount));
}

AlgoAccessor::~AlgoAccessor() {
    entries.reset();
    // terminate() frees what initialize() allocated, so it has to run while the algorithm still
    // exists.
    if (algo) algo->terminate();
    algo.reset();
    idToIndex.removeAll();
    indexList.removeAll();
}

void AlgoAccessor::setParameter(int32_t id, double value) {
    if (algo) algo->setParameter(id, value);
    int32_t index = -1;
    // findParameterIndex() answers true when the id is missing. An unknown id therefore reaches
    // the algorithm but leaves no stored value.
    if (entries && !findParameterIndex(id, index)) entries[index].value = value;
}

void AlgoAccessor::setProcessing(bool on) {
    if (algo) algo->setProcessing(on);
}

void AlgoAccessor::setBlockSize(int32_t frames) {
    if (algo) algo->setBlockSize(frames);
    // Sent after the new size, so the algorithm receives the values under it.
    sendAllParameters();
}

int32_t AlgoAccessor::setSampleRate(double rate) {
    return algo ? algo->setSampleRate(rate) : kAlgoAccepted;
}

int32_t AlgoAccessor::setBusArrangements(uint64_t inputs, uint64_t outputs, uint64_t sideChain) {
    if (!fitsChannelLimit(channelsOf(inputs), channelsOf(outputs))) return kAlgoRefused;
    if (algo) {
        const int32_t answer = algo->setBusArrangements(inputs, outputs, sideChain);
        // The algorithm's own answer to the arrangement is final, refusal included. Only
        // kAlgoNotImplemented, the default in Algo, leads on to the plain channel counts.
        if (answer != kAlgoNotImplemented) {
            if (answer == kAlgoAccepted) {
                inputChannels = channelsOf(inputs);
                outputChannels = channelsOf(outputs);
                sideChainChannels = channelsOf(sideChain);
                sendAllParameters();
            }
            return answer;
        }
    }
    return setChannelCounts(channelsOf(inputs), channelsOf(outputs), channelsOf(sideChain));
}

int32_t AlgoAccessor::setChannelLayout(int32_t inputs, int32_t outputs, int32_t sideChainInputs) {
    return applyChannelSetup(&Algo<double>::setChannelLayout, inputs, outputs, sideChainInputs);
}

int32_t AlgoAccessor::setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) {
    return applyChannelSetup(&Algo<double>::setChannelCounts, inputs, outputs, sideChainInputs);
}

// Shared checks for both kinds of set-up; the call through the member pointer still reaches the
// algorithm's override. Input and output counts must be equal and positive. Any answer but
// kAlgoRefused counts as accepted, and a refusal leaves the stored counts as they were.
int32_t AlgoAccessor::applyChannelSetup(int32_t (Algo<double>::*setup)(int32_t, int32_t, int32_t),
                                        int32_t inputs, int32_t outputs, int32_t sideChainInputs) {
    if (inputs != outputs || inputs <= 0 || !fitsChannelLimit(inputs, outputs) || !algo) return kAlgoRefused;
    if ((algo.get()->*setup)(inputs, inputs, sideChainInputs) == kAlgoRefused) return kAlgoRefused;
    inputChannels = inputs;
    outputChannels = inputs;
    sideChainChannels = sideChainInputs;
    sendAllParameters();
    return kAlgoAccepted;
}

bool AlgoAccessor::fitsChannelLimit(int32_t inputs, int32_t outputs) {
    return inputs <= kMaxChannels && outputs <= kMaxChannels;
}

bool AlgoAccessor::isProcessing() {
    return algo && algo->isProcessing();
}

void AlgoAccessor::process(float** inputs, float** outputs, int32_t frames) {
    processAlgo(inputs, outputs, frames);
}

void AlgoAccessor::processWithSideChain(float** inputs, float** outputs, float** sideChainInputs,
                                        int32_t frames) {
    processAlgoWithSideChain(inputs, outputs, sideChainInputs, frames);
}

void AlgoAccessor::processSilence(int32_t frames) {
    if (algo) algo->processSilence(frames);
}

int32_t AlgoAccessor::getLatencySamples() {
    return algo ? algo->getLatencySamples() : 0;
}

double AlgoAccessor::getParameter(int32_t id) {
    // Bypass is answered from the stored entry, without asking the algorithm.
    if (hasBypass && id == bypassParameterId) {
        int32_t index = -1;
        return entries && !findParameterIndex(id, index) ? entries[index].value : 0.0;
    }
    return algo ? algo->getParameter(id) : 0.0;
}

int32_t AlgoAccessor::getData(int32_t key, void* out, int32_t extra) {
    return algo ? algo->getData(key, out, extra) : 0;
}

int32_t AlgoAccessor::getBypassLatency() {
    return algo ? algo->getBypassLatency() : 0;
}

// Prepares the algorithm, then fills the entries. The defaults are only stored here and reach the
// algorithm with the next sendAllParameters().
void AlgoAccessor::setupParameters(const Descriptor* table) {
    if (algo) {
        algo->initialize();
        algo->reset();
    }
    if (table == nullptr || !entries) return;
    for (int32_t i = 0; i < parameterCount; ++i) {
        const Descriptor& row = table[i];
        // A row without a name takes its title.
        copyName(entries[i].name, row.name[0] != 0 ? row.name : row.title);
        entries[i].id = int32_t(row.id);
        // With a repeated id, look-up finds the first row. Later rows still enter indexList, so a
        // restore can reach them.
        if (!idToIndex.contains({entries[i].id, 0})) idToIndex.add(entries[i].id, i);
        entries[i].value = row.defaultValue;
        indexList.add(i);
    }
}

void AlgoAccessor::processAlgo(float** inputs, float** outputs, int32_t frames) {
    if (algo) algo->process(inputs, outputs, frames);
}

void AlgoAccessor::processAlgoWithSideChain(float** inputs, float** outputs, float** sideChainInputs,
                                            int32_t frames) {
    if (algo) algo->processWithSideChain(inputs, outputs, sideChainInputs, frames);
}

void AlgoAccessor::process64(double** inputs, double** outputs, int32_t frames) {
    if (algo) algo->process64(inputs, outputs, frames);
}

void AlgoAccessor::process64WithSideChain(double** inputs, double** outputs, double** sideChainInputs,
                                          int32_t frames) {
    if (algo) algo->process64WithSideChain(inputs, outputs, sideChainInputs, frames);
}

void AlgoAccessor::sendAllParameters() {
    for (int32_t i = 0; entries && i < parameterCount; ++i)
        setParameter(entries[i].id, entries[i].value);
}

bool AlgoAccessor::findParameterIndex(int32_t id, int32_t& index) {
    index = idToIndex.contains({id, 0}) ? idToIndex.lookupKey(id) : -1;
    return index == -1;
}

// Restoring consumes the list it works on, so it gets a copy and indexList stays whole.
void AlgoAccessor::copyIndexList(Brimvale::TLinkedList<int>& into) const {
    for (auto* node = indexList.head(); node != nullptr; node = node->next)
        into.add(node->element);
}

// Each index is handed out once. If an id comes twice in the restored data, the second goes to
// another row with that id or, when there is none, gets -1 and is skipped.
int32_t AlgoAccessor::takeIndexOfId(Brimvale::TLinkedList<int>& indices, int32_t id) const {
    for (auto* node = indices.head(); node != nullptr; node = node->next) {
        const int index = node->element;
        if (entries[index].id == id) {
            indices.remove(index);
            return index;
        }
    }
    return -1;
}

std::optional<double> AlgoAccessor::storedValueAt(int32_t index, double value) const {
    // Without a table no range is known, so the limits are infinite. An empty result makes
    // readState() keep the present value.
    if (descriptors == nullptr) return Descriptor::storedValue(value, -HUGE_VAL, HUGE_VAL);
    return descriptors[index].storedValue(value);
}

void AlgoAccessor::restoreParameters(const ParameterEntry* source, int32_t byteLength) {
    constexpr auto kEntryBytes = int32_t(sizeof(ParameterEntry));
    if (source != nullptr && entries && byteLength >= kEntryBytes) {
        Brimvale::TLinkedList<int> pending;
        copyIndexList(pending);
        // The integer division drops an incomplete entry at the end.
        for (int32_t i = 0; i < byteLength / kEntryBytes; ++i) {
            const int32_t index = takeIndexOfId(pending, source[i].id);
            // A copy of the entries is taken as it stands, out-of-range values too; only a value
            // that is no number is refused.
            if (index < 0 || !std::isfinite(source[i].value)) continue;
            entries[index].value = source[i].value;
        }
    }
    // Runs even when nothing was restored, so the algorithm ends up with the entries as they
    // stand.
    sendAllParameters();
}

void AlgoAccessor::readState(Brimvale::IBStream* stream, int32_t byteLength) {
    const int32_t records = byteLength / kStateLengthUnit;
    // A negative record count returns before anything is sent to the algorithm.
    if (records < 0) return;
    if (stream != nullptr && entries) {
        Brimvale::IBStreamer streamer(stream);
        Brimvale::TLinkedList<int> pending;
        copyIndexList(pending);
        for (int32_t r = 0; r < records; ++r) {
            char name[ParameterEntry::kNameBytes];
            int32_t id = 0;
            double value = 0.0;
            // The length may claim more records than the stream holds: reading ends with the last whole one.
            if (streamer.readRaw(name, ParameterEntry::kNameBytes) != ParameterEntry::kNameBytes ||
                !streamer.readInt32(id) || !streamer.readDouble(value))
                break;
            const int32_t index = takeIndexOfId(pending, id);
            // The whole record has been read by now, so skipping an unknown id leaves the stream
            // at the next record. The name is read only to get past it; matching goes by id.
            if (index < 0) continue;
            if (const auto checked = storedValueAt(index, value)) entries[index].value = *checked;
        }
    }
    sendAllParameters();
}

void AlgoAccessor::writeState(Brimvale::IBStream* stream) {
    if (stream == nullptr || !entries) return;
    Brimvale::IBStreamer streamer(stream);
    // The order of name, id and value has to match readState(). The values come from the entries,
    // not from the algorithm.
    for (int32_t i = 0; i < parameterCount; ++i) {
        streamer.writeRaw(entries[i].name, ParameterEntry::kNameBytes);
        streamer.writeInt32(entries[i].id);
        streamer.writeDouble(entries[i].value);
    }
}

namespace {

// Compares the mean absolute value of all channels together with the threshold, looking only at
// every kSilenceStride-th sample. No channels or no frames count as silent.
template <class Sample>
bool meanIsSilent(Sample** buffers, int32_t frames, int32_t channels, float threshold) {
    if (channels <= 0 || frames <= 0) return true;
    Sample sum = 0;
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t j = 0; j < frames; j += AlgoAccessor::kSilenceStride)
            sum += std::abs(buffers[c][j]);
    // Rounds up, because sample 0 is included: with a stride of 4, 10 frames give samples 0, 4 and
    // 8, and 9 / 4 + 1 = 3.
    const int32_t looked = channels * ((frames - 1) / AlgoAccessor::kSilenceStride + 1);
    // Written as a negated comparison, so a mean equal to the threshold is silent, and so is one
    // that is not a number.
    return !(sum / Sample(looked) > Sample(threshold));
}

} // namespace

void AlgoAccessor::detectSilence(float** buffers, int32_t frames, int32_t channels) {
    silent = meanIsSilent(buffers, frames, channels, silenceThreshold);
}

void AlgoAccessor::detectSilence64(double** buffers, int32_t frames, int32_t channels) {
    silent = meanIsSilent(buffers, frames, channels, silenceThreshold);
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
