#pragma once
// The synth plug-in's edit controller.

#undef BRIMVALE_SIDE_APP
#ifndef BRIMVALE_SIDE_SYNTH
#define BRIMVALE_SIDE_SYNTH 1
#endif

#include <array>
#include <cstdint>

#include "brimvale/sdk/kmx/EditControllerEx1.h"
#include "sonvar/registry/IPlugComponentState.h"
#include "sonvar/registry/IPlugParametersCallbacks.h"

namespace Sonvar {

class Engine;
class InstanceDoc;
class ObjectContext;
class ParameterAssignmentsSetDoc;
class ParameterType;
class PlugProcessor;
class VintarroDoc;

/** Owns the synth's document tree (built once), the object context that binds it to the
    plug processor's engine, the layer document holding the 393 synth parameters and the
    assignment set linking them to engine parameters. It shows the host the first 290 synth
    parameters, the voice counter, the user-arpeggio steps and the MIDI controllers, converts
    their values, and saves and restores the synth's state for the plug processor.
    Control side, one thread at a time (the module's calling thread). */
class SynthellePlugController : public Brimvale::Kmx::EditControllerEx1,
                                public IPlugComponentState,
                                public IPlugParametersCallbacks {
    BRIMVALE_CLASS(SynthellePlugController, EditControllerEx1)
public:
    /** The state header's words after the version. */
    static constexpr uint32_t kStateKind = 0x20000001;
    static constexpr uint32_t kStateMarker = 0x7F000000;
    static constexpr uint32_t kOldestStateVersion = 0x08008000;
    /** Older states carry the LFO sync parameters of the first form. */
    static constexpr uint32_t kLegacyLfoSyncVersion = 0x28000000;
    /** States above this many archive bytes are refused. */
    static constexpr uint32_t kMaxStateSize = 16 * 1024 * 1024;
    // The fixed rows that follow the synth parameters in the host list.
    static constexpr Brimvale::Kmx::ParamId kNumVoicesId = 2000;
    static constexpr Brimvale::Kmx::ParamId kFirstStepId = 2048;
    static constexpr int32_t kStepStride = 16;
    static constexpr int32_t kStepRows = 9;
    static constexpr int32_t kSteps = 32;
    static constexpr Brimvale::Kmx::ParamId kFirstMidiControllerId = 0x1000000;
    static constexpr int32_t kMidiControllers = 130;
    static constexpr int32_t kFixedRows = 1 + kSteps * kStepRows + kMidiControllers;
    static constexpr int32_t kMidiControllerUnit = 0x1000001;

    SynthellePlugController();
    /** The factory's create function (context unused): the controller interface, count 1. */
    static Brimvale::FUnknown* createInstance(void* context);

    /** IPlugComponentState and IPlugParametersCallbacks itself, the rest as the base. */
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(EditControllerEx1)

    // Life cycle
    /** Builds the document tree (first time only) and the object context, makes a new layer
        document, fills the assignment set, then the base. -1 when no layer document was made. */
    Brimvale::tresult initialize(Brimvale::FUnknown* context) override;
    /** Releases the assignment set and the context and unbinds the documents from the engine;
        the documents stay, so a later initialize reuses the tree. */
    Brimvale::tresult terminate() override;
    /** Base connect; a peer that is no plug processor (a proxy) is sent "plugconnect" with this
        controller's token. */
    Brimvale::tresult connect(Brimvale::Kmx::IConnectionPoint* other) override;
    /** "plugconnect" carrying a live plug processor's token attaches to it; then the base. */
    Brimvale::tresult notify(Brimvale::Kmx::IMessage* message) override;

    // The host's parameter list
    /** The host's synth rows, then kFixedRows fixed rows. */
    int32_t parameterCount() override;
    /** 1 past the list. */
    Brimvale::tresult describeParameter(int32_t index, Brimvale::Kmx::ParameterInfo& info) override;
    /** 0, or -1 when the id has no text. */
    Brimvale::tresult valueToText(Brimvale::Kmx::ParamId id, Brimvale::Kmx::ParamValue value,
                                  char16_t text[128]) override;
    Brimvale::tresult textToValue(Brimvale::Kmx::ParamId id, const char16_t* text,
                                  Brimvale::Kmx::ParamValue& value) override;
    Brimvale::Kmx::ParamValue normalizedToPlain(Brimvale::Kmx::ParamId id, Brimvale::Kmx::ParamValue value) override;
    Brimvale::Kmx::ParamValue plainToNormalized(Brimvale::Kmx::ParamId id, Brimvale::Kmx::ParamValue plain) override;
    /** Steps from the user-arpeggio data, controllers from the engine's MIDI monitor (or as set
        last while the engine has not taken the value yet), the voice
        counter from the engine, the rest from the layer document. */
    Brimvale::Kmx::ParamValue normalizedValue(Brimvale::Kmx::ParamId id) override;
    /** A host change: not queued again by sendParameterToProcessor during the call. The voice
        counter changes nothing; a MIDI controller's value is read back until the engine has
        taken it (0). */
    Brimvale::tresult setNormalizedValue(Brimvale::Kmx::ParamId id, Brimvale::Kmx::ParamValue value) override;

    // IPlugComponentState
    /** The state header (version, kind, marker, size; little-endian), then the layer
        document's binary attribute archive. -1 when the archive cannot be made. */
    Brimvale::tresult writeState(Brimvale::IBStream* stream);
    /** 1 for a version older than kOldestStateVersion; -1 for a size of 0 or above
        kMaxStateSize, a state cut short or a failed restore (the parameters then stay). The
        slot's program is detached while the state is read and attached again on every path. */
    Brimvale::tresult readState(Brimvale::IBStream* stream);
    Brimvale::tresult getState(Brimvale::IBStream* stream) override { return writeState(stream); }
    Brimvale::tresult setState(Brimvale::IBStream* stream) override { return readState(stream); }

    // IPlugParametersCallbacks
    IInstanceDoc* getInstanceDoc() override;
    IObjectContext* getObjectContext() override;
    /** Queued for the layer processor through the engine, unless the host is setting `id`. */
    void sendParameterToProcessor(int32_t id, double value) override;
    /** The layer document's value, then the first assignment with a target (its mapping), else
        sendParameterToProcessor. */
    int32_t setPlugParameter(int32_t id, double value) override;
    Brimvale::FUnknown* reservedCallback() override { return nullptr; }

    // Queries
    /** The plug processor attached (no reference), or null. */
    PlugProcessor* plugProcessor() const { return processor_; }
    uint64_t connectionToken() const { return token_; }
    /** No reference added; null before the first initialize. */
    InstanceDoc* instanceDoc() const { return instanceDoc_; }
    VintarroDoc* layerDoc() const { return layerDoc_; }
    ObjectContext* objectContext() const { return objectContext_; }
    ParameterAssignmentsSetDoc* assignments() const { return assignments_; }

    /** The id of fixed row `row` (0 .. kFixedRows - 1). */
    static Brimvale::Kmx::ParamId fixedRowId(int32_t row);
    static bool isFixedRowId(Brimvale::Kmx::ParamId id);

protected:
    ~SynthellePlugController() override;

private:
    enum class IdKind { kStep, kMidiController, kNumVoices, kSynth };
    static IdKind kindOf(Brimvale::Kmx::ParamId id);
    /** The fixed rows' types; null for a synth id. */
    static ParameterType* fixedRowType(Brimvale::Kmx::ParamId id);
    static int32_t hostSynthRows();

    void attach(Brimvale::FUnknown* peer);
    /** The tree and the layer document re-bound to the context with the processor's engine, the
        tree made the engine's root, and the engine's plug-parameter table rebuilt. */
    void attachDocuments();
    void installPlugParameterTable();
    void describeFixedRow(int32_t row, Brimvale::Kmx::ParameterInfo& info);

    double stepValue(Brimvale::Kmx::ParamId id);
    /** The engine's MIDI monitor value of a controller, or the value last set here while the
        monitor has not taken it yet. */
    double midiControllerValue(Brimvale::Kmx::ParamId id, Engine* engine);
    void setMidiControllerValue(Brimvale::Kmx::ParamId id, double value);
    Brimvale::tresult setStepValue(Brimvale::Kmx::ParamId id, double value);
    /** A host change goes straight to the processors through the engine's plug-parameter table:
        the assigned targets' components that still share the defaults are made their own here,
        on the control side, so that the audio side's write takes. A change at a sample offset
        meets the processor first and is told here when it comes back from the block: a target
        made its own only now gets the value queued for the next block. */
    void prepareAssignedTargets(int32_t id, double value);
    /** The assignment target's value set as setPlugParameter does; false without a target. */
    bool setAssignedTarget(int32_t id, double value, int32_t& result);

    bool writeArchive(Brimvale::IBStream& stream);
    /** Steps 3 to 7 of a restore: a temporary controller reads the archive, its values are
        copied into this layer document and pushed to the engine. */
    bool restoreArchive(Brimvale::IBStream& archive, uint32_t version);

    InstanceDoc* instanceDoc_ = nullptr;                 // one reference
    ObjectContext* objectContext_ = nullptr;             // one reference
    VintarroDoc* layerDoc_ = nullptr;                    // one reference
    ParameterAssignmentsSetDoc* assignments_ = nullptr; // one reference
    PlugProcessor* processor_ = nullptr;                 // one reference
    int32_t hostParamId_ = -1;
    uint64_t token_;
    /** Controller values set by the host that the engine's monitor has not taken yet. */
    struct SetController {
        double value = 0.0;
        bool pending = false;
    };
    std::array<SetController, kMidiControllers> setControllers_{};
};

} // namespace Sonvar
