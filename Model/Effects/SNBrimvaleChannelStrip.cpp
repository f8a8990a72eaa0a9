/*
 * Runs a channel strip of input filter, gate, compressor and one of two saturators, each a
 * separate module that exists only while it is wanted. Parameters live in an atomic cache with a
 * mask of changed entries. A changed switch takes two paths: it republishes the chain bits that
 * the renderer reads, and it has modules created or destroyed on the main thread. Each block first
 * sends the changed values by title, then runs the chained modules one after another in place. The
 * two paths may finish at different times, so the renderer skips a chained module that is not
 * active.
 */
#include "Model/Effects/SNBrimvaleChannelStrip.h"

#include <algorithm>
#include <istream>
#include <optional>
#include <ostream>

#include "Sonnery/SNBufferFunctions.h"

namespace tonaro {

namespace {

using Strip = SNBrimvaleChannelStrip;

// Titles are unique only within one module: "Threshold" stands at 7 for the compressor and at 15
// for the gate. The null entries lie outside all module ranges, so no title is sent for them.
constexpr std::array<const char*, Strip::kParamCount> kTitles = {
    nullptr,  "LC-Freq", "HC-Freq",    nullptr, "AutoMakeUp", "Auto Release", "Ratio", "Threshold",
    "Attack", "Release", "MakeUp",     nullptr, "SCOn",       "Listen",       "Range", "Threshold",
    "Attack", "Release", "FilterFreq", "Q",     nullptr,      nullptr,        "Drive", "LF",
    "HF",     "Output"};
// These also serve as the reference for raiseChangedFlags, which does not send a value equal to
// its default. They must therefore match what a newly created module starts with.
constexpr std::array<float, Strip::kParamCount> kDefaults = {
    1.0f,      0.0f,      1.0f, 0.0f, 1.0f, 0.0f, 0.142857f, 0.666667f, 0.009009f,
    0.494949f, 0.0f,      1.0f, 0.0f, 0.0f, 0.0f, 0.666667f, 0.0009f,   0.141414f,
    0.421782f, 0.009901f, 1.0f, 0.0f, 0.0f, 0.5f, 1.0f,      0.666667f};

// Parameter ranges of the modules.
constexpr int kFilterFirst = 1, kFilterLast = 2;
constexpr int kCompFirst = 4, kCompLast = 10;
constexpr int kGateFirst = 12, kGateLast = 19;
constexpr int kSatFirst = 22, kSatLast = 25;
constexpr float kSlopeOnFirstBlock = 0.5f;

bool valid(int index) {
    return index >= 0 && uint32_t(index) < Strip::kParamCount;
}

bool isSwitch(int index) {
    return index == Strip::kFilterBypass || index == Strip::kCompBypass || index == Strip::kGateBypass ||
           index == Strip::kSatBypass || index == Strip::kSatType;
}

bool inRange(int index, int first, int last) {
    return index >= first && index <= last;
}

/** The parameters a module is sent. */
std::pair<int, int> rangeOf(Strip::Module module) {
    switch (module) {
    case Strip::Module::InputFilter:
        return {kFilterFirst, kFilterLast};
    case Strip::Module::Compressor:
        return {kCompFirst, kCompLast};
    case Strip::Module::Gate:
        return {kGateFirst, kGateLast};
    case Strip::Module::TapeSat:
    case Strip::Module::TubeSat:
        break;
    }
    return {kSatFirst, kSatLast};
}

constexpr std::array<Strip::Module, 5> kPlanOrder = {Strip::Module::InputFilter, Strip::Module::Gate,
                                                     Strip::Module::Compressor, Strip::Module::TapeSat,
                                                     Strip::Module::TubeSat};

} // namespace

SNBrimvaleChannelStrip::SNBrimvaleChannelStrip() {
    setChannels(2);
    for (uint32_t i = 0; i < kParamCount; ++i)
        params_[i].store(kDefaults[i], std::memory_order_relaxed);
    // Only the chain bits are set up here. Modules are made later, by updateSubmodules or
    // restartModules, and nothing needs flagging because creation flags whatever differs from the
    // defaults.
    publishChain();
}

SNBrimvaleChannelStrip::~SNBrimvaleChannelStrip() {
    // With the switch off, wanted() is false for every module, so the update below can only remove
    // modules.
    SNEffectTemplate::setEnabled(false);
    updateSubmodules(); // reaches the main thread only when a module exists
}

const SNBrimvaleModule& SNBrimvaleChannelStrip::moduleOf(Module module) const {
    switch (module) {
    case Module::InputFilter:
        return inputFilter_;
    case Module::Compressor:
        return compressor_;
    case Module::Gate:
        return gate_;
    case Module::TapeSat:
        return tapeSat_;
    case Module::TubeSat:
        break;
    }
    return tubeSat_;
}

void SNBrimvaleChannelStrip::setParam(int index, float value) {
    if (!valid(index) || params_[size_t(index)].load(std::memory_order_relaxed) == value) return;
    params_[size_t(index)].store(value, std::memory_order_relaxed);
    // Raised after the value is stored, with release order, so that a block which takes the bit
    // also sees the value. The mask has 32 bits, which limits the number of parameters.
    paramsChanged_.fetch_or(1u << uint32_t(index), std::memory_order_release);
    if (!isSwitch(index)) return;
    publishChain();
    updateSubmodules();
}

float SNBrimvaleChannelStrip::getParam(int index) const {
    return valid(index) ? params_[size_t(index)].load(std::memory_order_relaxed) : 0.0f;
}

float SNBrimvaleChannelStrip::getParamDefault(int index) {
    return valid(index) ? kDefaults[size_t(index)] : 0.0f;
}

const char* SNBrimvaleChannelStrip::getParamIdString(int index) {
    return valid(index) ? kTitles[size_t(index)] : nullptr;
}

std::string SNBrimvaleChannelStrip::getStringForParam(int index, float value, bool /*withUnit*/) {
    if (isSwitch(index) && index != kSatType) return getParam(index) == 1.0f ? "On" : "Off";
    // An index outside the module ranges has no module and yields an empty text.
    SNBrimvaleModule* module = getFxObjectForParam(index);
    const char* title = getParamIdString(index);
    return module && title ? module->valueText(title, value) : std::string();
}

SNBrimvaleModule* SNBrimvaleChannelStrip::getFxObjectForParam(int index) {
    if (inRange(index, kFilterFirst, kFilterLast)) return &inputFilter_;
    if (inRange(index, kCompFirst, kCompLast)) return &compressor_;
    if (inRange(index, kGateFirst, kGateLast)) return &gate_;
    if (inRange(index, kSatFirst, kSatLast)) return &getSelectedSaturator();
    return nullptr;
}

SNBrimvaleModule& SNBrimvaleChannelStrip::getSelectedSaturator() {
    return getParam(kSatType) == 0.0f ? tapeSat_ : tubeSat_;
}

void SNBrimvaleChannelStrip::raiseChangedFlags(Module module) {
    const auto [first, last] = rangeOf(module);
    uint32_t flags = 0;
    // Only the module's own range is compared. If the ratio (6) alone differs among the
    // compressor's 4 to 10, flags becomes 64 and one value is sent.
    for (int i = first; i <= last; ++i)
        if (getParam(i) != kDefaults[size_t(i)]) flags |= 1u << uint32_t(i);
    paramsChanged_.fetch_or(flags, std::memory_order_release);
}

uint8_t SNBrimvaleChannelStrip::chainOfValues() const {
    uint8_t bits = 0;
    // Despite the Bypass in the names, a switch that is on puts its module into the chain;
    // wanted() reads them the same way.
    if (switchOn(kFilterBypass)) bits |= kChainFilter;
    if (switchOn(kGateBypass)) bits |= kChainGate;
    if (switchOn(kCompBypass)) bits |= kChainCompressor;
    if (switchOn(kSatBypass)) bits |= kChainSaturator;
    // Set by the type alone, even while the saturator is off; renderBuffer looks at it only when
    // the saturator bit is set too.
    if (getParam(kSatType) == 0.0f) bits |= kChainTape;
    return bits;
}

void SNBrimvaleChannelStrip::publishChain() {
    // Computed again whenever another thread published meanwhile, so that the last publisher
    // has seen every switch stored before it.
    uint8_t seen = chain_.load(std::memory_order_acquire);
    while (!chain_.compare_exchange_weak(seen, chainOfValues(), std::memory_order_acq_rel,
                                         std::memory_order_acquire)) {
    }
}

bool SNBrimvaleChannelStrip::wanted(Module module) const {
    if (!enabled()) return false;
    switch (module) {
    case Module::InputFilter:
        return switchOn(kFilterBypass);
    case Module::Gate:
        return switchOn(kGateBypass);
    case Module::Compressor:
        return switchOn(kCompBypass);
    case Module::TapeSat:
        return switchOn(kSatBypass) && getParam(kSatType) == 0.0f;
    case Module::TubeSat:
        break;
    }
    return switchOn(kSatBypass) && getParam(kSatType) == 1.0f;
}

void SNBrimvaleChannelStrip::updateSubmodules() {
    bool change = false;
    // Comparing first spares the trip to the main thread when the existing modules already match
    // the switches, as when a value is set without effect on them.
    for (Module m : kPlanOrder)
        change = change || wanted(m) != hasModule(m);
    // On the main thread, so plans from several threads never interleave.
    if (change) runOnMainThreadWithoutDeadlocking([this] { planSubmodules(); });
}

void SNBrimvaleChannelStrip::planSubmodules() {
    for (Module m : kPlanOrder) {
        SNBrimvaleModule& module = moduleOf(m);
        // Evaluated afresh here, since switches may have changed between the request and this run.
        // The plan follows the latest state, and running it twice does nothing more.
        const bool want = wanted(m), exists = module.exists();
        if (want && !exists) {
            // Flags are raised once the module is in place, so no render lowers them before.
            if (module.create(sampleRate(), maxSamplesPerBlock_.load(std::memory_order_relaxed)))
                raiseChangedFlags(m);
        } else if (!want && exists) {
            module.destroy();
        }
    }
}

void SNBrimvaleChannelStrip::restartModules() {
    runOnMainThreadWithoutDeadlocking([this] {
        // planSubmodules leaves existing modules alone, so all must go first for the wanted ones
        // to be made anew. Their cached values return through the flags raised at creation.
        for (SNBrimvaleModule* m : {&inputFilter_, &compressor_, &gate_, &tapeSat_, &tubeSat_})
            m->destroy();
        firstRendering_.store(true, std::memory_order_release);
        planSubmodules();
    });
}

float SNBrimvaleChannelStrip::getCompReduction() {
    return switchOn(kCompBypass) ? compressor_.normalizedValue("Gain Reduction") : 0.0f;
}

float SNBrimvaleChannelStrip::getGateReduction() {
    return switchOn(kGateBypass) ? gate_.normalizedValue("State") : 0.0f;
}

void SNBrimvaleChannelStrip::setEnabled(bool enabled) {
    if (enabled == this->enabled()) return;
    // Stored before the update because wanted() depends on it. The chain bits need no change: a
    // disabled strip loses its modules, and the renderer passes over them.
    SNEffectTemplate::setEnabled(enabled);
    updateSubmodules();
}

void SNBrimvaleChannelStrip::setSampleRate(float sampleRate) {
    if (sampleRate == this->sampleRate()) return;
    SNEffectTemplate::setSampleRate(sampleRate);
    for (SNBrimvaleModule* m : {&inputFilter_, &compressor_, &gate_, &tapeSat_, &tubeSat_})
        m->setSampleRate(sampleRate);
}

void SNBrimvaleChannelStrip::setMaxSamplesPerBlock(uint32_t frames) {
    if (frames == 0 || frames == maxSamplesPerBlock_.load(std::memory_order_relaxed)) return;
    maxSamplesPerBlock_.store(frames, std::memory_order_relaxed);
    for (SNBrimvaleModule* m : {&inputFilter_, &compressor_, &gate_, &tapeSat_, &tubeSat_})
        m->setMaxSamplesPerBlock(frames);
}

uint32_t SNBrimvaleChannelStrip::getLatency() {
    // The modules run in series, so their delays add up. At most one saturator is in the chain, so
    // only the selected one counts.
    return inputFilter_.latency() + gate_.latency() + compressor_.latency() +
           getSelectedSaturator().latency();
}

/** The render scopes of one block, each taken when the block first needs its module, so
    that modules a block neither plays nor sends values to cost it nothing. */
class SNBrimvaleChannelStrip::ModuleScopes final {
public:
    explicit ModuleScopes(SNBrimvaleChannelStrip& strip) : strip_(strip) {}

