/*
 * Wraps a single effect component behind a plain interface of ints, floats and C strings. activate
 * creates and starts the component; until then, and after shutdown, calls that need it answer with
 * a failure or default value. Parameter changes do not go to the component directly: they collect
 * in changes_, and the next process call hands them over with the transport state and audio
 * pointers, then clears them. Grid and effect groups are chosen by display text, which is looked
 * up among the parameters' value texts and becomes such a queued change.
 */
#include "brimvale/effects/beatloom/BLFX.h"

#include <algorithm>
#include <cstring>

#include "brimvale/effects/beatloom/BLFXSingleComponent.h"
#include "brimvale/effects/beatloom/BeatloomModule.h"
#include "brimvale/sdk/host/IParamValueQueue.h"
#include "brimvale/sdk/kmx/Parameter.h"

#if defined(BRIMVALE_SIDE_APP)

namespace Brimvale::inline BRIMVALE_SIDE {

namespace {

constexpr int kUtf8 = 65001;
constexpr int kSystemCodePage = 0;
constexpr const char* kVersion = "1.0.11";
// Set for every block; the playing and cycle flags are added in process as needed.
constexpr uint32_t kContextState = Kmx::ProcessContext::kTempoValid | Kmx::ProcessContext::kTimeSigValid |
                                   Kmx::ProcessContext::kProjectTimeMusicValid |
                                   Kmx::ProcessContext::kBarPositionValid;
constexpr uint32_t kCycleState = Kmx::ProcessContext::kCycleValid | Kmx::ProcessContext::kCycleActive;

// The position is the index setGridSize takes, so index 2 selects "1/4". Reordering these entries
// changes what callers get.
constexpr const char* kGridTexts[] = {"1/16", "1/8", "1/4", "1/2"};
// Compared by strcmp with the component's value texts, so spelling and case must match exactly, as
// in "TapeStop 1" and "Tapestop 2". A text that matches nothing makes the trigger return 0.
constexpr const char* kGroup1Texts[] = {"BackSpin",   "Reverse",  "TapeStart", "Scratch",
                                        "TapeStop 1", "Slowdown", "Tapestop 2"};
constexpr const char* kGroup2Texts[] = {"Stutter 8", "Stutter 6", "Stutter 4", "Stutter 3",
                                        "Stutter 2", "Slur 2",    "Slur 4"};
constexpr const char* kGroup3Texts[] = {"Cycle 4", "Cycle 2", "Cycle 1"};
constexpr const char* kGroup4Texts[] = {"Staccato", "Mute"};

std::atomic<int32_t> creationCount{0};

// UTF-8, else the system code page, else empty.
void convertToNarrow(String& text) {
    if (text.toMultiByte(kUtf8) || text.toMultiByte(kSystemCodePage)) {
        return;
    }
    text.assign("");
}

} // namespace

IBLFX* createBlFxAudioEffect() {
    // fetch_add returns the count before the increment, so only the first creation sees 0 and
    // initialises the module.
    if (creationCount.fetch_add(1) == 0 && Beatloom::BeatloomModule::initModule(nullptr) == 0) {
        return nullptr;
    }
    return new BLFX();
}

BLFX::BLFX()
    : changes_(new Kmx::ParameterChanges(kChangeQueues)),
      inputTable_(static_cast<size_t>(inputChannels_), nullptr),
      outputTable_(static_cast<size_t>(outputChannels_), nullptr) {}

BLFX::~BLFX() {
    // Ends the component before the change list it is given in process loses this object's
    // reference.
    shutdown();
    changes_->release();
}

// Lifetime

int32_t BLFX::activate() {
    if (active_) {
        return 1;
    }
    component_ = new Beatloom::BLFXSingleComponent();
    // Whichever step fails, the component is ended and the pointer cleared, so active_ stays false
    // and a later activate starts with a fresh one.
    if (component_->initialize(nullptr) != kResultOk || !prepare()) {
        endComponent();
        return 0;
    }
    active_ = true;
    return 1;
}

bool BLFX::prepare() {
    Kmx::ProcessSetup setup;
    setup.processMode = Kmx::kRealtime;
    setup.symbolicSampleSize = Kmx::kSample32;
    setup.maxSamplesPerBlock = maxSamplesPerBlock_;
    setup.sampleRate = sampleRate_;
    context_.tempo = tempo_;
    context_.sampleRate = sampleRate_;
    context_.state |= Kmx::ProcessContext::kTempoValid;
    // The order matters: set up, activate, start processing. The first refusal stops the chain,
    // and setMaxSamplesPerBlock undoes the last two steps in reverse.
    return component_->setupProcessing(setup) == kResultOk && component_->setActive(true) == kResultOk &&
           component_->setProcessing(true) == kResultOk;
}

void BLFX::endComponent() {
    if (component_ != nullptr) {
        component_->terminate();
        component_->release();
        // Clearing the pointer makes a second call do nothing and lets the null checks in the
        // other methods take effect.
        component_ = nullptr;
    }
}

int32_t BLFX::shutdown() {
    if (!active_) {
        return 1;
    }
    endComponent();
    active_ = false;
    return 1;
}

uint32_t BLFX::latencySamples() {
    return component_ != nullptr ? component_->getLatencySamples() : 0;
}

void BLFX::setSampleRate(double hz) {
    sampleRate_ = hz;
    // Passes the unchanged block size just for the restart, in which prepare hands over the new
    // rate. Without a component the rate is only stored, and activate applies it.
    setMaxSamplesPerBlock(maxSamplesPerBlock_);
}

int32_t BLFX::setMaxSamplesPerBlock(int32_t frames) {
    if (component_ == nullptr) {
        return 0;
    }
    // The component must be stopped before it is set up again. If it refuses, the stored block
    // size stays as it was.
    if (component_->setProcessing(false) != kResultOk || component_->setActive(false) != kResultOk) {
        return 0;
    }
    maxSamplesPerBlock_ = frames;
    // Drops the channel pointers of the last block. Neither this method nor process takes a lock,
    // so the two must not run at the same time.
    inputTable_.assign(static_cast<size_t>(inputChannels_), nullptr);
    outputTable_.assign(static_cast<size_t>(outputChannels_), nullptr);
    return prepare() ? 1 : 0;
}

void BLFX::setTimeSignature(int32_t numerator, int32_t denominator) {
    numerator_ = numerator;
    denominator_ = denominator;
}

// Audio thread

int32_t BLFX::process(float** inputs, int32_t inputCount, float** outputs, int32_t outputCount,
                      int32_t frames) {
    // The tables have exactly these sizes, so the check keeps the copy loops in bounds. A refused
    // call returns before clearQueue and leaves queued changes for the next block.
    if (inputCount != inputChannels_ || outputCount != outputChannels_) {
        return 0;
    }
    context_.tempo = tempo_;
    context_.sampleRate = sampleRate_;
    context_.projectTimeMusic = songPosition_;
    context_.barPositionMusic = barStart_;
    context_.cycleStartMusic = cycleStart_;
    context_.cycleEndMusic = cycleEnd_;
    context_.timeSigNumerator = numerator_;
    context_.timeSigDenominator = denominator_;
    // Built anew for each block, so a flag from the previous one cannot linger. Stopped with the
    // cycle on, it holds kContextState and kCycleState but not kPlaying.
    context_.state =
        kContextState | (playing_ ? Kmx::ProcessContext::kPlaying : 0u) | (cycleActive_ ? kCycleState : 0u);

    for (int32_t c = 0; c < inputCount; ++c) {
        inputTable_[static_cast<size_t>(c)] = inputs[c];
    }
    for (int32_t c = 0; c < outputCount; ++c) {
        outputTable_[static_cast<size_t>(c)] = outputs[c];
    }
    inputBuffers_ = {inputChannels_, 0, inputTable_.data()};
    outputBuffers_ = {outputChannels_, 0, outputTable_.data()};
    Kmx::ProcessData data;
    data.processMode = Kmx::kRealtime;
    data.symbolicSampleSize = Kmx::kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBuffers_;
    data.outputs = &outputBuffers_;
    data.inputParameterChanges = changes_;
    data.processContext = &context_;
    const int32_t answer = component_ != nullptr && component_->process(data) == kResultOk ? 1 : 0;
    // Runs even if the component failed or is absent, so a change is offered to one block at most.
    changes_->clearQueue();
    return answer;
}

// Parameters

int32_t BLFX::parameterCount() {
    return component_ != nullptr ? component_->parameterCount() : 0;
}

uint32_t BLFX::parameterIdAt(int32_t index) {
    Kmx::ParameterInfo info;
    if (component_ == nullptr || component_->describeParameter(index, info) != kResultOk) {
        // Becomes -1 when cast to int32_t, which is how selectParameterEntry recognises a failed
        // lookup.
        return static_cast<uint32_t>(-1);
    }
    return info.id;
}

bool BLFX::titleOf(uint32_t id, std::string& title) {
    if (component_ == nullptr) {
        return false;
    }
    const int32_t count = component_->parameterCount();
    for (int32_t i = 0; i < count; ++i) {
        Kmx::ParameterInfo info;
        // Ids are not indices, so the list is searched; title is written only when a match is
        // found.
        if (component_->describeParameter(i, info) == kResultOk && info.id == id) {
            String text(info.title);
            convertToNarrow(text);
            title = text.text8();
            return true;
        }
    }
    return false;
}

int32_t BLFX::copyParameterTitle(uint32_t id, char* destination, size_t capacity) {
    std::string title;
    if (destination == nullptr || capacity == 0 || !titleOf(id, title)) {
        return 0;
    }
    size_t n = std::min(title.size(), capacity - 1);
    // Avoids cutting a UTF-8 character in half. "Größe" has 7 bytes; with capacity 6, n starts at
    // 5, where the second byte of "ß" lies, steps back to 4, and "Grö" is copied. A title that
    // fits whole skips the loop.
    while (n > 0 && n < title.size() && (static_cast<uint8_t>(title[n]) & 0xC0) == 0x80) {
        --n; // title[n] continues a character that begins before it
    }
    std::memcpy(destination, title.data(), n);
    destination[n] = 0;
    return 1;
}

// The change waits in changes_ for the next process call, so sampleOffset counts from the start of
// that block. A result of 1 means queued, not yet applied.
int32_t BLFX::queueParameterChange(uint32_t id, int32_t sampleOffset, double normalized) {
    int32_t index = 0;
    Kmx::IParamValueQueue* queue = changes_->findOrAddQueue(id, index);
    if (queue == nullptr) {
        return 0;
    }
    return queue->addPoint(sampleOffset, normalized, index) == kResultOk ? 1 : 0;
}

double BLFX::normalizedValue(uint32_t id) {
    return component_ != nullptr ? component_->normalizedValue(id) : 0.0;
}

int32_t BLFX::stepCount(uint32_t id) {
    Kmx::Parameter* parameter = component_ != nullptr ? component_->parameterObject(id) : nullptr;
    // Unknown parameters give -1 because 0 is a valid step count.
    return parameter != nullptr ? parameter->info().stepCount : -1;
}

const char* BLFX::valueText(uint32_t id, double normalized) {
    char16_t text[Kmx::kTextUnits] = {};
    if (component_ == nullptr || component_->valueToText(id, normalized, text) != kResultOk) {
        return nullptr;
    }
    // The text lives in a member shared with parameterTitle, and setGridSize and the group
    // triggers overwrite it as well. Callers should copy it before calling any of these.
    valueText_.assign(text);
    convertToNarrow(valueText_);
    return valueText_.text8();
}

const char* BLFX::parameterTitle(uint32_t id) {
    std::string title;
    if (!titleOf(id, title)) {
        return nullptr;
    }
    valueText_.assign(title.c_str());
    return valueText_.text8();
}

int32_t BLFX::idByTitle(const char* title) {
    if (title == nullptr) {
        return -1;
    }
    const int32_t count = parameterCount();
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t id = parameterIdAt(i);
        std::string candidate;
        // Exact and case-sensitive; the first match wins. Each titleOf call searches the list
        // again, so the cost grows with the square of the parameter count.
        if (titleOf(id, candidate) && candidate == title) {
            return static_cast<int32_t>(id);
        }
    }
    return -1;
}

