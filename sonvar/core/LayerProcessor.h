#pragma once
// The processor of one layer of a program: its sub-layers and zones, its MIDI chain and busses,
// its own parameters, the standard layer module its MIDI settings ask for, and the context it
// prepares for its children (tuning chain, mute and solo, key switches).

#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>

#include "brimvale/base/FLock.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/ModuleContainerProcessor.h"
#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/core/SyncArray.h"

namespace Sonvar {

class MidiModuleProcessor;
class QuickControl;
class QuickControlComponent;
class StdLayerParameterAlgo;
class VariationGroups;
class ZoneProcessor;

/** Edits, `collectGarbage`, `setZoneManager` and the standard module's updates run on the
    control side; `prepareContext`, `process`, `prepareBlock` and `commitChanges` on the audio
    thread, which reads only the active arrays. */
class LayerProcessor : public ModuleProcessor, public ModuleContainerProcessor {
    BRIMVALE_CLASS(LayerProcessor, ModuleProcessor)
public:
    static constexpr Brimvale::FUID iid{0x3E7A1C42, 0x6B2D4F11, 0x9C85E2A7, 0x0D41B936};
    static constexpr int32_t kKeys = 128;
    static constexpr int32_t kQuickControls = 11;
    /** Layer parameter ids. */
    enum Parameter : int32_t {
        kOctave = 21, kCoarse = 22, kFine = 23, kLayerMute = 24, kLayerSolo = 25, kPreloadedBytes = 26,
        kLowVelocity = 27, kHighVelocity = 28, kLowKey = 29, kHighKey = 30, kVelocityCurve = 31, kMidiMute = 32,
        kRepedalling = 33, kSostenuto = 34, kZavuvuvaManagement = 35, kKeySwitchStartKey = 36,
        kTransposeKeySwitches = 37, kLevel = 38, kPan = 39, kSustain = 41, kPropagateQuickControls = 50,
        kDisableSoundEditing = 51, kCategory = 52, kBypassInserts = 55, kHoldMidiControllers = 57,
        kKeySwitchMode = 58, kDefaultKeySwitch = 59, kVelocityFade = 60, kVelocityControllerMode = 61,
        kInheritVelocitySettings = 62, kVelocityController = 63, kGlobalAlternateKeys = 70,
        kPreloadLevel = 71, kDesiredPreloadLevel = 72,
    };

    LayerProcessor();
    using ModuleContainerProcessor::getBusCount;
    using ModuleProcessor::getBusCount;

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;

    // Children (control side).
    bool insertSubLayerProcessor(int32_t index, LayerProcessor* layer);
    bool removeSubLayerProcessor(int32_t index);
    bool insertZoneProcessor(int32_t index, ZoneProcessor* zone);
    bool removeZoneProcessor(int32_t index);
    int32_t getSubLayerCount() const { return subLayers_.count(); }
    LayerProcessor* getPendingSubLayerProcessor(int32_t index) const;
    int32_t getZoneCount() const { return zones_.count(); }
    ZoneProcessor* getPendingZoneProcessor(int32_t index) const;
    /** Audio thread: bounded by the active count. */
    ZoneProcessor* getZoneProcessor(int32_t index) const;
    LayerProcessor* getSubLayerProcessor(int32_t index) const;

    // Settings.
    int32_t getCurrentKeySwitch() const { return currentKeySwitch_; }
    int32_t getEffectiveVelocityMode() const { return effectiveVelocityMode_; }
    bool getEffectiveVelocityFade() const { return effectiveVelocityFade_; }
    int32_t getEffectiveVelocityController() const { return effectiveVelocityController_; }
    ModuleProcessor* getParentProcessor() const { return parent(); }
    /** The quick control 0..10, else null. */
    QuickControl* getQuickControl(int32_t index) const;
    const std::bitset<kKeys>& globalAlternateKeys() const { return alternateKeys_; }
    bool isContentChanged() const { return contentChanged_; }
    void setContentChanged() { contentChanged_ = true; }
    /** Whether every MIDI-relevant parameter (21, 22, 27..35, 41) holds its default. */
    bool areMidiParametersDefault();
    /** Control side: inserts or retires the standard module as the MIDI settings ask. */
    void updateLayerParameterModule();
    StdLayerParameterAlgo* standardModule() const { return standardEnabled_ ? standardModule_ : nullptr; }
    bool isStandardModuleEnabled() const { return standardEnabled_; }
    const BlockTuning& tuning() const { return tuning_; }
    /** Group 4: the mode groups its zones take turns in. */
    VariationGroups& variationGroups() { return *variations_; }
    double levelGain() const { return levelGain_; }
    double fineFactor() const { return fineFactor_; }
    double pan() const { return pan_; }
    int32_t holdControllers() const { return holdControllers_; }
    bool bypassesInserts() const { return (layerFlags_ & 2) != 0; }
    int32_t preloadLevel() const { return preloadLevel_; }
    /** Set on a program when its zone manager asked for a rebuild. */
    bool relinkRequested() const { return relinkRequest_; }
    void requestRelink() { relinkRequest_ = true; }

