#pragma once
// The synth plug-in's edit controller.
//
// Smallest form so far: it keeps the normalized value of every parameter set, shows them as
// its parameter list (ascending ids), saves and restores them as the plug processor's state
// (the synth's state header, then the values), and finds the plug processor through
// "plugconnect". The document tree, the layer document and the assignments come with the synth
// controller's own subsystem.

#undef BRIMVALE_SIDE_APP
#ifndef BRIMVALE_SIDE_SYNTH
#define BRIMVALE_SIDE_SYNTH 1
#endif

#include <cstdint>
#include <map>

#include "brimvale/sdk/kmx/EditControllerEx1.h"
#include "sonvar/registry/IPlugComponentState.h"

namespace Sonvar {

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
    Brimvale::tresult terminate() override;

    int32_t parameterCount() override;
    Brimvale::tresult describeParameter(int32_t index, Brimvale::Kmx::ParameterInfo& info) override;
    /** The value with three decimals. */
    Brimvale::tresult valueToText(Brimvale::Kmx::ParamId id, Brimvale::Kmx::ParamValue value,
                                  char16_t text[128]) override;
    /** 0 for an id never set. */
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

protected:
    ~SynthellePlugController() override;

private:
    void attach(Brimvale::FUnknown* peer);

    std::map<Brimvale::Kmx::ParamId, double> values_;
    PlugProcessor* processor_ = nullptr; // one reference
    uint64_t token_;
};

} // namespace Sonvar
