/*
 * Runs a triggered audio effect from the Brimvale library, followed by a filter, as one effect.
 * setParam() and setGrid() only store a value and mark it as changed; renderBuffer() hands the
 * marked ones to the library effect, then the transport, and then processes the audio in slices.
 * Tempo, sample rate and block size are passed on by their setters instead. When the library
 * effect could not be created, values are still kept and only the filter works on the sound.
 */
#include "Model/Effects/SNBrimvaleBeatloom.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "Sonnery/Effects/SNFilter.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sonnery.h"
#include "brimvale/effects/beatloom/IBLFX.h"

namespace tonaro {

namespace {

// Also the tempo sendTransport() starts from before it asks the play state.
constexpr double kInitialTempo = 120.0;
constexpr float kSecondsPerMinute = 60.0f;

/** Group (1..4) and entry of each trigger. */
struct Entry {
    int group, entry;
};
// Triggers 13 and 14 are crossed, 13 being entry 1 of group 3 and 14 entry 7 of group 2; so are 16
// and 17.
constexpr std::array<Entry, SNBrimvaleBeatloom::kTriggers> kEntries = {{
    {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {2, 1}, {2, 2}, {2, 3},
    {2, 4}, {2, 5}, {2, 6}, {3, 1}, {2, 7}, {3, 2}, {4, 1}, {3, 3}, {4, 2},
}};
/** Triggers in the order they are sent: each group's entries in their order. */
constexpr std::array<uint32_t, SNBrimvaleBeatloom::kTriggers> kSendOrder = {0,  1,  2,  3,  4,  5,  6,  7,  8, 9,
                                                                             10, 11, 12, 14, 13, 15, 17, 16, 18};
// Powers of two, which a float holds exactly, so gridIndex() can compare for equality. The
// position in this list is the number the library effect receives.
constexpr std::array<float, 4> kGrids = {0.0625f, 0.125f, 0.25f, 0.5f};

} // namespace

// Owns the library object and makes sure that shutdown() comes before the delete.
struct SNBrimvaleBeatloom::Effect {
    explicit Effect(Brimvale::IBLFX* fx) : fx(fx) {}
    ~Effect() {
        fx->shutdown();
        delete fx;
    }
    Brimvale::IBLFX* fx;
};

SNBrimvaleBeatloom::SNBrimvaleBeatloom() {
    setChannels(2);
    runOnMainThreadWithoutDeadlocking([this] {
        if (Brimvale::IBLFX* fx = Brimvale::createBlFxAudioEffect()) {
            fx_ = std::make_unique<Effect>(fx);
            // The rings are built once, for the engine's rate, not for the default one first.
            fx->setSampleRate(double(sampleRate()));
            fx->activate();
            fx->setTempo(kInitialTempo);
        }
    });
    // Runs while filter_ is still empty, which is why setSampleRate() tests that pointer; the
    // filter gets its rate below.
    setSampleRate(sampleRate());
    setMaxSamplesPerBlock(kInitialMaxSamplesPerBlock);
    filter_ = std::make_shared<SNFilter>();
    filter_->setChannels(channels());
    filter_->setSampleRate(sampleRate());
    filter_->setType(SNFilter::LowPass);
    filter_->setFrequency(1.0f);
    filter_->setResonance(0.0f);
    // Off at first, so renderBuffer() leaves the filter out until it is enabled.
    filter_->setEnabled(false);
}

// Defined here because the unique_ptr needs the complete Effect to delete it.
SNBrimvaleBeatloom::~SNBrimvaleBeatloom() = default;

int SNBrimvaleBeatloom::gridIndex(float grid) {
    const auto it = std::find(kGrids.begin(), kGrids.end(), grid);
    return it == kGrids.end() ? -1 : int(it - kGrids.begin());
}

// The value is stored before its bit is set with release order; sendTriggers() takes the bits with
// acquire order and so reads a value at least as new as the mark. Several changes between two
// blocks merge into the last one.
void SNBrimvaleBeatloom::setParam(int trigger, uint8_t value) {
    if (trigger < 0 || uint32_t(trigger) >= kTriggers) return;
    params_[size_t(trigger)].store(value, std::memory_order_relaxed);
    paramsChanged_.fetch_or(1u << uint32_t(trigger), std::memory_order_release);
}

uint8_t SNBrimvaleBeatloom::getParam(int trigger) const {
    return trigger >= 0 && uint32_t(trigger) < kTriggers ? params_[size_t(trigger)].load(std::memory_order_relaxed) : 0;
}

// A value outside kGrids is dropped without a mark, and getGrid() keeps the earlier one.
void SNBrimvaleBeatloom::setGrid(float grid) {
    if (gridIndex(grid) < 0) return;
    grid_.store(grid, std::memory_order_relaxed);
    gridChanged_.store(true, std::memory_order_release);
}

// The filter settings live in filter_ alone, so there is no second copy to keep in step.
void SNBrimvaleBeatloom::setFilterEnabled(bool enabled) { filter_->setEnabled(enabled); }
bool SNBrimvaleBeatloom::isFilterEnabled() const { return filter_->enabled(); }
void SNBrimvaleBeatloom::setFilterType(int type) { filter_->setType(type); }
int SNBrimvaleBeatloom::getFilterType() const { return filter_->type(); }
void SNBrimvaleBeatloom::setFilterFrequency(float frequency) { filter_->setFrequency(frequency); }
float SNBrimvaleBeatloom::getFilterFrequency() const { return filter_->frequency(); }
void SNBrimvaleBeatloom::setFilterResonance(float resonance) { filter_->setResonance(resonance); }
float SNBrimvaleBeatloom::getFilterResonance() const { return filter_->resonance(); }

void SNBrimvaleBeatloom::setTempo(float tempo) {
    if (fx_) fx_->fx->setTempo(double(tempo));
}

void SNBrimvaleBeatloom::setSampleRate(float sampleRate) {
    // A repeated call with the same rate ends here and leaves the library effect undisturbed.
    if (sampleRate == preparedSampleRate_.load(std::memory_order_relaxed)) return;
    preparedSampleRate_.store(sampleRate, std::memory_order_relaxed);
    SNEffectTemplate::setSampleRate(sampleRate);
    runOnMainThreadWithoutDeadlocking([this, sampleRate] {
        if (filter_) filter_->setSampleRate(sampleRate);
        if (fx_) fx_->fx->setSampleRate(double(sampleRate));
    });
}

void SNBrimvaleBeatloom::setMaxSamplesPerBlock(uint32_t frames) {
    if (frames == 0 || frames == maxSamplesPerBlock()) return;
    runOnMainThreadWithoutDeadlocking([this, frames] {
        // The library effect hears of the new size before it is stored, since renderBuffer() cuts
        // its slices by the stored one.
        if (fx_) fx_->fx->setMaxSamplesPerBlock(int32_t(frames));
        maxSamplesPerBlock_.store(frames, std::memory_order_relaxed);
    });
}

uint32_t SNBrimvaleBeatloom::getLatency() const {
    return fx_ ? fx_->fx->latencySamples() : 0;
}

// Needs fx_, which renderBuffer() tests first. The exchange takes and clears all marks in one
// step, so a change arriving meanwhile sets its bit again and goes out with the next block.
void SNBrimvaleBeatloom::sendTriggers() {
    Brimvale::IBLFX& fx = *fx_->fx;
    const uint32_t changed = paramsChanged_.exchange(0, std::memory_order_acquire);
    for (uint32_t trigger : kSendOrder) {
        if (!(changed & (1u << trigger))) continue;
        const Entry e = kEntries[trigger];
        const int32_t on = params_[trigger].load(std::memory_order_relaxed) != 0;
        switch (e.group) {
        case 1: fx.triggerEffectGroup1(e.entry, on); break;
        case 2: fx.triggerEffectGroup2(e.entry, on); break;
        case 3: fx.triggerEffectGroup3(e.entry, on); break;
        default: fx.triggerEffectGroup4(e.entry, on); break;
        }
    }
    if (gridChanged_.exchange(false, std::memory_order_acquire))
        if (const int index = gridIndex(getGrid()); index >= 0) fx.setGridSize(index);
}

void SNBrimvaleBeatloom::sendTransport(uint32_t /*frames*/) {
    const SNPlayStateBlock& state = Sonnery::sharedInstance().playStateBlock();
    // Without a play state the library effect keeps the transport it was last given.
    if (!state) return;
    bool playing = false, cycle = false;
    double position = 0.0, barStart = 0.0, cycleStart = 0.0, cycleEnd = 0.0, tempo = kInitialTempo;
    int numerator = 4, denominator = 4;
    state(&playing, nullptr, &position, nullptr, &barStart, &cycle, &cycleStart, &cycleEnd, &tempo, &numerator,
          &denominator);
    const double rate = sampleRate() > 0.0f ? double(sampleRate()) : 44100.0;
    // Turns samples into beats: 88200 samples at a rate of 44100 are 2 seconds, which at tempo 120
    // make 2 * 120 / 60 = 4 beats.
    const auto beats = [&](double samples) { return samples / rate * tempo / double(kSecondsPerMinute); };
    Brimvale::IBLFX& fx = *fx_->fx;
    fx.setPlaying(playing);
    fx.setProjectTimeMusic(beats(position));
    fx.setBarPositionMusic(beats(barStart));
    fx.setCycleActive(cycle);
    fx.setCycleStartMusic(beats(cycleStart));
    fx.setCycleEndMusic(beats(cycleEnd));
    fx.setTimeSignature(numerator, denominator);
}

void SNBrimvaleBeatloom::renderBuffer(float** buffer, uint32_t length) {
    // Returns before any mark is taken, so pending triggers wait for the next block.
    if (!buffer || !buffer[0]) return;
    if (fx_) {
        sendTriggers();
        sendTransport(length);
        // The minimum of 1 keeps the loop below moving, as a step of 0 would never end it. With a
        // size of 512, 1000 frames are processed as 512 and 488.
        const uint32_t slice = std::max<uint32_t>(maxSamplesPerBlock(), 1);
        const int32_t count = channels() > 1 && buffer[1] ? 2 : 1;
        for (uint32_t done = 0; done < length; done += slice) {
            const uint32_t n = std::min(slice, length - done);
            float* at[2] = {buffer[0] + done, count > 1 ? buffer[1] + done : nullptr};
            // Input and output are the same pointers, so the audio is processed in place.
            fx_->fx->process(at, count, at, count, int32_t(n));
        }
    } else {
        // Nothing can receive the triggers, so just the marks are cleared; getParam() and
        // getGrid() still answer the stored values.
        paramsChanged_.store(0, std::memory_order_relaxed);
        gridChanged_.store(false, std::memory_order_relaxed);
    }
    if (filter_->enabled()) filter_->renderBuffer(buffer, length);
}

// After the base class's data come one byte for the filter type and a float for the grid;
// setParams() must read them in the same order.
void SNBrimvaleBeatloom::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    out.put(char(uint8_t(getFilterType())));
    writeFloat(out, getGrid());
}

void SNBrimvaleBeatloom::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    // Data that ends early is accepted: the filter type, and below it the grid, then keep their
    // present values.
    if (const int c = in.get(); c != std::char_traits<char>::eof()) setFilterType(c);
    float grid = 0.0f;
    if (readFloat(in, grid)) setGrid(grid);
}

} // namespace tonaro