    /** The quick controls' targets may ask for the standard module: re-evaluated at the next
        update. */
    void setQuickControls(ModuleQuickControls* controls) {
        ModuleProcessor::setQuickControls(controls);
        midiSettingsChanged_ = true;
    }

    // Module processor hooks.
    void setParameterValue(int32_t parameterId, double value) override;
    double getParameterValue(int32_t parameterId) override;
    void setParameterData(int32_t parameterId, Brimvale::IBStream* stream) override;
    bool isDirectParameter(int32_t parameterId) override { return parameterId == 0x40001; }
    void setZoneManager(ZoneManager* manager) override;
    int32_t setupLinks(LinkContext& link) override;
    int32_t setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override;
    /** Control side. The base, then the layer's MIDI modules, busses (with their inserts) and
        sub-layers switch with it. */
    int32_t setProcessing(bool state) override;
    int32_t prepareContext(BlockContext& context, int32_t mode) override;
    void commitChanges() override;
    void prepareBlock(BlockContext& context) override;
    int32_t process(BlockContext& context) override;
    void collectGarbage(int32_t mode) override;
    bool hasActiveChildren() override { return subLayers_.activeCount() > 0 || zones_.activeCount() > 0; }

protected:
    ~LayerProcessor() override;
    int32_t processChildren(BlockContext& context) override;
    void setupChildLinks(LinkContext& link) override;

private:
    void renumberZones(int32_t from);
    void markContentChangedUp();
    void mirrorSettings();
    bool quickControlNeedsModule() const;

    LockFree::SyncArray<LayerProcessor*> subLayers_;
    LockFree::SyncArray<ZoneProcessor*> zones_;
    std::unique_ptr<QuickControlComponent> quickControls_;
    std::unique_ptr<VariationGroups> variations_;
    StdLayerParameterAlgo* standardModule_ = nullptr;
    Brimvale::Base::Thread::FLock layerLock_{"FLock"};
    BlockContext layerContext_;
    BlockTuning tuning_;
    std::bitset<kKeys> alternateKeys_;
    double fineCents_ = 0.0;
    double fineFactor_ = 1.0;
    double levelNormalized_ = 0.5;
    double levelGain_ = 1.0;
    double pan_ = 0.0;
    double velocityCurveNormalized_ = 0.0;
    int32_t octave_ = 0;
    int32_t coarse_ = 0;
    int32_t lowKey_ = 0;
    int32_t highKey_ = 127;
    int32_t lowVelocity_ = 0;
    int32_t highVelocity_ = 127;
    int32_t velocityCurve_ = 0;
    int32_t keySwitchStartKey_ = 0;
    int32_t keySwitchMode_ = 0;
    int32_t defaultKeySwitch_ = 0;
    int32_t currentKeySwitch_ = -1;
    int32_t holdControllers_ = 2;
    int32_t velocityControllerMode_ = 0;
    int32_t velocityController_ = -1;
    int32_t effectiveVelocityMode_ = 0;
    bool effectiveVelocityFade_ = true;
    int32_t effectiveVelocityController_ = -1;
    int32_t layerFlags_ = 0;
    int32_t preloadLevel_ = 0;
    int32_t desiredPreloadLevel_ = 0;
    bool inheritVelocitySettings_ = true;
    bool velocityFade_ = true;
    bool midiMute_ = false;
    bool repedalling_ = false;
    bool sostenuto_ = false;
    bool sustain_ = false;
    bool zavuvuvaManagement_ = false;
    bool transposeKeySwitches_ = false;
    bool midiSettingsChanged_ = false;
    bool midiModuleRequired_ = false;
    bool standardEnabled_ = false;
    bool contentChanged_ = false;
    bool relinkRequest_ = false;
};

} // namespace Sonvar
