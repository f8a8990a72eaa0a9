/*
 * Lets a foreign component be compared, saved and restored like a Cm object. Saving asks the
 * component for its persistence interface, has it store its state into an attribute tree and puts
 * its class id in front. Restoring reads the id, has the creator shared by all wrappers make a new
 * component and hands it the stored tree. Persistence interfaces obtained on the way carry a
 * reference, which Released drops on each return path.
 */
#include "brimvale/base/CmDelegatingUnknown.h"

#include "brimvale/base/CmUID.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/IStatePersistence.h"

namespace Brimvale {

constinit MetaClass CmDelegatingUnknown::classRecord{
    MetaClass::Listed{}, "CmDelegatingUnknown", &createObject<CmDelegatingUnknown>, &CmObject::classRecord};

namespace {

constexpr const char* kStateAttribute = "ObjData";

FUnknown* createNoComponent(const FUID& /*classId*/) {
    return nullptr;
}

CmDelegatingUnknown::ComponentCreator gCreator = &createNoComponent;

/** Releases an interface when it goes out of scope. */
template <class Interface> struct Released {
    Interface* pointer;
    ~Released() {
        if (pointer != nullptr) pointer->release();
    }
};

} // namespace

CmDelegatingUnknown::CmDelegatingUnknown(FUnknown* component) : component_(component) {
    if (component_ != nullptr) component_->retain();
}

CmDelegatingUnknown::~CmDelegatingUnknown() {
    if (component_ != nullptr) component_->release();
}

void CmDelegatingUnknown::setComponentCreator(ComponentCreator creator) {
    // The pointer stays callable, so replaceByNew needs no null check.
    gCreator = creator != nullptr ? creator : &createNoComponent;
}

tresult CmDelegatingUnknown::findInterface(const FUID& iid, void** obj) {
    if (component_ != nullptr) return component_->findInterface(iid, obj);
    if (obj != nullptr) *obj = nullptr;
    return kNoInterface;
}

bool CmDelegatingUnknown::isEqual(const CmObject* other) const {
    const auto* wrapper = dynamic_cast<const CmDelegatingUnknown*>(other);
    if (wrapper == nullptr) return CmObject::isEqual(other);
    // Two empty wrappers are equal only if they are the same object, hence the null test.
    return wrapper == this || (component_ != nullptr && wrapper->component_ == component_);
}

IStatePersistence* CmDelegatingUnknown::persistence() const {
    if (component_ == nullptr) return nullptr;
    void* obj = nullptr;
    if (component_->findInterface(IStatePersistence::iid, &obj) != kResultOk) return nullptr;
    return static_cast<IStatePersistence*>(obj);
}

bool CmDelegatingUnknown::classIdOf(IStatePersistence& persistence, CmUID& id) {
    char bytes[16] = {};
    if (persistence.getClassIdentifier(bytes) != kResultOk) return false;
    static_cast<FUID&>(id) = FUID(reinterpret_cast<const uint8_t*>(bytes));
    return true;
}

bool CmDelegatingUnknown::replaceByNew(const FUID& id) {
    if (component_ != nullptr) component_->release();
    // The creator hands over one reference, so there is no retain as in the constructor. A null
    // result overwrites the released pointer, which keeps the destructor from releasing it again.
    component_ = gCreator(id);
    return component_ != nullptr;
}

bool CmDelegatingUnknown::write(CmArchive& archive) {
    const Released<IStatePersistence> state{persistence()};
    if (state.pointer == nullptr) return false;
    const Released<FAttributes> tree{new FAttributes};
    // The state is collected and the id fetched before anything is written, so a failure in either
    // leaves the archive untouched.
    if (state.pointer->storeState(tree.pointer->attributesInterface()) != kResultOk) return false;
    CmUID id;
    if (!classIdOf(*state.pointer, id)) return false;
    id.write(archive);
    return tree.pointer->write(archive);
}

bool CmDelegatingUnknown::read(CmArchive& archive) {
    CmUID id;
    id.read(archive);
    // The state goes into the new component, so that has to exist before its persistence interface
    // is asked for.
    if (!replaceByNew(id)) return false;
    const Released<IStatePersistence> state{persistence()};
    if (state.pointer == nullptr) return false;
    const Released<FAttributes> tree{new FAttributes};
    return tree.pointer->read(archive) && state.pointer->restoreState(tree.pointer->attributesInterface()) == kResultOk;
}

bool CmDelegatingUnknown::storeAttributes(FAttributes* attributes) {
    if (attributes == nullptr) return false;
    const Released<IStatePersistence> state{persistence()};
    if (state.pointer == nullptr) return false;
    CmUID id;
    if (!classIdOf(*state.pointer, id)) return false;
    id.storeAttributes(attributes);
    // Held by a plain pointer because kOwned hands the tree to the attributes; the failure path
    // has to release it.
    auto* tree = new FAttributes;
    if (state.pointer->storeState(tree->attributesInterface()) != kResultOk) {
        tree->release();
        return false;
    }
    return attributes->setObject(kStateAttribute, tree, FAttributes::kOwned);
}

bool CmDelegatingUnknown::restoreAttributes(FAttributes* attributes) {
    CmUID id;
    // Without a stored id the current component is kept.
    if (attributes == nullptr || !id.restoreAttributes(attributes)) return false;
    if (!replaceByNew(id)) return false;
    const Released<IStatePersistence> state{persistence()};
    if (state.pointer == nullptr) return false;
    FAttributes* tree = attributes->getAttributes(kStateAttribute);
    return tree != nullptr && state.pointer->restoreState(tree->attributesInterface()) == kResultOk;
}

} // namespace Brimvale
