/*
 * Plays one stored waveform period back at a chosen step per sample for several channels.
 * initialize builds the generator, table, phases and ramps and must run before a read, which
 * indexes them without a test. The caller selects a channel, and a read returns the value at that
 * channel's phase and moves that phase alone. Table, rate and step are shared by the channels.
 */
#include "brimvale/effects/dsp/ModulationTable.h"

#include <algorithm>
#include <cmath>

#include "brimvale/effects/dsp/SampleMemory.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr double kTable = 4096.0;
constexpr double kRateTolerance = 1e-5;
constexpr float kStillRate = 0.01f;       // replaces a non-positive rate at initialize
constexpr double kGeneratorRate = 4096.0; // one period of 1 Hz fills the table
constexpr double kLastPhase = 4095.0;

// fmod keeps the sign of its argument, so a negative remainder is lifted by one table length: 5120
// gives 1024 and -1024 gives 3072.
double wrapped(double phase) {
    phase = std::fmod(phase, kTable);
    return phase < 0.0 ? phase + kTable : phase;
}

} // namespace

template <class T>
ModulationTable<T>::ModulationTable(int32_t frames, int32_t shape, int32_t count, T sampleRate, double hz,
                                    double channelSpread)
    : Audio::Algo<T>(sampleRate, frames), waveform(shape), channels(std::max(count, 1)),
      spread(channelSpread), rate(hz) {}

template <class T> ModulationTable<T>::~ModulationTable() {
    terminate();
}

template <class T> int32_t ModulationTable<T>::initialize() {
    terminate();
    terminated = false;
    // Taken before a non-positive rate is replaced below, so 0 Hz gives a step of 0 and a negative
    // rate a backward step. 1 Hz at 48000 Hz gives about 0.085 entries per sample.
    increment = rate * kTable / double(this->sampleRate);
    tempoPhase.setRate(rate);
    // A phaseScale of 0 cancels the spread passed as phase, so the table's start does not depend
    // on it; placeChannels alone applies the spread.
    generator = std::make_unique<Modulator<double>>(this->blockSize, 0, kGeneratorRate, spread);
    generator->initialize();
    generator->restart();
    phases.assign(size_t(channels), 0.0);
    table = allocateSamples<double>(ModulationTable::kTableSize);
    rate = rate > 0.0 ? double(float(rate)) : double(kStillRate);
    periodSamples = int32_t(double(this->sampleRate) / rate);
    // The generator's initialize selected a sine, so the waveform is set after it, then restarted
    // because the start value depends on the waveform.
    generator->setWaveform(waveform);
    generator->setRate(1.0);
    generator->restart();
    fillTable();
    placeChannels();
    for (int32_t c = 0; c < channels; ++c) {
        for (auto* ramps : {&offsetRamps, &depthRamps}) {
            ramps->push_back(std::make_unique<FadeObject>());
            ramps->back()->setSampleRate(float(this->sampleRate));
        }
        offsetRamps.back()->setTarget(0.0f);
        depthRamps.back()->setTarget(1.0f);
    }
    tempoPhase.setOutMax(kLastPhase);
    initialized = true;
    return 0;
}

template <class T> int32_t ModulationTable<T>::terminate() {
    if (generator != nullptr) generator->terminate();
    generator.reset();
    freeSamples(table);
    table = nullptr;
    phases.clear();
    offsetRamps.clear();
    depthRamps.clear();
    terminated = true;
    return 0;
}

template <class T> void ModulationTable<T>::setProcessing(bool on) {
    this->processing = on;
    if (generator != nullptr) generator->setProcessing(on);
    for (auto* ramps : {&offsetRamps, &depthRamps})
        for (auto& ramp : *ramps)
            ramp->setEnabled(on);
}

template <class T> void ModulationTable<T>::placeChannels() {
    if (phases.empty()) return;
    // With a spread of 0.25 two channels start at 0 and 1024, or at 0 and 3072 when reversed.
    // setReverse only stores the flag, so it shows at the next placement.
    const double direction = reverse != 0.0f ? -1.0 : 1.0;
    phases[0] = wrapped(startPhase * kTable);
    for (size_t c = 1; c < phases.size(); ++c)
        phases[c] = wrapped(phases[c - 1] + direction * spread * kTable);
}

template <class T> void ModulationTable<T>::restart() {
    if (generator != nullptr) generator->restart();
    placeChannels();
}

template <class T> void ModulationTable<T>::setSpread(double s) {
    spread = s;
    placeChannels();
}

template <class T> void ModulationTable<T>::fillTable() {
    if (generator != nullptr && table != nullptr) generator->processBlock(table, ModulationTable::kTableSize);
}

template <class T> void ModulationTable<T>::setRate(double hz) {
    requestedRate.store(hz, std::memory_order_relaxed);
    // Release pairs with the acquire in takeRequestedRate: a reader that sees the flag also sees
    // the rate stored before it.
    rateRequested.store(true, std::memory_order_release);
}

template <class T> void ModulationTable<T>::applyRequestedRate() {
    rateRequested.store(false, std::memory_order_relaxed);
    const double hz = requestedRate.load(std::memory_order_relaxed);
    if (std::fabs(hz - rate) < kRateTolerance) return;
    rate = hz;
    increment = hz * kTable / double(this->sampleRate);
    tempoPhase.setRate(hz);
}

template <class T> double ModulationTable<T>::readAndAdvance(bool& wrappedAround) {
    takeRequestedRate();
    double& phase = phases[size_t(currentChannel)];
    const double p = phase;
    phase += increment;
    // One correction per read is enough only while the step is shorter than the table, so the rate
    // must stay below the sample rate.
    wrappedAround = phase >= kTable;
    if (wrappedAround)
        phase -= kTable;
    else if (phase < 0.0)
        phase += kTable; // a negative rate runs backwards through the table
    const double whole = std::trunc(p);
    // The masks need a power-of-two size. At phase 4095.5 the neighbour index 4096 becomes 0,
    // giving the midpoint of the last and first entries.
    const auto i = int32_t(whole) & (ModulationTable::kTableSize - 1);
    const double next = table[(i + 1) & (ModulationTable::kTableSize - 1)];
    return table[i] + (p - whole) * (next - table[i]);
}

template <class T> T ModulationTable<T>::nextValue() {
    bool wrappedAround = false;
    return T(readAndAdvance(wrappedAround));
}

template <class T> T ModulationTable<T>::nextModulatedValue() {
    bool wrappedAround = false;
    const auto u = T((readAndAdvance(wrappedAround) + 1.0) * 0.5);
    return u * depthRamps[size_t(currentChannel)]->nextGain() +
           offsetRamps[size_t(currentChannel)]->nextGain();
}

template <class T> T ModulationTable<T>::nextModulatedValueRefreshing() {
    // Taken before the wrap test so that the test uses the new step; the read itself would apply
    // it too late.
    takeRequestedRate();
    // A phase that is about to wrap refills the table before it is read.
    if (phases[size_t(currentChannel)] + increment >= kTable) {
        // Renders all 4096 entries within this call, and the other channels read the new table
        // too.
        fillTable();
        tableRefreshed = true;
    }
    return nextModulatedValue();
}

template class ModulationTable<float>;

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
