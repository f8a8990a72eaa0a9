#pragma once
// The synth plug-in's edit controller.
//
// Smallest form so far: it keeps the normalized value of every parameter set, lists the ids set
// (ascending) before the fixed rows of the host list ("NumVoices", the user-arpeggio steps, the
// MIDI controllers), saves and restores the values as the plug processor's state (the synth's
// state header, then the values), and finds the plug processor through "plugconnect". The
// synth parameter table, the document tree, the layer document and the assignments come with
// the synth controller's own subsystem.

#undef BRIMVALE_SIDE_APP
#ifndef BRIMVALE_SIDE_SYNTH
#define BRIMVALE_SIDE_SYNTH 1
#endif

#include <cstdint>
#include <map>

#include "brimvale/sdk/kmx/EditControllerEx1.h"
#include "sonvar/registry/IPlugComponentState.h"

namespace Sonvar {

class InstanceDoc;
class ObjectContext;
class ParameterAssignmentsSetDoc;
class PlugProcessor;

/** Control side, one thread at a time (the module's calling thread). */
class SynthellePlugController : public Brimvale::Kmx::EditControllerEx1, public IPlugComponentState {
    BRIMVALE_CLASS(SynthellePlugController, EditControllerEx1)
public:
    /** The state header's words after the version. */
    static constexpr uint32_t kStateKind = 0x20000001;
    static constexpr uint32_t kStateMarker = 0x7F000000;
    static constexpr uint32_t kOldestStateVersion = 0x08008000;
    static constexpr uint32_t kMaxStateSize = 0x10000000;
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

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(EditControllerEx1)

    /** Base connect; a peer that is no plug processor (a proxy) is sent "plugconnect" with this
        controller's token. */
    Brimvale::tresult connect(Brimvale::Kmx::IConnectionPoint* other) override;
    /** "plugconnect" carrying a live plug processor's token attaches to it; then the base. */
    Brimvale::tresult notify(Brimvale::Kmx::IMessage* message) override;
    /** Builds the synth's document tree (first time only), the object context and the
        assignment set, then the base. */
    Brimvale::tresult initialize(Brimvale::FUnknown* context) override;
    /** Releases the assignment set and the context (the tree stays for a later initialize). */
    Brimvale::tresult terminate() override;

    /** The ids set that are no fixed row, then the kFixedRows fixed rows. */
    int32_t parameterCount() override;
    /** 1 past the list. */
    Brimvale::tresult describeParameter(int32_t index, Brimvale::Kmx::ParameterInfo& info) override;
    /** The value with three decimals. */
    Brimvale::tresult valueToText(Brimvale::Kmx::ParamId id, Brimvale::Kmx::ParamValue value,
                                  char16_t text[128]) override;
    /** For an id never set: a MIDI controller row's default, else 0. */
    Brimvale::Kmx::ParamValue normalizedValue(Brimvale::Kmx::ParamId id) override;
    /** Keeps the value. */
    Brimvale::tresult setNormalizedValue(Brimvale::Kmx::ParamId id, Brimvale::Kmx::ParamValue value) override;

    // IPlugComponentState
    /** Header (version, kind, marker, size; little-endian), then count and (id, value) pairs. */
    Brimvale::tresult getState(Brimvale::IBStream* stream) override;
    /** -1 for a short or oversized state, 1 for a version older than kOldestStateVersion; the
        values change only when the whole state was read. */
    Brimvale::tresult setState(Brimvale::IBStream* stream) override;

    /** The plug processor attached (no reference), or null. */
    PlugProcessor* plugProcessor() const { return processor_; }
    uint64_t connectionToken() const { return token_; }
    /** The synth's document tree (no reference), null before the first initialize. */
    InstanceDoc* instanceDoc() const { return instanceDoc_; }
    ObjectContext* objectContext() const { return objectContext_; }
    ParameterAssignmentsSetDoc* assignments() const { return assignments_; }

    /** The id of fixed row `row` (0 .. kFixedRows - 1). */
    static Brimvale::Kmx::ParamId fixedRowId(int32_t row);
    static bool isFixedRowId(Brimvale::Kmx::ParamId id);

protected:
    ~SynthellePlugController() override;

private:
    void attach(Brimvale::FUnknown* peer);
    /** The tree re-bound to the context with the processor's engine, made the engine's root,
        and the engine's plug-parameter table rebuilt. */
    void attachDocuments();
    void installPlugParameterTable();
    static void describeFixedRow(int32_t row, Brimvale::Kmx::ParameterInfo& info);

    std::map<Brimvale::Kmx::ParamId, double> values_;
    int32_t fixedRowsSet_ = 0; // values_ entries that are fixed rows
    PlugProcessor* processor_ = nullptr; // one reference
    InstanceDoc* instanceDoc_ = nullptr; // one reference
    ObjectContext* objectContext_ = nullptr; // one reference
    ParameterAssignmentsSetDoc* assignments_ = nullptr; // one reference
    uint64_t token_;
};

} // namespace Sonvar
