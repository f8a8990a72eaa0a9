#pragma once
// One row of a zone's modulation matrix: its parameters in a row controller and up to two
// bindings to modulation-source modules (a module and one of its outputs per slot).

#include <cstdint>

#include "sonvar/assignments/IModulationSink.h"
#include "sonvar/documents/MultiProcessorImp.h"

namespace Sonvar {

class IModulationSource;
class IZoneDoc;
class ModulationMatrixDoc;
class ModulationMatrixRowController;

class IModulationMatrixRowDoc : public IParameterProxy, public IMultiProcessor {
public:
    static constexpr Brimvale::FUID iid = kModulationMatrixRowDocIid;
};

/** Control side only. A slot is unbound, unbound with a path or an "Info" reference waiting
    for `resolveSources`, or bound (the row registered as sink of the module, once per module). */
class ModulationMatrixRowDoc final : public MultiProcessorDoc<IModulationMatrixRowDoc, MultiProcessorImp>,
                                     public IModulationSink {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A28, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    static constexpr int32_t kSources = 2;
    // Row parameter ids: slot N's are N << 16 | id, the destination's 10 << 16 | id.
    static constexpr int32_t kSourceParam = 1;
    static constexpr int32_t kInfoParam = 2;
    static constexpr int32_t kDestinationGroup = 10;
    /** The "Source" entry that takes the signal from the bound module. */
    static constexpr int32_t kModulationModuleSource = 19;

    /** No bindings, empty paths; its controller is made with the row as owner. */
    ModulationMatrixRowDoc();
    ~ModulationMatrixRowDoc() override;

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    /** Into `target` when it is a row (else null), or a new row: name, attributes, bindings and
        values; bindings to modules copied by the same operation move to the copies. */
    IObjectDoc* clone(IObjectDoc* target) override;
    /** Values only: bindings and paths are not compared. */
    bool isEqual(IObjectDoc* other) override;
    /** Shared part, "params" unless at defaults, "ModSource1"/"ModSource2" paths. */
    bool storeAttributes(Brimvale::FAttributes& tree) override;
    /** The paths wait for `resolveSources`; the "Info" texts come back with "params". */
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    void dispose() override {}

    // Controller hooks
    /** To every zone processor (through the matrix) and to the row's observers. */
    int32_t relayParameterValue(int32_t id, uint32_t flags, double value) override;
    /** An "Info" text (re)binds its slot; the data goes to the zone's processors. */
    int32_t relayParameterData(int32_t id, Brimvale::IBStream* data, uint32_t flags) override;
    /** A change that reaches no processor: only the zone announces it, the row sends nothing. */
    void notifyParameterChanged(int32_t id, uint32_t flags) override;

    /** The matrix becomes the row's parent (null: none), so that the row reaches the zone's
        context and its update batch. Not owned. */
    void setMatrix(ModulationMatrixDoc* matrix);
    ModulationMatrixDoc* matrix() const { return matrix_; }
    /** The zone of the matrix, or null. */
    IZoneDoc* zone() const;
    ModulationMatrixRowController* rowController() const;

    // Bindings; `slot` 1 or 2
    /** Null when unbound. */
    IModulationSource* getSource(int32_t slot) const;
    /** The bound module's document, or null. */
    IObjectDoc* getSourceDoc(int32_t slot) const;
    int32_t getSourceOutput(int32_t slot) const;
    /** Binds (null unbinds); registers with a module not used by the other slot; the zone is
        told; `refresh` rewrites the slot's "Info". False for another slot. */
    bool setSource(int32_t slot, IModulationSource* source, int32_t output, bool refresh);
    const Brimvale::String& getSourcePath(int32_t slot) const;
    void setSourcePath(int32_t slot, const Brimvale::String& path);
    /** Writes the binding's reference into "Info" without report, when "Source" is at
        "Modulation Module" and the slot is bound. */
    void refreshSourceInfo(int32_t slot);
    /** Binds the unbound slots from their "Info" texts, then from their paths; answers how many. */
    int32_t resolveSources();
    /** Unbound slots that hold a path or an "Info" text for `resolveSources`. */
    int32_t waitingSourceCount() const;
    bool resolveSourceFromInfo(int32_t slot);
    /** Hands the slots bound to `source` to the zone's processors (all for -1). */
    void resendSource(IModulationSource* source, int32_t processorIndex);

    // IModulationSink
    void onSourceChanged(IModulationSource* source) override { resendSource(source, -1); }
    void onSourceOutputsChanged(IModulationSource* source) override { resendSource(source, -1); }
    void onSourceUIDChanged(IModulationSource* source) override;
    void onSourceProcessorCreated(IModulationSource* source, int32_t processorIndex) override {
        resendSource(source, processorIndex);
    }
    void onSourceProcessorChanged(IModulationSource* source, int32_t processorIndex) override {
        resendSource(source, processorIndex);
    }
    void onSourceProcessorReleased(IModulationSource*, int32_t) override {}
    void onSourceNotify(int32_t) override { resendSources(); }
    /** The bindings of both slots to the zone again. */
    void resendSources();

private:
    struct Slot {
        IModulationSource* source = nullptr; // one reference
        int32_t output = 0;
        Brimvale::String path;
    };
    Slot& slotAt(int32_t slot) { return slots_[slot - 1]; }
    const Slot& slotAt(int32_t slot) const { return slots_[slot - 1]; }
    void forwardSource(int32_t slot);
    /** The slot's "Info" bytes decoded, or none: the source found and the output given. */
    IModulationSource* sourceFromInfoData(int32_t slot, Brimvale::IBStream* data, int32_t& output, bool& refresh);
    IModulationSource* sourceFromPath(int32_t slot);

    Slot slots_[kSources];
    ModulationMatrixDoc* matrix_ = nullptr;
};

/** "{%08x-%08x-%08x-%08x},%d": the source's UID as four big-endian words and the output. */
Brimvale::String formatSourceRef(IModulationSource* source, int32_t output);
/** The source (one reference for the caller) a reference names, looked up from the zone's layer
    outward; the output is given back whenever the text parses. */
IModulationSource* resolveSourceRef(const Brimvale::String& text, int32_t& output, IZoneDoc* zone);
/** The slot's binding reference as UTF-16 with a closing zero; false (nothing written) when
    unbound. */
bool writeSourceRef(ModulationMatrixRowDoc& row, int32_t slot, Brimvale::IBStream* stream);

} // namespace Sonvar
