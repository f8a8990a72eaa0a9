#pragma once
// The layer's "Voice Management" settings and the voice manager they make.

#include <cstdint>

#include "sonvar/core/Component.h"
#include "sonvar/core/VoiceGroupsData.h"

namespace Sonvar {

struct LinkContext;
class VoiceManager;

/** Group 1 of the layer layout. Settings arrive on the audio thread; the manager hangs under the
    link context's manager in the link pass. */
class VoiceManagerComponent : public Component<VoiceManagerComponent> {
public:
    enum Parameter : int32_t {
        kVoiceManagerMode = 1,
        kPolyphony = 2,
        kKeyPolyphony = 3,
        kVoiceMode = 4,
        kTriggerMode = 5,
        kMonoMode = 6,
        kVoiceManagerLayer = 8,
        kNoteFadeOut = 9,
        kLowAmplitudeStealing = 10,
        kProtectedNotes = 11,
        kVoiceGroups = 20,
        kVoiceGroupTable = 21,
        kSustainMode = 22,
        kSustainHandling = 23,
        kRetriggerVoices = 24,
        kIndependentTrunk = 25,
        kPlayRelease = 26,
    };
    enum Flag : int32_t {
        kProgramMode = 1,
        kMonoFlag = 2,
        kLowAmplitudeFlag = 4,
        kProgramLevel = 8,
        kVoiceGroupsFlag = 16,
    };

    /** Control side: also makes the manager that "On" will take, so that switching a layer's
        manager on from the audio thread allocates nothing. */
    VoiceManagerComponent();
    /** A program's own component: independent spare and current managers. */
    static VoiceManagerComponent* createForProgram();
    /** Control side. Hands the current manager to its root for detaching; lets the others go. */
    ~VoiceManagerComponent() override;

    void setParameter(int32_t id, double normalized) override;
    void setParameterData(int32_t id, Brimvale::IBStream* stream) override;
    int32_t setParameterDataBytes(int32_t id, const uint8_t* bytes, int32_t count) override;
    bool isParameterDataEqual(int32_t id, Brimvale::IBStream* stream) override;

    /** Link pass: hangs the current manager under the context's and makes it the context's;
        in program mode the context takes the nearest independent manager. True when the
        context's manager was set. */
    bool attach(LinkContext& context);
    /** Replaces the current manager by a new one with the current settings. */
    void createManager();

    VoiceManager* currentManager() const { return current_; }
    VoiceManager* spareManager() const { return spare_; }
    const VoiceGroupsData& voiceGroupTable() const { return groups_; }
    int32_t flags() const { return flags_; }
    int32_t polyphony() const { return polyphony_; }
    int32_t keyPolyphony() const { return keyPolyphony_; }
    int32_t sustainMode() const { return sustainMode_; }
    double noteFadeOutMs() const { return noteFadeOutMs_; }

private:
    /** A manager with every current setting; independent for a program-level component. */
    VoiceManager* newManager() const;
    /** Every current setting onto `manager`. */
    void configure(VoiceManager& manager) const;
    /** "On" for a layer: the manager made in advance, else a new one. */
    VoiceManager* takeReserve();
    /** "Off" or "Program" for a layer: detached and kept, since the audio thread frees nothing. */
    void retireCurrent();
    void applyGroupTable(VoiceManager& manager) const;
    void setVoiceManagerMode(int32_t mode);
    void replaceCurrent(VoiceManager* manager);
    int32_t effectiveSustainMode() const;

    VoiceManager* current_ = nullptr;
    VoiceManager* spare_ = nullptr;
    VoiceManager* previous_ = nullptr;
    VoiceManager* reserve_ = nullptr;
    VoiceManager* retired_ = nullptr;
    VoiceGroupsData groups_;
    int32_t polyphony_ = 128;
    int32_t keyPolyphony_ = 128;
    int32_t voiceMode_ = 0;
    int32_t triggerMode_ = 0;
    int32_t protectedNotes_ = 0;
    int32_t sustainMode_ = 0;
    bool sustainHandling_ = false;
    bool retriggerVoices_ = false;
    bool independentTrunk_ = false;
    bool playRelease_ = false;
    double noteFadeOutMs_ = 0.0;
    int32_t flags_ = 0;
    bool pendingSwitch_ = false;
};

} // namespace Sonvar