    // Builds the scope on the first request and returns the same one for the rest of the block, so
    // sending values and processing share it. The enum value is the index and must stay below the
    // size of kPlanOrder, which is five.
    SNBrimvaleModule::RenderScope& of(Module module) {
        auto& scope = scopes_[size_t(module)];
        if (!scope) scope.emplace(strip_.moduleOf(module));
        return *scope;
    }

private:
    SNBrimvaleChannelStrip& strip_;
    std::array<std::optional<SNBrimvaleModule::RenderScope>, kPlanOrder.size()> scopes_;
};

void SNBrimvaleChannelStrip::sendChangedParams(ModuleScopes& scopes) {
    // Flags are taken before the values are read: a value set meanwhile is sent next block.
    uint32_t changed = paramsChanged_.load(std::memory_order_relaxed);
    // The plain load above lets a block without changes return here without writing to the shared
    // mask.
    if (changed == 0) return;
    changed = paramsChanged_.exchange(0, std::memory_order_acquire);
    uint32_t retry = 0;
    for (int i = 0; uint32_t(i) < kParamCount; ++i) {
        // A switch has its bit taken but nothing sent: it acts through the chain bits and the
        // existence of modules.
        if (!(changed & (1u << uint32_t(i))) || isSwitch(i)) continue;
        const float value = params_[size_t(i)].load(std::memory_order_relaxed);
        const char* title = kTitles[size_t(i)];
        std::array<SNBrimvaleModule::RenderScope*, 2> targets = {nullptr, nullptr};
        if (inRange(i, kFilterFirst, kFilterLast))
            targets[0] = &scopes.of(Module::InputFilter);
        else if (inRange(i, kCompFirst, kCompLast))
            targets[0] = &scopes.of(Module::Compressor);
        else if (inRange(i, kGateFirst, kGateLast))
            targets[0] = &scopes.of(Module::Gate);
        else
            targets = {&scopes.of(Module::TapeSat), &scopes.of(Module::TubeSat)};
        // Saturator values go to both types, so whichever of them exists receives the change. The
        // other ranges leave the second target null.
        for (SNBrimvaleModule::RenderScope* target : targets) {
            if (!target) continue;
            // If only one saturator is busy, the whole parameter is flagged again and the other
            // one simply receives the same value twice.
            if (target->busy()) retry |= 1u << uint32_t(i); // a module being made gets it next block
            target->setByTitle(title, value);
            // The on switches are derived from the frequencies. A low cut of 0 turns its stage off
            // and 0.2 turns it on; the high cut mirrors this, with 1 off and 0.8 on.
            if (i == kFilterLowCut) target->setByTitle("LC-On", value > 0.0f ? 1.0f : 0.0f);
            if (i == kFilterHighCut) target->setByTitle("HC-On", value < 1.0f ? 1.0f : 0.0f);
        }
    }
    // Added with an or, so bits raised by setters during the loop are kept.
    if (retry) paramsChanged_.fetch_or(retry, std::memory_order_relaxed);
}

void SNBrimvaleChannelStrip::renderBuffer(float** buffer, uint32_t length) {
    if (!buffer || !buffer[0]) return;
    ModuleScopes scopes(*this);
    // Read before it is taken, so that the blocks after the first write nothing here.
    if (firstRendering_.load(std::memory_order_relaxed) && firstRendering_.exchange(false, std::memory_order_acquire)) {
        SNBrimvaleModule::RenderScope& filter = scopes.of(Module::InputFilter);
        filter.setByTitle("LC-Slope", kSlopeOnFirstBlock);
        filter.setByTitle("HC-Slope", kSlopeOnFirstBlock);
    }
    // Comes before the chain runs, so that values flagged by now already shape this block.
    sendChangedParams(scopes);
    std::array<Module, 4> chain{};
    size_t chained = 0;
    // One load gives the block a single set of switches; a switch changed during the block counts
    // from the next one. With filter, saturator and tape bits set, the chain becomes InputFilter,
    // TapeSat.
    const uint8_t bits = chain_.load(std::memory_order_relaxed);
    if (bits & kChainFilter) chain[chained++] = Module::InputFilter;
    if (bits & kChainGate) chain[chained++] = Module::Gate;
    if (bits & kChainCompressor) chain[chained++] = Module::Compressor;
    if (bits & kChainSaturator) chain[chained++] = bits & kChainTape ? Module::TapeSat : Module::TubeSat;
    const int32_t count = channels() > 1 && buffer[1] ? 2 : 1;
    const uint32_t slice = std::max<uint32_t>(maxSamplesPerBlock_.load(std::memory_order_relaxed), 1);
    // The later modules' host state is fetched while the first one runs, so that their cache
    // misses overlap instead of each stalling its own turn.
    for (size_t m = 1; m < chained; ++m)
        scopes.of(chain[m]).prefetch();
    for (size_t m = 0; m < chained; ++m) {
        SNBrimvaleModule::RenderScope& module = scopes.of(chain[m]);
        // A module can be in the chain before it has been created, or after it was destroyed. The
        // signal then passes this stage unchanged.
        if (!module.active()) continue;
        // Each module finishes the whole block before the next one starts. With 1024 prepared
        // frames, a block of 1500 is processed as 1024 and 476.
        for (uint32_t done = 0; done < length; done += slice) {
            float* at[2] = {buffer[0] + done, count > 1 ? buffer[1] + done : nullptr};
            module.process(at, count, std::min(slice, length - done));
        }
    }
}

void SNBrimvaleChannelStrip::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (uint32_t i = 0; i < kParamCount; ++i)
        writeFloat(out, params_[i].load(std::memory_order_relaxed));
}

void SNBrimvaleChannelStrip::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v = 0.0f;
    // Stores directly instead of calling setParam, so that the chain and the modules are updated
    // once, after all switches are in place, and not for every half-loaded combination. A value
    // that cannot be read keeps its current setting.
    for (uint32_t i = 0; i < kParamCount; ++i)
        if (readFloat(in, v)) {
            params_[i].store(v, std::memory_order_relaxed);
            paramsChanged_.fetch_or(1u << i, std::memory_order_release);
        }
    publishChain();
    updateSubmodules();
}

} // namespace tonaro
