/*
 * Carries the state a document tree shares during loading, saving and editing, with counted
 * references to the root, engine, progress object, building processor and default controllers.
 * References by UID are queued and settled in one of two ways: endLoad searches the document tree,
 * while resolveFromUIDMap looks in a map that registerUID fills after beginUIDMap. beginLoad and
 * endLoad bracket a load and both empty the queue and the controller cache. That cache is keyed by
 * processor class, filled on demand or by restoreOptions, and written by storeOptions.
 */
#include "sonvar/documents/ObjectContext.h"

#include <cstring>
#include <string>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FUIDAttribute.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/documents/DocumentInterfaces.h"
#include "sonvar/documents/DocumentNaming.h"
#include "sonvar/documents/DocumentSearches.h"
#include "sonvar/documents/ModuleParams.h"
#include "sonvar/registry/DocumentClassIds.h"

namespace Sonvar {

// Load progress

void LoadProgressInfo::reset() {
    zoneTotal = counter2 = counter3 = counter4 = counter5 = counter6 = counter7 = counter8 = counter9 = 0;
    phase = 0;
    step = 1;
    stopRequested = false;
    stopTaken = false;
}

bool LoadProgressInfo::takeStop(bool take) {
    if (stopTaken) return false;
    if (stopRequested && take) stopTaken = true;
    return stopRequested;
}

// Context

bool ObjectContext::FUIDOrder::operator()(const Brimvale::FUID& a, const Brimvale::FUID& b) const {
    // Compares the 16 raw bytes as unsigned values, which gives the strict order std::map needs;
    // an id starting with 0x0B sorts before one starting with 0x9D. storeOptions numbers its
    // entries in this order.
    uint8_t left[16];
    uint8_t right[16];
    a.copyBytesTo(left);
    b.copyBytesTo(right);
    return std::memcmp(left, right, sizeof left) < 0;
}

ObjectContext::ObjectContext() {
    auto* progress = new LoadProgressInfo;
    setLoadProgressInfo(progress);
    progress->release();
}

ObjectContext::~ObjectContext() {
    setEngine(nullptr);
    uidMap_.reset();
    dropDefaultControllers();
    // The progress object may be held elsewhere and outlive this context; passing null clears its
    // back pointer before the reference goes.
    setLoadProgressInfo(nullptr);
    clearBuildingProcessor();
    setRoot(nullptr);
}

Brimvale::tresult ObjectContext::findInterface(const Brimvale::FUID& iid, void** obj) {
    if (iid == classId) {
        retain();
        *obj = this;
        return Brimvale::kResultOk;
    }
    if (iid == IObjectContext::iid) {
        retain();
        *obj = static_cast<IObjectContext*>(this);
        return Brimvale::kResultOk;
    }
    return CmObject::findInterface(iid, obj);
}

void ObjectContext::setEngine(Engine* engine) {
    // Retaining before releasing keeps the engine alive when the same one is set again and this
    // context holds its last reference; setRoot and setBuildingProcessor keep to the same order.
    if (engine != nullptr) engine->retain();
    if (engine_ != nullptr) engine_->release();
    engine_ = engine;
}

void ObjectContext::setRoot(IObjectDoc* root) {
    if (root != nullptr) root->retain();
    if (currentRoot_ != nullptr) currentRoot_->release();
    currentRoot_ = root;
}

void ObjectContext::dropDefaultControllers() {
    if (!defaultControllers_) return;
    // The member is emptied before the releases, so code reached from a controller's destruction
    // sees no cache rather than one with released entries.
    std::unique_ptr<DefaultControllers> dropped = std::move(defaultControllers_);
    for (auto& entry : *dropped) entry.second->release();
}

// Current root

bool ObjectContext::isInCurrentRoot(IObjectDoc* doc) {
    if (currentRoot_ == nullptr) return false;
    for (IObjectDoc* walk = doc; walk != nullptr; walk = walk->getParent()) {
        if (walk == currentRoot_) return true;
    }
    return false;
}

int32_t ObjectContext::setCurrentRoot(IObjectDoc* root) {
    setRoot(root);
    return 1;
}

int32_t ObjectContext::clearCurrentRoot() {
    setRoot(nullptr);
    dropDefaultControllers();
    return 1;
}

// Loading and deferred references

int32_t ObjectContext::addResolveUID(IObjectDoc* requester, const Brimvale::FUID& uid, ResolveCallback callback,
                                     bool optional) {
    // The requester is stored without a reference, so it has to live until the entry is resolved
    // or discarded. Repeated requests stay separate entries, each with its own callback.
    resolveList_.push_back(ResolveUIDData{optional, requester, std::move(callback), uid});
    return 1;
}

int32_t ObjectContext::beginLoad(IObjectDoc* root, const int32_t* options) {
    setRoot(root);
    loadOptions_ = options != nullptr ? *options : kDefaultLoadOptions;
    resolveList_.clear();
    dropDefaultControllers();
    // These values hold for a tree that lacks the options. restoreOptions overrides them and fills
    // the controller cache emptied above, so it has to run after beginLoad.
    layerParam41Stored = true;
    parametersFollowAbsoluteQC = false;
    reverseCanLoop = false;
    return 1;
}

bool ObjectContext::endLoad(Brimvale::FUnknown* root, bool resolve) {
    int32_t errors = 0;
    if (resolve) {
        IInstanceDoc* instance = nullptr;
        if (root != nullptr) {
            void* found = nullptr;
            if (root->findInterface(IInstanceDoc::iid, &found) == Brimvale::kResultOk && found != nullptr) {
                instance = static_cast<IInstanceDoc*>(found);
                instance->release();
            }
        }
        // A callback may add further entries; they are resolved in turn.
        std::list<ResolveUIDData> pending = std::move(resolveList_);
        resolveList_.clear();
        for (ResolveUIDData& entry : pending) {
            IObjectDoc* start = entry.requester != nullptr ? entry.requester->getParent() : nullptr;
            // The search first climbs from the layer enclosing the requester's parent; the whole
            // instance is tried when that finds nothing and the root answered as an instance.
            IObjectDoc* found = findModuleByUIDUpwards(findEnclosingLayer(start), entry.uid);
            if (found == nullptr && instance != nullptr) found = findDocByUIDIn(entry.uid, instance, kWalkAll);
            if (found != nullptr) {
                if (entry.callback) entry.callback(entry.requester, found, 0);
            } else if (!entry.optional) {
                ++errors;
            }
        }
    }
    resolveList_.clear();
    dropDefaultControllers();
    loadOptions_ = kDefaultLoadOptions;
    setRoot(nullptr);
    return errors == 0;
}

int32_t ObjectContext::registerUID(IObjectDoc* doc, IObjectDoc* target) {
    // The key is the UID of doc while the value is target, so references to one document can be
    // led to another. Registering the same UID again replaces the target; without a map or a
    // document nothing is stored.
    if (uidMap_ && doc != nullptr) (*uidMap_)[doc->getUID()] = target;
    return 1;
}

int32_t ObjectContext::beginUIDMap() {
    uidMap_ = std::make_unique<std::map<Brimvale::FUID, IObjectDoc*, FUIDOrder>>();
    resolveList_.clear();
    return 1;
}

bool ObjectContext::resolveFromUIDMap() {
    int32_t errors = 0;
    std::list<ResolveUIDData> pending = std::move(resolveList_);
    resolveList_.clear();
    if (!pending.empty() && !uidMap_) {
        // Without a map nothing can be found, so three pending entries give three errors and no
        // callback runs. An empty queue passes even without a map, since the loop below then has
        // no round that would touch it.
        errors = int32_t(pending.size());
    } else {
        for (ResolveUIDData& entry : pending) {
            auto found = uidMap_->find(entry.uid);
            if (found == uidMap_->end()) {
                ++errors;
            } else if (entry.callback) {
                entry.callback(entry.requester, found->second, 0);
            }
        }
    }
    uidMap_.reset();
    return errors == 0;
}

// Building processor and progress

int32_t ObjectContext::setBuildingProcessor(Brimvale::FUnknown* processor) {
    if (processor != nullptr) processor->retain();
    if (buildingProcessor_ != nullptr) buildingProcessor_->release();
    buildingProcessor_ = processor;
    return 1;
}

int32_t ObjectContext::clearBuildingProcessor() { return setBuildingProcessor(nullptr); }

void ObjectContext::setLoadProgressInfo(LoadProgressInfo* info) {
    // Detaches the old object just when it still points here, as another context may have adopted
    // it since. If the same object is set again, its link is cleared here and restored below.
    if (progress_ != nullptr && progress_->getContext() == this) progress_->setContext(nullptr);
    if (info != nullptr) info->retain();
    if (progress_ != nullptr) progress_->release();
    progress_ = info;
    if (info != nullptr) info->setContext(this);
}

// Default controllers

void ObjectContext::keepDefaultController(const Brimvale::FUID& classId, ModuleController* controller) {
    if (!defaultControllers_) defaultControllers_ = std::make_unique<DefaultControllers>();
    // emplace leaves an existing entry in place. The reference passed in is then given back, so
    // the caller is rid of it in both cases.
    if (!defaultControllers_->emplace(classId, controller).second) controller->release();
}

ModuleController* ObjectContext::getDefaultController(IObjectDoc* doc, bool onlyExisting) {
    const Brimvale::FUID key = Sonvar::getProcessorClassId(doc);
    if (defaultControllers_) {
        if (auto found = defaultControllers_->find(key); found != defaultControllers_->end()) return found->second;
    }
    if (onlyExisting) return nullptr;
    Brimvale::Base::Thread::FLock& registry = ParameterSet::registryLock();
    registry.lock();
    ModuleController* reference = ModuleController::findReferenceController(key);
    // Retained while the registry lock is still held, so the reference exists before the registry
    // can change again. It then passes to the cache, and the caller gets the pointer without a
    // reference of its own.
    if (reference != nullptr) reference->retain();
    registry.unlock();
    if (reference == nullptr) return nullptr;
    keepDefaultController(key, reference);
    return reference;
}

int32_t ObjectContext::assignDefaultController(ModuleController* controller) {
    if (!defaultControllers_ || controller == nullptr || controller->getParameterSet() == nullptr) return 1;
    if (auto found = defaultControllers_->find(controller->getParameterSet()->classId());
        found != defaultControllers_->end())
        controller->setReferenceController(found->second);
    return 1;
}

bool ObjectContext::storeOptions(Brimvale::FAttributes& tree) {
    if (!defaultControllers_) return true;
    // Built aside and attached after the last controller is written, which is what leaves tree
    // untouched on failure. Entries are named 0, 1, 2 and so on without gaps, because
    // restoreOptions stops at the first missing number.
    auto* list = new Brimvale::FAttributes;
    int32_t i = 0;
    for (auto& [classId, controller] : *defaultControllers_) {
        auto* entry = new Brimvale::FAttributes;
        Brimvale::writeFUIDAttribute(*entry, "processor", classId);
        if (!storeParams(controller, *entry, 0, nullptr, nullptr)) {
            entry->release();
            list->release();
            return false;
        }
        list->addAttributes(std::to_string(i++).c_str(), entry);
    }
    tree.setObject("DefaultController", list, Brimvale::FAttributes::kOwned);
    tree.setInt("ParametersFollowAbsoluteQC", 1);
    tree.setInt("ReverseCanLoop", 1);
    return true;
}

bool ObjectContext::restoreDefaultController(Brimvale::FAttributes& entry) {
    Brimvale::FUID classId;
    if (!Brimvale::readFUIDAttribute(entry, "processor", classId)) return false;
    ModuleController* controller = newDefaultsController(classId);
    if (controller == nullptr) return false;
    const bool isLayer = classId == kLayerProcessorClassId;
    const auto sentinel = Brimvale::Kmx::ParamId(kLayerSentinelParameter);
    // Finds out whether the entry carries parameter 41. The controller is set to 0.25 first: if
    // restoreParams leaves 0.25 there, layerParam41Stored becomes false, whereas a stored 0.7
    // makes it true. The earlier value is put back afterwards so that 0.25 does not stay in the
    // defaults.
    const double remembered = isLayer ? controller->normalizedValue(sentinel) : 0.0;
    if (isLayer) controller->setNormalizedValue(sentinel, kLayerSentinelValue);
    if (!restoreParams(controller, entry, this)) {
        controller->release();
        return false;
    }
    if (isLayer) {
        layerParam41Stored = controller->normalizedValue(sentinel) != kLayerSentinelValue;
        controller->setNormalizedValue(sentinel, remembered);
    }
    keepDefaultController(classId, controller);
    return true;
}

bool ObjectContext::restoreOptions(Brimvale::FAttributes& tree) {
    if (Brimvale::FAttributes* list = tree.getAttributes("DefaultController"); list != nullptr) {
        for (int32_t i = 0;; ++i) {
            Brimvale::FAttributes* entry = list->getAttributes(std::to_string(i).c_str());
            if (entry == nullptr) break;
            if (!restoreDefaultController(*entry)) return false;
        }
    }
    bool flag = false;
    if (tree.getBool("ParametersFollowAbsoluteQC", flag)) parametersFollowAbsoluteQC = flag;
    if (tree.getBool("ReverseCanLoop", flag)) reverseCanLoop = flag;
    return true;
}

} // namespace Sonvar
