#pragma once
// The document of the synth's layer module: the synth parameters beside the program tree.

#include <cstdint>

#include "brimvale/base/Observer.h"
#include "sonvar/assignments/IPlugParametersDoc.h"
#include "sonvar/documents/IMultiProcessor.h"
#include "sonvar/documents/ParameterProxyImp.h"

namespace Sonvar {

class IPlugParametersCallbacks;
class ParameterAssignmentsSetDoc;
class VintarroController;
class VintarroProcessor;

/** Owns the layer module's controller and, while its object context reaches an engine, the
    module's processor. It watches the "Resonator" insert of program 0's bus 0 and program 0's
    zone 0, keeping synth parameters and the matrix in step with edits made there. Not a child of
    the program tree: it reaches the tree through the plug controller's callbacks. Control side. */
class VintarroDoc final : public ObjectDocBase<IPlugParametersDoc>,
                          public ParameterProxyImp,
                          public IMultiProcessor,
                          public Brimvale::Observer {
public:
    static constexpr Brimvale::FUID classId{0x7A1D2C40, 0x3E5B4F61, 0x9C0A8D72, 0x5B1E6F83};
    /** Added to the flags of every parameter announcement. */
    static constexpr uint32_t kAnnouncedFlag = 0x800;

    /** `callbacks` (not owned) lead to the program tree; `context` may be null. */
    VintarroDoc(IPlugParametersCallbacks* callbacks, IObjectContext* context);

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    /** The document cannot be copied: null. */
    IObjectDoc* clone(IObjectDoc*) override { return nullptr; }
    bool isEqual(IObjectDoc* other) override { return other == self(); }
    ModuleController* getModuleController() override { return ParameterProxyImp::getModuleController(); }
    /** The controller's values under "params" of a "VintarroDoc" entry of `tree`. */
    bool storeAttributes(Brimvale::FAttributes& tree) override;
    /** False, nothing changed, without a "VintarroDoc" entry. */
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    /** A context reaching an engine makes the processor (once); one without engine drops it. */
    bool setObjectContext(IObjectContext* context) override;
    Brimvale::Observer* getObserver() override { return this; }
    /** Stops watching, disconnects and drops the processor, terminates the controller. */
    void dispose() override;
    using ObjectDocBase<IPlugParametersDoc>::notify;

    // The plug-parameter document's operations.
    /** A parameter-changed event (flags | kAnnouncedFlag) to the observers: true. */
    bool notifyParamChanged(int32_t id, uint32_t flags);
    bool notifyParamChangedAt(int32_t id, int32_t subIndex, uint32_t flags);
    void postParamChanged(int32_t id, uint32_t flags);
    /** Records the change in the context's open update batch: 1; 0 without one. */
    int32_t queueParameterUpdate(int32_t id, uint32_t flags);
    /** The position of "Mod 1 Source" in the table: the rows the host sees. */
    static int32_t leadingParameterCount();
    void buildAssignments(ParameterAssignmentsSetDoc* set);
    void syncFromEngine();
    void pushAllToEngine();
    VintarroController* controller() const { return controller_; }
    /** Null while detached. */
    VintarroProcessor* audioProcessor() const { return processor_; }

    // IMultiProcessor: the controller's owner side.
    bool requestControllerUpdate(int32_t parameterIndex, uint32_t flags) override;
    void notifyParameterChanged(int32_t parameterId, uint32_t flags) override;
    /** Announces only: the controller itself decides what reaches the processor. */
    int32_t relayParameterValue(int32_t parameterId, uint32_t flags, double value) override;
    int32_t relayParameterData(int32_t parameterId, Brimvale::IBStream* data, uint32_t flags) override;
    /** The module's processor is the one target of the host's changes of the converted synth
        parameters: one while attached, none while detached. */
    int32_t getProcessorCount() override;
    ModuleProcessor* getProcessor(int32_t index) override;

    /** Events of the watched insert and zone; always 0. */
    int32_t notify(void* subject, const Brimvale::SubjectEvent* event) override;

private:
    ~VintarroDoc() override;

    void startObserving();
    void stopObserving();
    void createProcessor(Engine& engine);
    void releaseProcessor();
    void onResonatorParamChanged(int32_t id);
    void onMatrixRowParamChanged(int32_t row, int32_t id);

    IPlugParametersCallbacks* callbacks_;
    VintarroController* controller_;
    VintarroProcessor* processor_ = nullptr;
    /** The watched documents (not retained), null once gone. */
    IObjectDoc* resonator_ = nullptr;
    IObjectDoc* zone_ = nullptr;
    bool disposed_ = false;
};

} // namespace Sonvar
