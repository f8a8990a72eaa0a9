#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "brimvale/effects/beatloom/Beatloom.h"
#include "brimvale/effects/beatloom/ButtonStack.h"
#include "brimvale/effects/beatloom/EffectEventQueue.h"
#include "brimvale/sdk/kmx/SingleComponentEffect.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

class BeatMarkRing;
class CycleEffect;
class GateEffect;
class RecordBuffer;
class StutterEffect;
class TapeEffect;
class TimeStretch;

/** The loop-mashing effect as one object that is processor and controller: a grid clock locked
    to the host's tempo, four effect groups switched at grid steps (by parameter changes or held
    MIDI keys) and a time stretcher per channel. Its one stored state is the "dict" record with
    the grid size. The host keeps set-up, state operations and processing from overlapping. */
class BLFXSingleComponent final : public Kmx::SingleComponentEffect {
public:
    static constexpr Kmx::ParamId kBypassId = 2001;
    static constexpr Kmx::ParamId kFirstButtonId = 1000;
    static constexpr int32_t kButtons = 19;
    static constexpr int32_t kMaxChannels = 8;
    /** Frame size of the stretchers, their latency: long enough to resolve a tone's pitch. */
    static constexpr int32_t kStretchFrame = 1024;
    static constexpr int32_t kStretchOverlap = 4;
    static constexpr double kRecordSeconds = 8.5;
    static constexpr int32_t kMinCapacity = 2048;
    static constexpr int32_t kGridIndexDefault = 2;

    BLFXSingleComponent();
    ~BLFXSingleComponent() override;

    tresult findInterface(const FUID& iid, void** obj) override;

    /** Adds the buses and the 25 parameters. */
    tresult initialize(FUnknown* context) override;

    // Controller
    /** Reads the "dict" record: applies the grid size (0 when absent); answers 0. */
    tresult applyComponentState(IBStream* state) override;
    tresult loadState(IBStream*) override { return kResultOk; }
    /** The factory build writes the "dict" record here too. */
    tresult saveState(IBStream* state) override;
    tresult valueToText(Kmx::ParamId id, Kmx::ParamValue valueNormalized, char16_t text[128]) override;
    tresult beginEdit(Kmx::ParamId id) override;
    /** The FX buttons answer 0 without passing the edit on. */
    tresult performEdit(Kmx::ParamId id, Kmx::ParamValue valueNormalized) override;
    tresult endEdit(Kmx::ParamId id) override;

    // Component
    tresult getBusInfo(int32_t mediaType, int32_t direction, int32_t index, Kmx::BusInfo& info) override;
    tresult activateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) override;
    tresult setState(IBStream*) override { return kResultOk; }
    /** Writes the "dict" record; answers 0. */
    tresult getState(IBStream* state) override;

    // Processor
    /** One equal stereo-or-other arrangement per direction rebuilds the processing; else 1.
        A rebuild for the rate, block capacity and channels already built, with nothing processed
        since, keeps what is built: it would come out the same. */
    tresult setBusArrangements(Kmx::SpeakerArrangement* inputs, int32_t numIns,
                               Kmx::SpeakerArrangement* outputs, int32_t numOuts) override;
    uint32_t getLatencySamples() override;
    tresult setupProcessing(Kmx::ProcessSetup& setup) override;
    tresult setProcessing(bool state) override;
    /** Audio thread. Allocates nothing; 1 before a successful set-up. */
    tresult process(Kmx::ProcessData& data) override;
    uint32_t getTailSamples() override { return 0xFFFFFFFF; }

    // Queries
    int32_t gridIndex() const { return gridIndex_; }
    double gridFactor() const { return gridFactor_; }
    bool bypassed() const { return bypass_; }
    bool processing() const { return processing_; }
    double tempo() const { return tempo_; }
    double tempoMultiplier() const { return tempoMultiplier_; }
    double songPosition() const { return songPosition_; }
    double barStart() const { return barStart_; }
    uint64_t samplePosition() const { return samplePosition_; }
    int32_t channelCount() const { return channelCount_; }
    /** Group 1-4's current entry and transition state. */
    int32_t groupEntry(int32_t group) const { return groups_[static_cast<size_t>(group - 1)].entry; }
    int32_t groupTransition(int32_t group) const {
        return groups_[static_cast<size_t>(group - 1)].transition;
    }
    const EffectEventQueue& events() const { return events_; }
    const TimeStretch* stretcher(int32_t channel) const {
        return stretchers_[static_cast<size_t>(channel)].get();
    }

private:
    struct Group {
        int32_t entry = 0;
        int32_t lastReceived = 0;
        int32_t transition = 0; // 1 on from "None", 2 between entries, 3 off
    };
    struct Pass;

    /** What the processing objects are built for. */
    struct Layout {
        double sampleRate = 0.0;
        int32_t capacity = 0;
        int32_t channels = 0;
        bool operator==(const Layout&) const = default;
    };

    void writeState(IBStream* state) const;
    void setGrid(int32_t index);
    tresult rebuildProcessing();

    // Audio thread.
    void handleKeys(Kmx::ProcessData& data);
    void handleEffectKey(Kmx::ProcessData& data, int32_t key, bool pressed, int32_t offset);
    void handleGridKey(Kmx::ProcessData& data, int32_t key, bool pressed, int32_t offset);
    void handleParameterChanges(Kmx::ProcessData& data);
    void scheduleGroupChange(int32_t group, int32_t entry, int64_t time);
    void scheduleGridChange(int32_t index, int64_t time);
    void applyDueEvents();
    void updateTransport(const Kmx::ProcessData& data);
    void runPass(int32_t pass, const Kmx::ProcessData& data, uint64_t blockStart);
    void processSegment(int32_t pass, Pass& state, int32_t frames);
    void gridStep(int32_t pass, int32_t gridIndex);
    int32_t latency() const;

    int32_t gridIndex_ = kGridIndexDefault;
    double gridFactor_ = 1.0;
    bool bypass_ = false;
    bool processing_ = false;
    double sampleRate_ = 0.0;
    double tempo_ = 120.0;
    double songPosition_ = 0.0;
    double barStart_ = 0.0;
    double tempoMultiplier_ = 1.0;
    int32_t numerator_ = 4;
    int32_t denominator_ = 4;
    int32_t channelCount_ = 0;
    int32_t capacity_ = kMinCapacity;
    uint64_t samplePosition_ = 0;
    EffectEventQueue events_;
    std::array<Group, 4> groups_;
    std::array<ButtonStack, 4> groupKeys_;
    ButtonStack gridKeys_;

    std::shared_ptr<RecordBuffer> recorderA_;
    std::shared_ptr<RecordBuffer> recorderB_;
    std::shared_ptr<BeatMarkRing> beatMarks_;
    std::shared_ptr<TapeEffect> tape_;
    std::shared_ptr<StutterEffect> stutter_;
    std::shared_ptr<CycleEffect> cycle_;
    std::shared_ptr<GateEffect> gate_;
    std::array<std::unique_ptr<TimeStretch>, kMaxChannels> stretchers_;
    Layout built_;
    bool processedSinceBuild_ = false;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
