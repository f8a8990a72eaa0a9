#pragma once
// One row of a zone's modulation matrix: its parameters in a row controller and its two
// modulation sources (a module document and one of its outputs each).
//
// Smallest form so far: the controller's values and data passed on to the zone through the
// matrix, the two sources with their sink registration, persistence, copy and comparison; the
// row's own edits come with the rest of the assignments and edits.

#include <cstdint>

#include "sonvar/assignments/IModulationSink.h"
#include "sonvar/documents/MultiProcessorImp.h"

namespace Sonvar {

class ModulationMatrixDoc;

class IModulationMatrixRowDoc : public IParameterProxy, public IMultiProcessor {
public:
    static constexpr Brimvale::FUID iid = kModulationMatrixRowDocIid;
};

/** Control side only. */
class ModulationMatrixRowDoc final : public MultiProcessorDoc<IModulationMatrixRowDoc, MultiProcessorImp>,
                                     public IModulationSink {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A28, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    static constexpr int32_t kSources = 2;

    /** An empty row; its controller is made over the row table when one is registered. */
    ModulationMatrixRowDoc();

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        return answerDocInterface(this, static_cast<IModulationMatrixRowDoc*>(this), iid,
                                  {classId, IModulationMatrixRowDoc::iid, IParameterProxy::iid}, obj);
    }
    IObjectDoc* clone(IObjectDoc* target) override;
    bool isEqual(IObjectDoc* other) override;
    bool storeAttributes(Brimvale::FAttributes& tree) override;
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    /** Leaves its sources. */
    void dispose() override;

    /** Values and data of the row controller go to the zone. */
    int32_t relayParameterValue(int32_t id, uint32_t flags, double value) override;
    int32_t relayParameterData(int32_t id, Brimvale::IBStream* data, uint32_t flags) override;

    /** Not owned; null while the row is in no matrix. */
    void setMatrix(ModulationMatrixDoc* matrix) { matrix_ = matrix; }
    ModulationMatrixDoc* matrix() const { return matrix_; }

    /** `number` 1 or 2; null when none. */
    IKmxModuleDoc* getSourceModule(int32_t number) const;
    int32_t getSourceOutput(int32_t number) const;
    /** Retains the module and registers as its sink (when it is a modulation source); the zone is
        told. False for another number. */
    bool setSource(int32_t number, IKmxModuleDoc* module, int32_t output);

    void onSourceUIDChanged(IModulationSource*) override {}
    /** Links the zone's processor of that index to the source's. */
    void onSourceProcessorCreated(IModulationSource* source, int32_t processorIndex) override;
    void onSourceProcessorReleased(IModulationSource*, int32_t) override {}
    void onSourceNotify(int32_t) override {}

private:
    struct Source {
        IKmxModuleDoc* module = nullptr;
        int32_t output = 0;
    };
    void attach(Source& source, IKmxModuleDoc* module, int32_t output);
    void detach(Source& source);

    Source sources_[kSources];
    ModulationMatrixDoc* matrix_ = nullptr;
};

} // namespace Sonvar
