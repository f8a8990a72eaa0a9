#pragma once
// What differs between the phrase player's eight variations: timing, scales, the phrase and the
// user pattern, with the exchange slots that hand data to the audio thread without a lock.

#include <cstdint>
#include <vector>

#include "sonvar/core/Component.h"
#include "sonvar/core/SyncPointer.h"
#include "sonvar/voice/PhraseData.h"
#include "sonvar/voice/PhrasorArpeggio.h"

namespace Sonvar {

/** newest / inUse / retired of one kind of phrase data; the slot owns all three. */
using PhraseSlot = LockFree::SyncPointer<PhrasorArpeggio, LockFree::OwnedHolding>;

/** The main state of a phrase player and each of its seven variation components. Parameters
    arrive on the audio thread; data (`setParameterData`) on the control side, which builds the
    new phrase and hands it in; the audio thread only takes the newest (`phrase`, `pattern`). */
class PhrasorState : public Component<PhrasorState> {
public:
    enum Parameter : int32_t {
        kSwingId = 4, kTempoId = 11, kTempoScaleId = 12, kVelocityScaleId = 15, kGateScaleId = 16, kArpDataId = 19,
        kOctaveRangeId = 20, kFilenameId = 22, kFilterNoisesId = 24, kTriggerPadId = 26, kMuteId = 27,
        kUserModeId = 100, kUserArpModeId = 102, kPatternLengthId = 103, kUserArpDataId = 104,
        kUserArpNameId = 105, kEnablePhraseId = 106, kTempoSyncId = 107, kTimeId = 108, kWrapId = 140,
        kKeyReplaceId = 150,
    };
    static constexpr int32_t kStateIds[] = {4, 11, 12, 15, 16, 19, 20, 22, 24, 27, 26,
                                            100, 102, 103, 104, 105, 140, 150, 106, 107, 108};
    static constexpr int32_t kTempoScaleCount = 23;
    static constexpr int32_t kDefaultTempoScale = 9; // "1/16"

    static bool isStateId(int32_t id);
    /** "Tempo Scale" entry `index` as a length in sixteenths. */
    static double tempoScaleSixteenths(int32_t index);

    /** Audio thread. True when `id` is a state parameter; data ids are taken by setStateData. */
    bool setStateParameter(int32_t id, double normalized);
    void setParameter(int32_t id, double normalized) override { setStateParameter(id, normalized); }
    /** The normalised value of a state parameter. */
    double getParameter(int32_t id) override;
    /** Control side. 19 a phrase, 104 a user pattern; 22 and 105 are the controller's. False for
        other ids and for bytes the data refuses. */
    bool setStateData(int32_t id, const uint8_t* bytes, int32_t size);
    void setParameterData(int32_t id, Brimvale::IBStream* stream) override;
    int32_t setParameterDataBytes(int32_t id, const uint8_t* bytes, int32_t count) override {
        return setStateData(id, bytes, count) ? 0 : -1;
    }
    /** 104 the user steps, 19 the newest phrase; -1 for other ids. */
    int32_t getParameterData(int32_t id, Brimvale::IBStream* stream) override;
    ComponentBase* createInstance() const override { return nullptr; }

    /** Control side. The slot takes `phrase`, freeing a retired one first and a newest one never
        taken into use. */
    static void handIn(PhraseSlot& slot, PhrasorArpeggio* phrase) { slot.handIn(phrase); }
    /** Audio thread. Adopts the newest unless a retired one still waits; the one in use. */
    static const PhrasorArpeggio* takeNewest(PhraseSlot& slot) {
        slot.commit();
        return slot.inUse();
    }
    /** Audio thread: the loaded phrase and the converted user pattern in use (null when none). */
    const PhrasorArpeggio* phrase() { return takeNewest(phraseSlot); }
    const PhrasorArpeggio* pattern() { return takeNewest(stepSlot); }
    /** Control side: frees what the audio thread retired. */
    void dropRetired() {
        phraseSlot.collect();
        stepSlot.collect();
    }
    /** Whether phrase events or user steps were handed in (control side). */
    bool hasPhraseEvents() const;
    bool hasUserSteps() const { return !userSteps.empty(); }

    PhraseSlot phraseSlot;
    PhraseSlot stepSlot;
    int32_t triggerPadMask = 0;
    float swing = 0.0f;
    float gateScale = 1.0f;
    float velocityScale = 1.0f;
    bool tempoSync = true;
    float tempo = 0.0f;
    float noteScale = 1.0f;
    float time = 500.0f;
    bool filterNoises = false;
    bool mute = false;
    int32_t octaveRange = 0;
    bool enablePhrase = true;
    bool userMode = false;
    int32_t userArpMode = 0;
    /** In whole notes. */
    float patternLength = 0.0625f;
    std::vector<UserStep> userSteps; // control side
    bool patternLengthChanged = false;
    bool userControllersReset = false;
    int32_t wrap = 0;
    float keyReplace = 0.0f;

private:
    double normalizedOf(int32_t id) const;

    double tempoSyncValue_ = 1.0;
    double tempoScaleValue_ = 9.0 / 22.0;
    double filterNoisesValue_ = 0.0;
    double muteValue_ = 0.0;
    double enablePhraseValue_ = 1.0;
    double userModeValue_ = 0.0;
};

} // namespace Sonvar
