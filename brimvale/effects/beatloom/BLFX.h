#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brimvale/base/String.h"
#include "brimvale/effects/beatloom/IBLFX.h"
#include "brimvale/sdk/host/ParameterChanges.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

#if defined(BRIMVALE_SIDE_APP)

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {
class BLFXSingleComponent;
}

namespace Brimvale::inline BRIMVALE_SIDE {

/** The app's loop-mashing effect: drives one BLFXSingleComponent in-process (no factory, no
    host context, no proxies). The owner serialises all calls; parameter changes queue until the
    next `process`. Destroying an active effect shuts it down. */
class BLFX final : public IBLFX {
public:
    static constexpr double kDefaultTempo = 120.0;
    static constexpr double kDefaultSampleRate = 44100.0;
    static constexpr int32_t kDefaultBlockSize = 1024;
    static constexpr int32_t kChannels = 2;
    static constexpr int32_t kChangeQueues = 1024;

    BLFX();
    ~BLFX() override;
    BLFX(const BLFX&) = delete;
    BLFX& operator=(const BLFX&) = delete;

    /** 1 when active afterwards; a failed step ends the component, so the next call retries. */
    int32_t activate() override;
    int32_t shutdown() override;
    uint32_t latencySamples() override;
    /** Audio thread. 0 for other channel counts or while inactive. Allocates nothing. */
    int32_t process(float** inputs, int32_t inputCount, float** outputs, int32_t outputCount,
                    int32_t frames) override;
    void setTempo(double bpm) override { tempo_ = bpm; }
    void setSampleRate(double hz) override;
    int32_t setMaxSamplesPerBlock(int32_t frames) override;
    void setPlaying(int32_t playing) override { playing_ = playing != 0; }
    void setTimeSignature(int32_t numerator, int32_t denominator) override;
    void setProjectTimeMusic(double quarters) override { songPosition_ = quarters; }
    void setBarPositionMusic(double quarters) override { barStart_ = quarters; }
    void setCycleActive(int32_t active) override { cycleActive_ = active != 0; }
    void setCycleStartMusic(double quarters) override { cycleStart_ = quarters; }
    void setCycleEndMusic(double quarters) override { cycleEnd_ = quarters; }

    int32_t parameterCount() override;
    uint32_t parameterIdAt(int32_t index) override;
    int32_t copyParameterTitle(uint32_t id, char* destination, size_t capacity) override;
    int32_t queueParameterChange(uint32_t id, int32_t sampleOffset, double normalized) override;
    double normalizedValue(uint32_t id) override;
    int32_t stepCount(uint32_t id) override;
    const char* valueText(uint32_t id, double normalized) override;
    void noOperation1() override {}
    void noOperation2() override {}
    const char* parameterTitle(uint32_t id) override;
    int32_t setParameterByTitle(const char* title, double normalized) override;
    double defaultValue(uint32_t id) override;
    double defaultValueByTitle(const char* title) override;

    int32_t setGridSize(int32_t index) override;
    int32_t triggerEffectGroup1(int32_t index, int32_t on) override;
    int32_t triggerEffectGroup2(int32_t index, int32_t on) override;
    int32_t triggerEffectGroup3(int32_t index, int32_t on) override;
    int32_t triggerEffectGroup4(int32_t index, int32_t on) override;
    const char* versionString() override;

    bool isActive() const { return active_; }
    /** The context of the next block, filled by `process`. */
    const Kmx::ProcessContext& processContext() const { return context_; }
    /** The changes waiting for the next block. */
    Kmx::ParameterChanges& pendingChanges() { return *changes_; }
    Beatloom::BLFXSingleComponent* component() const { return component_; }

private:
    bool prepare();
    void endComponent();
    /** The title of `id` as UTF-8; false when no parameter has it. */
    bool titleOf(uint32_t id, std::string& title);
    int32_t triggerGroup(uint32_t id, const char* const* texts, int32_t count, int32_t index, int32_t on);
    int32_t selectParameterEntry(const char* text, bool on);
    int32_t idByTitle(const char* title);

    String valueText_;
    double tempo_ = kDefaultTempo;
    double sampleRate_ = kDefaultSampleRate;
    double songPosition_ = 0.0;
    double barStart_ = 0.0;
    double cycleStart_ = 0.0;
    double cycleEnd_ = 0.0;
    Kmx::ProcessContext context_;
    Kmx::BusBuffers inputBuffers_;
    Kmx::BusBuffers outputBuffers_;
    Kmx::ParameterChanges* changes_;                     // one reference
    Beatloom::BLFXSingleComponent* component_ = nullptr; // one reference; null while inactive
    int32_t maxSamplesPerBlock_ = kDefaultBlockSize;
    int32_t inputChannels_ = kChannels;
    int32_t outputChannels_ = kChannels;
    int32_t numerator_ = 4;
    int32_t denominator_ = 4;
    bool active_ = false;
    bool playing_ = false;
    bool cycleActive_ = false;
    std::vector<float*> inputTable_;
    std::vector<float*> outputTable_;
};

} // namespace Brimvale::inline BRIMVALE_SIDE

#endif // BRIMVALE_SIDE_APP