int32_t BLFX::setParameterByTitle(const char* title, double normalized) {
    const int32_t id = idByTitle(title);
    return id >= 0 ? queueParameterChange(static_cast<uint32_t>(id), 0, normalized) : 0;
}

double BLFX::defaultValue(uint32_t id) {
    Kmx::Parameter* parameter = component_ != nullptr ? component_->parameterObject(id) : nullptr;
    return parameter != nullptr ? parameter->info().defaultNormalizedValue : 0.0;
}

double BLFX::defaultValueByTitle(const char* title) {
    const int32_t id = idByTitle(title);
    return id >= 0 ? defaultValue(static_cast<uint32_t>(id)) : 0.0;
}

// Grid and effect groups

int32_t BLFX::selectParameterEntry(const char* text, bool on) {
    if (component_ == nullptr) {
        return 0;
    }
    const int32_t count = parameterCount();
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t id = parameterIdAt(i);
        if (static_cast<int32_t>(id) < 0) {
            continue;
        }
        const int32_t steps = stepCount(id);
        if (steps < 0) {
            continue;
        }
        // Steps are the gaps between entries, hence the inclusive bound: 4 steps give 5 entries,
        // and j = 3 stands for 0.75. With 0 steps the one entry is tried at 0.0, avoiding 0.0 / 0,
        // which is not a number.
        for (int32_t j = 0; j <= steps; ++j) {
            const double value = steps != 0 ? static_cast<double>(j) / steps : 0.0;
            const char* entry = valueText(id, value);
            if (entry != nullptr && std::strcmp(entry, text) == 0) {
                // The search ends at the first parameter showing this text. Switching off sends
                // 0.0 to that parameter, whatever value the text belongs to.
                return queueParameterChange(id, 0, on ? value : 0.0);
            }
        }
    }
    return 0;
}

