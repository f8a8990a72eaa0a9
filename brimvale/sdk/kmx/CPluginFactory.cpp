/*
 * Keeps a list of class records and builds plug-in objects from them. Registration stores each
 * class in two forms, narrow and wide, so the describe methods just copy out the form asked for.
 * The index used there is the order of registration, while createInstance searches by class id and
 * calls the function stored in the record. One factory can also be published as the module's
 * global one, through a pointer that holds no reference.
 */
#include "brimvale/sdk/kmx/CPluginFactory.h"

#include <cstring>
#include <new>

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

// Not reference counted: setGlobalFactory neither retains the new factory nor releases the old
// one. The destructor clears the pointer if it still names the dying object.
CPluginFactory* theFactory = nullptr;

// Going through unsigned char stops sign extension where char is signed: byte 0xE9 becomes 0x00E9,
// not 0xFFE9. The shared N makes both arrays the same length, and all N elements are copied,
// terminator included.
template <size_t N> void widen(char16_t (&to)[N], const char (&from)[N]) {
    for (size_t i = 0; i < N; ++i)
        to[i] = char16_t(static_cast<unsigned char>(from[i]));
}

template <size_t N> void copyText(char (&to)[N], const char (&from)[N]) {
    std::memcpy(to, from, N);
}

} // namespace

CPluginFactory* CPluginFactory::globalFactory() {
    return theFactory;
}

void CPluginFactory::setGlobalFactory(CPluginFactory* factory) {
    theFactory = factory;
}

CPluginFactory::CPluginFactory(const FactoryInfo& info) : info_(info) {}

CPluginFactory::~CPluginFactory() {
    if (theFactory == this) theFactory = nullptr;
}

// Lifts the short form into a ClassInfo2 and leaves the rest, including the refusal of a null
// function, to the other overload.
bool CPluginFactory::registerClass(const ClassInfo* info, CreateFunction createFunction, void* context) {
    if (info == nullptr) return false;
    ClassInfo2 full;
    std::memcpy(full.cid, info->cid, sizeof full.cid);
    full.cardinality = info->cardinality;
    copyText(full.category, info->category);
    copyText(full.name, info->name);
    return registerClass(&full, createFunction, context);
}

bool CPluginFactory::registerClass(const ClassInfo2* info, CreateFunction createFunction, void* context) {
    if (info == nullptr || createFunction == nullptr) return false;
    // Room is reserved before the record is added, so a failed allocation returns false with the
    // list and capacity_ unchanged. The first class raises the capacity from 0 to 10, the eleventh
    // to 20.
    if (int32_t(records_.size()) == capacity_) {
        try {
            records_.reserve(size_t(capacity_ + kGrowth));
        } catch (const std::bad_alloc&) {
            return false;
        }
        capacity_ += kGrowth;
    }
    ClassRecord record{*info, ClassInfoWide{}, createFunction, context};
    std::memcpy(record.wide.cid, info->cid, sizeof record.wide.cid);
    record.wide.cardinality = info->cardinality;
    record.wide.classFlags = info->classFlags;
    copyText(record.wide.category, info->category);
    copyText(record.wide.subCategories, info->subCategories);
    widen(record.wide.name, info->name);
    widen(record.wide.vendor, info->vendor);
    widen(record.wide.version, info->version);
    widen(record.wide.sdkVersion, info->sdkVersion);
    records_.push_back(record);
    return true;
}

tresult CPluginFactory::findInterface(const FUID& iid, void** obj) {
    if (iid == IPluginFactory::iid || iid == IPluginFactory2::iid) {
        // The caller owns this reference and has to release it. Other ids, that of IPluginFactory3
        // included, are left to LightObject.
        retain();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    return LightObject::findInterface(iid, obj);
}

tresult CPluginFactory::describeFactory(FactoryInfo* info) {
    if (info != nullptr) *info = info_;
    return kResultOk;
}

bool CPluginFactory::validIndex(int32_t index, const void* out) const {
    return out != nullptr && index >= 0 && index < int32_t(records_.size());
}

tresult CPluginFactory::describeClass(int32_t index, ClassInfo* info) {
    if (!validIndex(index, info)) return kInvalidArgument;
    const ClassInfo2& full = records_[size_t(index)].info;
    std::memcpy(info->cid, full.cid, sizeof info->cid);
    info->cardinality = full.cardinality;
    copyText(info->category, full.category);
    copyText(info->name, full.name);
    return kResultOk;
}

tresult CPluginFactory::describeClass2(int32_t index, ClassInfo2* info) {
    if (!validIndex(index, info)) return kInvalidArgument;
    *info = records_[size_t(index)].info;
    return kResultOk;
}

tresult CPluginFactory::describeClassWide(int32_t index, ClassInfoWide* info) {
    if (!validIndex(index, info)) return kInvalidArgument;
    *info = records_[size_t(index)].wide;
    return kResultOk;
}

// obj must not be null, since it is cleared before the search; it therefore stays null on each
// failing path.
tresult CPluginFactory::createInstance(const FUID& classId, const FUID& interfaceId, void** obj) {
    *obj = nullptr;
    for (const ClassRecord& record : records_) {
        if (FUID(record.info.cid) != classId) continue;
        FUnknown* object = record.createFunction(record.context);
        // A null object ends the search, so later records with the same id are not tried.
        if (object == nullptr) return kNoInterface;
        void* answer = nullptr;
        const tresult found = object->findInterface(interfaceId, &answer);
        // Gives back the creation reference whether or not the lookup worked; after success the
        // object lives on through the reference that came with answer.
        object->release();
        if (found != kResultOk || answer == nullptr) return kNoInterface;
        *obj = answer;
        return kResultOk;
    }
    return kNoInterface;
}

tresult CPluginFactory::attachHostContext(FUnknown* /*context*/) {
    return kAppSide ? kNotImplemented : kResultOk;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
