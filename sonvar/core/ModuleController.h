#pragma once
// The edit-side half of an engine module: the current value of every parameter of its table,
// texts, the binary and text states, and the exchange of values with connected processors.

#include <cstdint>
#include <vector>

#include "brimvale/base/FObject.h"
#include "brimvale/sdk/IPlugController.h"
#include "brimvale/sdk/host/IConnectionPoint.h"
#include "brimvale/sdk/kmx/IEditController.h"
#include "sonvar/core/IEditControllerEx.h"
#include "sonvar/core/ParameterSet.h"

namespace Brimvale {
class IBStream;
class FMemoryStream;
}

namespace Sonvar {

class ComponentLayout;
class Engine;
class IMultiProcessor;
class ModuleProcessor;
struct ParameterDef;
struct PendingControllerUpdate;

class ModuleController : public Brimvale::FObject,
                         public Brimvale::Kmx::IEditController,
                         public Brimvale::Kmx::IPlugController,
                         public Brimvale::Kmx::IConnectionPoint,
                         public IEditControllerEx {
    BRIMVALE_CLASS(ModuleController, FObject)
public:
    static constexpr Brimvale::FUID iid{0x6B1D3E52, 0x90A74C18, 0xB3E2577D, 0x0C49A6F1};

    // Definition flags acted on here.
    static constexpr int32_t kReadOnly = 0x2;
    static constexpr int32_t kLive = 0x200000;
    static constexpr int32_t kNoText = 0x400000;
    static constexpr int32_t kNotStored = 0x800000;
    static constexpr int32_t kAlwaysForward = 0x1000000;
    static constexpr int32_t kAlwaysStored = 0x20000000;
    // Edit flags.
    static constexpr uint32_t kTransient = 0x40000000;
    static constexpr uint32_t kNoProcessors = 0x20000000;

    /** No table, no set, no cells: wrapper controllers call setParameterTable later. */
    ModuleController();
    ModuleController(const Brimvale::FUID& classId, int32_t count, const ParameterDef* defs,
                     IMultiProcessor* owner);
    ModuleController(const ModuleController&) = delete;
    ModuleController& operator=(const ModuleController&) = delete;

    void setParameterTable(const Brimvale::FUID& classId, int32_t count, const ParameterDef* defs,
                           IMultiProcessor* owner);

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(FObject)

    // Edit controller
    /** 1 when initialised already; else keeps the context, builds the cells and binds the
        class's reference controller (made by the first controller of the class). */
    Brimvale::tresult initialize(Brimvale::FUnknown* context) override;
    Brimvale::tresult terminate() override;
    Brimvale::tresult applyComponentState(Brimvale::IBStream* stream) override;
    Brimvale::tresult loadState(Brimvale::IBStream*) override { return Brimvale::kNotImplemented; }
    Brimvale::tresult saveState(Brimvale::IBStream*) override { return Brimvale::kNotImplemented; }
    int32_t parameterCount() override { return parameterCount_; }
    Brimvale::tresult describeParameter(int32_t index, Brimvale::Kmx::ParameterInfo& info) override;
    Brimvale::tresult valueToText(Brimvale::Kmx::ParamId id, double value, char16_t text[128]) override;
    Brimvale::tresult textToValue(Brimvale::Kmx::ParamId id, const char16_t* text, double& value) override;
    double normalizedToPlain(Brimvale::Kmx::ParamId id, double value) override;
    double plainToNormalized(Brimvale::Kmx::ParamId id, double plain) override;
    double normalizedValue(Brimvale::Kmx::ParamId id) override { return normalizedValueAt(int32_t(id), 0); }
    Brimvale::tresult setNormalizedValue(Brimvale::Kmx::ParamId id, double value) override {
        return setNormalizedValueAt(int32_t(id), 0, value);
    }
    Brimvale::tresult setEditHandler(Brimvale::Kmx::IEditHandler* handler) override;
    void* createView(const char*) override { return nullptr; }

    // Plugged values
    /** 3: the controller lists no values by title. */
    Brimvale::tresult findValueByTitle(const char* title, Brimvale::Binding::IValue2** value) override;
    /** A value plugged in with a parameter's table index changed: publishParameterValue(index). */
    Brimvale::tresult valueChanged(Brimvale::Binding::IValue2* value, int32_t index) override;

    // Connection point
    /** 2 for null, 1 when connected already, else kept (retained): 0. */
    Brimvale::tresult connect(Brimvale::Kmx::IConnectionPoint* peer) override;
    Brimvale::tresult disconnect(Brimvale::Kmx::IConnectionPoint* peer) override;
    /** "ParameterChanged": takes the value of "id" from processor peer 0. */
    Brimvale::tresult notify(Brimvale::Kmx::IMessage* message) override;

    // Edit controller additions
    Brimvale::tresult writeComponentState(Brimvale::IBStream* stream) override;
    UDataValueBase* findParameterValue(int32_t id) override;
    Brimvale::tresult setParamData(int32_t id, Brimvale::IBStream* stream) override;
    Brimvale::tresult getParamData(int32_t id, Brimvale::IBStream* stream) override {
        return getParamDataAt(id, stream, 0);
    }
    Brimvale::tresult getParamDataAt(int32_t id, Brimvale::IBStream* stream, int32_t peer) override;
    /** Stores a data parameter's value with no change report (no relay, no processors). */
    Brimvale::tresult setParamDataSilently(int32_t id, Brimvale::IBStream* stream);

    /** A live parameter is refreshed from processor `peer` first; 0.0 for an unknown id. */
    virtual double normalizedValueAt(int32_t id, int32_t peer);
    /** 2 for an unknown id; writes the cell, then onValueChanged. */
    virtual Brimvale::tresult setNormalizedValueAt(int32_t id, uint32_t flags, double value);
    /** Sends the value to the edit handler, then onValueChanged: 0; 2 out of range. */
    Brimvale::tresult publishParameterValue(int32_t index);
    int32_t getParameterIndex(int32_t id) const;
    int32_t getParameterId(int32_t index) const;
    const ParameterDef* parameterDefs() const { return parameterDefs_; }
    ParameterSet* getParameterSet() const { return parameterSet_; }
    ModuleController* referenceController() const { return referenceController_; }
    void setReferenceController(ModuleController* reference);
    Brimvale::FUnknown* hostContext() const { return hostContext_; }
    void setOwner(IMultiProcessor* owner) { owner_ = owner; }
    IMultiProcessor* getOwner() const { return owner_; }
    /** The record the document layer's update batch keeps here; made on first use. */
    PendingControllerUpdate& pendingUpdate();

    /** Control side. A value the processor reported (`stream`: a data parameter's bytes, may be
        null). 2 for an unknown id. */
    virtual Brimvale::tresult takeProcessorValue(ModuleProcessor* processor, int32_t id, Brimvale::IBStream* stream,
                                                 double value);
    /** Connects both ends and hands the processor every value, directly when it is set up,
        else through the engine's queue. */
    static void connectProcessor(ModuleController* controller, ModuleProcessor* processor, Engine* engine);
    void disconnectProcessor(ModuleProcessor* processor);
    /** Every stored parameter straight to the processor: 0, -1 when a data value cannot write
        (the processor then gets them through the engine's queue). */
    virtual int32_t sendAllValues(ModuleProcessor* processor);
    /** Every writable parameter through the engine's queue; data values directly. */
    int32_t queueAllValues(ModuleProcessor* processor, Engine& engine);
    /** Live parameters refreshed from processor 0; the first failure. */
    int32_t refreshLiveValues();
    /** The text state: numeric values as text; with a reference, values equal to its own are
        left out. */
    virtual Brimvale::tresult writeParameterState(Brimvale::IBStream* stream, ModuleController* reference);
    virtual Brimvale::tresult readParameterState(Brimvale::IBStream* stream);
    /** The text state of the groups whose block differs from the reference's block. */
    Brimvale::tresult writeParameterStateTo(Brimvale::IBStream* stream, ModuleController* reference);
    bool isAtDefault();
    /** Interns this controller's blocks in its class's pools (grouped layout). */
    void adoptSharedValues();
    /** 2 when the text does not parse, 0 for an unknown id; sets the value when it differs. */
    virtual Brimvale::tresult setValueFromText(int32_t id, const char16_t* text);
    virtual Brimvale::tresult describeParameterShort(int32_t index, Brimvale::Kmx::ParameterInfo& info);
    virtual uint64_t parameterHints(int32_t /*id*/) { return 0; }
    /** The component layout of the class's processors; null in the base. */
    virtual const ComponentLayout* getComponentLayout() const { return nullptr; }
    /** Speaker arrangements of the class's processors (stereo in the base). */
    virtual uint64_t defaultInputArrangement() const { return 3; }
    virtual uint64_t defaultOutputArrangement() const { return 3; }
    virtual bool usesReferenceController() const { return true; }
    virtual bool internsValueBlocks() const { return false; }
    virtual void onValueChanged(int32_t index, bool force, uint32_t flags);
    virtual int32_t forwardValue(int32_t index, uint32_t flags);

    /** The cell to read at `index`, without copying; null out of range or before the cells. */
    const ValueCell* getParamEntryPtr(int32_t index) const;
    /** The cell to write at `index`: a shared block is copied first. */
    ValueCell* getParamValuePtr(int32_t index);
    int32_t peerCount() const { return int32_t(peers_.size()); }
    /** The connected peer at `index`, null out of range. */
    Brimvale::Kmx::IConnectionPoint* peerAt(int32_t index) const {
        return index >= 0 && index < peerCount() ? peers_[size_t(index)] : nullptr;
    }
    bool hasCells() const { return cells_ != nullptr; }
    /** The block at group slot `slot` (grouped layout), for inspection. */
    const ValueBlock* blockAt(int32_t slot) const;

    /** Empties the class registry (engine-library exit). */
    static void clearParameterSets() { ParameterSet::clearParameterSets(); }
    static ModuleController* findReferenceController(const Brimvale::FUID& classId) {
        return ParameterSet::findReferenceController(classId);
    }

protected:
    ~ModuleController() override;

private:
    bool isGrouped() const { return parameterSet_ != nullptr && parameterSet_->isGrouped(); }
    bool isData(int32_t index) const;
    double cellValue(int32_t index) const;
    UDataValueBase* cellData(int32_t index) const;
    UDataValueBase* newDataValue(int32_t index) const;
    void buildValueCells();
    ValueBlock* newDefaultBlock(int32_t slot) const;
    ValueBlock* copyBlock(int32_t slot, const ValueBlock* source) const;
    void releaseBlock(int32_t slot, ValueBlock* block);
    void releaseCells();
    void createReferenceController();
    int32_t setDataValue(int32_t index, Brimvale::IBStream* stream);
    int32_t pullDataValue(int32_t index, ModuleProcessor* processor);
    int32_t refreshFromPeer(int32_t index, int32_t peer);
    ModuleProcessor* peerProcessor(int32_t peer) const;
    bool dataEqualsReference(int32_t index, ModuleController* reference);
    int32_t writeTextEntry(Brimvale::IBStream* stream, int32_t index, ModuleController* reference, bool& written);
    Brimvale::tresult readStateEntries(Brimvale::IBStream* stream, bool textValues);
    int32_t readTextValue(Brimvale::IBStream* stream, char16_t text[128]);
    int32_t writeValueText(Brimvale::IBStream* stream, int32_t index);
    int32_t writeDataEntry(Brimvale::IBStream* stream, int32_t index);

    Brimvale::FUnknown* hostContext_ = nullptr;
    /** Flat layout: one cell per parameter; grouped: one block pointer per group slot. */
    ValueCell* cells_ = nullptr;
    ValueBlock** blocks_ = nullptr;
    Brimvale::Kmx::IEditHandler* editHandler_ = nullptr;
    IMultiProcessor* owner_ = nullptr;
    const ParameterDef* parameterDefs_ = nullptr;
    int32_t parameterCount_ = 0;
    std::vector<Brimvale::Kmx::IConnectionPoint*> peers_;
    ParameterSet* parameterSet_ = nullptr;
    ModuleController* referenceController_ = nullptr;
    PendingControllerUpdate* pendingUpdate_ = nullptr;
};

} // namespace Sonvar