int32_t BLFX::setGridSize(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(std::size(kGridTexts))) {
        return 0;
    }
    return selectParameterEntry(kGridTexts[index], true);
}

int32_t BLFX::triggerGroup(uint32_t id, const char* const* texts, int32_t count, int32_t index, int32_t on) {
    // Index 0 resets the group: it queues 0.0 for id and ignores on. From 1 upwards the index
    // picks a text, and the parameter is found by that text, not by id.
    if (index == 0) {
        return component_ != nullptr ? queueParameterChange(id, 0, 0.0) : 0;
    }
    if (index < 1 || index > count) {
        return 0;
    }
    return selectParameterEntry(texts[index - 1], on != 0);
}

int32_t BLFX::triggerEffectGroup1(int32_t index, int32_t on) {
    // Index 4 selects "Scratch", 8 is out of range and returns 0, and 0 queues 0.0 for parameter
    // 3001.
    return triggerGroup(3001, kGroup1Texts, static_cast<int32_t>(std::size(kGroup1Texts)), index, on);
}

int32_t BLFX::triggerEffectGroup2(int32_t index, int32_t on) {
    return triggerGroup(3002, kGroup2Texts, static_cast<int32_t>(std::size(kGroup2Texts)), index, on);
}

int32_t BLFX::triggerEffectGroup3(int32_t index, int32_t on) {
    return triggerGroup(3003, kGroup3Texts, static_cast<int32_t>(std::size(kGroup3Texts)), index, on);
}

int32_t BLFX::triggerEffectGroup4(int32_t index, int32_t on) {
    // Two texts, so index 2 is "Mute" and 3 is refused.
    return triggerGroup(3004, kGroup4Texts, static_cast<int32_t>(std::size(kGroup4Texts)), index, on);
}

const char* BLFX::versionString() {
    return kVersion;
}

} // namespace Brimvale::inline BRIMVALE_SIDE

#endif // BRIMVALE_SIDE_APP
