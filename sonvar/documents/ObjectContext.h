#pragma once
// The per-instrument context of a document tree: the load and save bracket, references deferred
// by UID, load options and progress, default controllers per processor class, and the engine.

#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "brimvale/base/CmObject.h"
#include "brimvale/base/FObject.h"
#include "brimvale/base/String.h"
#include "sonvar/documents/ObjectDoc.h"

namespace Sonvar {

/** Load progress counters. Only the accessors, the reset values and the two sums are fixed. */
class LoadProgressInfo : public Brimvale::FObject {
    BRIMVALE_CLASS(LoadProgressInfo, FObject)
public:
    LoadProgressInfo() { reset(); }

    /** Counters, phase and both flags 0; step 1. */
    void reset();
    void setContext(IObjectContext* context) { context_ = context; }
    IObjectContext* getContext() const { return context_; }
    int32_t getTotal() const { return counter4 + 2 * zoneTotal + counter6 + counter8; }
    int32_t getDone() const { return counter5 + counter2 + counter3 + counter7 + counter9; }
    /** False once taken; otherwise whether a stop was requested, taking it when `take`. */
    bool takeStop(bool take);
    void setStopRequested(bool requested) { stopRequested = requested; }
    void setPhase(int32_t value) { phase = value; }
    int32_t getPhase() const { return phase; }
    void setZoneTotal(int32_t value) { zoneTotal = value; }
    int32_t getZoneTotal() const { return zoneTotal; }
    void setCounter2(int32_t value) { counter2 = value; }
    int32_t getCounter2() const { return counter2; }
    void setCounter3(int32_t value) { counter3 = value; }
    int32_t getCounter3() const { return counter3; }
    const Brimvale::String& getMessage() const { return message; }
    void setMessage(const Brimvale::String& text) { message = text; }
    bool isRunning() const { return !stopRequested; }

    int32_t zoneTotal = 0;
    int32_t counter2 = 0, counter3 = 0, counter4 = 0, counter5 = 0, counter6 = 0, counter7 = 0, counter8 = 0,
            counter9 = 0;
    int32_t phase = 0;
    int32_t step = 1;
    bool stopRequested = false;
    bool stopTaken = false;
    Brimvale::String message;

private:
    IObjectContext* context_ = nullptr;
};

/** Used on the thread that owns the document tree; no locks of its own. It never has an edit
    host, so every document edit takes the direct road. */
class ObjectContext : public Brimvale::CmObject, public IObjectContext {
    BRIMVALE_CLASS(ObjectContext, CmObject)
public:
    static constexpr Brimvale::FUID classId{0x0B1EC7E1, 0xC5A14E29, 0x9D36B7F4, 0x21E8A05C};
    static constexpr int32_t kDefaultLoadOptions = 0x20000003;
    /** The layer controller's parameter that a stored default controller may carry. */
    static constexpr int32_t kLayerSentinelParameter = 41;
    static constexpr double kLayerSentinelValue = 0.25;

    ObjectContext();
    ~ObjectContext() override;
    ObjectContext(const ObjectContext&) = delete;
    ObjectContext& operator=(const ObjectContext&) = delete;

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    bool isInCurrentRoot(IObjectDoc* doc) override;
    int32_t setCurrentRoot(IObjectDoc* root) override;
    int32_t clearCurrentRoot() override;
    int32_t addResolveUID(IObjectDoc* requester, const Brimvale::FUID& uid, ResolveCallback callback,
                          bool optional) override;
    int32_t beginLoad(IObjectDoc* root, const int32_t* options) override;
    /** Resolves (or, without `resolve`, discards) the pending references; the context is idle
        afterwards. False when a mandatory reference stayed unresolved. */
    bool endLoad(Brimvale::FUnknown* root, bool resolve) override;
    /** Only between beginUIDMap and resolveFromUIDMap. */
    int32_t registerUID(IObjectDoc* doc, IObjectDoc* target) override;
    int32_t beginUIDMap() override;
    /** Every pending reference must be in the map, optional or not. */
    bool resolveFromUIDMap() override;
    int32_t setBuildingProcessor(Brimvale::FUnknown* processor) override;
    int32_t clearBuildingProcessor() override;
    Brimvale::FUnknown* getBuildingProcessor() override { return buildingProcessor_; }
    const Brimvale::String& getSaveFileName() override { return saveFileName_; }
    const Brimvale::String& getSecondText() override { return secondText_; }
    void setSaveFileName(const Brimvale::String& name) override { saveFileName_ = name; }
    void setSecondText(const Brimvale::String& text) override { secondText_ = text; }
    LoadProgressInfo* getLoadProgressInfo() override { return progress_; }
    void setLoadProgressInfo(LoadProgressInfo* info) override;
    ModuleController* getDefaultController(IObjectDoc* doc, bool onlyExisting) override;
    int32_t assignDefaultController(ModuleController* controller) override;
    /** Nothing without default controllers; false, and nothing stored, when one cannot be written. */
    bool storeOptions(Brimvale::FAttributes& tree) override;
    bool restoreOptions(Brimvale::FAttributes& tree) override;
    Engine* getEngine() override { return engine_; }
    IEditHost* getEditHost() override { return nullptr; }
    int32_t getLoadOptions() override { return loadOptions_; }

    /** Retains the new engine, releases the old one. */
    void setEngine(Engine* engine);
    int32_t defaultControllerCount() const { return defaultControllers_ ? int32_t(defaultControllers_->size()) : 0; }

    bool layerParam41Stored = true;
    bool parametersFollowAbsoluteQC = false;
    bool reverseCanLoop = false;

private:
    struct ResolveUIDData {
        bool optional;
        IObjectDoc* requester;
        ResolveCallback callback;
        Brimvale::FUID uid;
    };
    struct FUIDOrder {
        bool operator()(const Brimvale::FUID& a, const Brimvale::FUID& b) const;
    };
    using DefaultControllers = std::map<Brimvale::FUID, ModuleController*, FUIDOrder>;

    void dropDefaultControllers();
    void setRoot(IObjectDoc* root);
    /** Stores `controller` under `classId` unless an entry exists; takes over one reference. */
    void keepDefaultController(const Brimvale::FUID& classId, ModuleController* controller);
    /** One stored default controller; false at the first entry that cannot be restored. */
    bool restoreDefaultController(Brimvale::FAttributes& entry);

    std::list<ResolveUIDData> resolveList_;
    std::unique_ptr<std::map<Brimvale::FUID, IObjectDoc*, FUIDOrder>> uidMap_;
    std::unique_ptr<DefaultControllers> defaultControllers_;
    Engine* engine_ = nullptr;
    int32_t loadOptions_ = kDefaultLoadOptions;
    IObjectDoc* currentRoot_ = nullptr;
    Brimvale::String saveFileName_;
    Brimvale::String secondText_;
    Brimvale::FUnknown* buildingProcessor_ = nullptr;
    LoadProgressInfo* progress_ = nullptr;
};

} // namespace Sonvar
