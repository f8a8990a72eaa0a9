/*
 * Keeps, for each numbered slot of an owner, the stored description of a bus link until the bus
 * can be found. Saving turns a target into UID, name and type code, and loading reads them back,
 * marks the slot pending and asks the object context to link it by UID. Entries still pending are
 * tried again by resolvePending, which searches by UID first and then by name and position, and
 * hands a hit to the slot's callback. Resolvers with pending entries are listed per edit host in
 * one locked registry. Changing an entry only sets a dirty flag, so the listing follows at the
 * next synchronisation.
 */
#include "sonvar/documents/ObjectReferenceResolver.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FLock.h"
#include "brimvale/base/FUIDAttribute.h"
#include "sonvar/documents/DocumentInterfaces.h"
#include "sonvar/documents/DocumentNaming.h"
#include "sonvar/documents/DocumentSearches.h"

namespace Sonvar {

namespace {

/** The resolvers with pending references, per edit host; shared by every resolver. */
struct PendingRegistry {
    Brimvale::Base::Thread::FLock lock{"FLock"};
    std::map<IEditHost*, std::set<ObjectReferenceResolver*>> listed;
};

// Allocated once and never deleted, so resolvers destroyed during program exit still find a live
// registry and lock.
PendingRegistry& pendingRegistry() {
    static PendingRegistry* registry = new PendingRegistry;
    return *registry;
}

// The host serves only as a map key here and is not dereferenced. Both branches run under the
// lock, because the map is shared by every resolver.
void setListed(IEditHost* host, ObjectReferenceResolver* resolver, bool listed) {
    PendingRegistry& registry = pendingRegistry();
    registry.lock.lock();
    if (listed) {
        registry.listed[host].insert(resolver);
    } else if (auto found = registry.listed.find(host); found != registry.listed.end()) {
        found->second.erase(resolver);
        // An emptied set is dropped with its key, so the map holds no entry for a host without
        // listed resolvers.
        if (found->second.empty()) registry.listed.erase(found);
    }
    registry.lock.unlock();
}

// Null as soon as the owner or its context is missing; updateRegistry then treats the owner as
// having no registry to be listed in.
IEditHost* editHostOf(IObjectDoc* owner) {
    IObjectContext* context = owner != nullptr ? owner->getObjectContext(true) : nullptr;
    return context != nullptr ? context->getEditHost() : nullptr;
}

std::string keyWith(const char* key, const char* suffix) { return std::string(key) + suffix; }

bool sameName(const Brimvale::String& a, const Brimvale::String& b) {
    return a.length() == b.length() && a.compare(b) == 0;
}

/** The container's bus at `index` when it has that name, else the only bus of that name;
    `ambiguous` when several match and none is at the index. */
IObjectDoc* busByPositionOrName(IModuleContainerDoc* container, int32_t index, const Brimvale::String& name,
                                bool& ambiguous) {
    ambiguous = false;
    // The stored index is only a hint and counts only when the name there agrees. With several
    // busses of the same name, this check is what picks the right one.
    if (IBusDoc* bus = container->getBus(index); bus != nullptr && sameName(bus->getName(), name)) return bus;
    bool unique = false;
    const int32_t found = findBusIndexByName(container, name, 0, &unique);
    if (found < 0) return nullptr;
    // Reported apart from "not found", since resolveLayerBus goes on to the parent after a plain
    // miss but gives up on an ambiguous name.
    if (!unique) {
        ambiguous = true;
        return nullptr;
    }
    return container->getBus(found);
}

// Searches the layer and then its parents for exactly one match. Ambiguity at one level, or
// matches at two levels, gives null rather than a guess. For layer A inside layer B, a bus "Room"
// in both yields null, while one in B alone is returned.
IObjectDoc* resolveLayerBus(IObjectDoc* layer, int32_t index, const Brimvale::String& name) {
    IObjectDoc* candidate = nullptr;
    for (ILayerDoc* walk = docAs<ILayerDoc>(layer); walk != nullptr;) {
        bool ambiguous = false;
        IObjectDoc* found = busByPositionOrName(walk, index, name, ambiguous);
        if (ambiguous) return nullptr;
        if (found != nullptr) {
            if (candidate != nullptr) return nullptr;
            candidate = found;
        }
        ILayerDoc* next = docAs<ILayerDoc>(walk->getParent());
        // The program's own busses are consulted only when no layer below has matched. A "Room" in
        // layer B therefore wins over a "Room" in the program instead of clashing with it.
        if (next == nullptr || (candidate != nullptr && docAs<IProgramDoc>(next) != nullptr)) break;
        walk = next;
    }
    return candidate;
}

// Climbs to the topmost layer and accepts it only if it is a program, so a layer outside a program
// resolves to null. An ambiguous name needs no separate handling, as the result is null then too.
IObjectDoc* resolveProgramBus(IObjectDoc* layer, int32_t index, const Brimvale::String& name) {
    ILayerDoc* top = docAs<ILayerDoc>(layer);
    if (top == nullptr) return nullptr;
    while (ILayerDoc* up = docAs<ILayerDoc>(top->getParent())) top = up;
    if (docAs<IProgramDoc>(top) == nullptr) return nullptr;
    bool ambiguous = false;
    return busByPositionOrName(top, index, name, ambiguous);
}

} // namespace

ObjectReferenceResolver::~ObjectReferenceResolver() {
    // Leaving keeps registry_ set, so the synchronisations below may still change the listing. The
    // last one runs with no entries left and therefore ends unlisted.
    leaveRegistry();
    while (!references_.empty()) {
        references_.pop_back();
        dirty_ = true;
        syncRegistration();
    }
}

// Null both for a slot out of range and for one that has not been given a reference yet; callers
// treat the two alike.
ObjectReferenceResolver::Entry* ObjectReferenceResolver::entryAt(int32_t slot) const {
    return slot >= 0 && slot < int32_t(references_.size()) ? references_[size_t(slot)].get() : nullptr;
}

// Both vectors grow together, so one index is valid for callback and entry. The entry stays null
// until setReference creates it.
int32_t ObjectReferenceResolver::addSlot(SlotCallback callback) {
    callbacks_.push_back(std::move(callback));
    references_.push_back(nullptr);
    return int32_t(callbacks_.size()) - 1;
}

int32_t ObjectReferenceResolver::setReference(int32_t slot, const Brimvale::FUID* uid, const Brimvale::String& name,
                                              int32_t typeCode) {
    if (slot < 0 || slot >= int32_t(references_.size())) return 0;
    std::unique_ptr<Entry>& entry = references_[size_t(slot)];
    if (!entry) entry = std::make_unique<Entry>();
    // Without an id, an entry that is reused keeps its earlier UID while name and code are
    // replaced.
    if (uid != nullptr) entry->uid = *uid;
    entry->name = name;
    entry->typeCode = typeCode;
    entry->pending = true;
    // The registry is not touched here; the resolver is listed only at the next updateRegistry,
    // resolvePending or markResolved.
    dirty_ = true;
    return 1;
}

// Clears only the pending mark and keeps UID, name and code. The resolver leaves the registry at
// once if this was its last pending slot.
void ObjectReferenceResolver::markResolved(int32_t slot) {
    if (Entry* entry = entryAt(slot); entry != nullptr) entry->pending = false;
    dirty_ = true;
    syncRegistration();
}

bool ObjectReferenceResolver::hasPending() const {
    return std::any_of(references_.begin(), references_.end(), [](const auto& entry) { return entry && entry->pending; });
}

bool ObjectReferenceResolver::isPending(int32_t slot) const {
    const Entry* entry = entryAt(slot);
    return entry != nullptr && entry->pending;
}

int32_t ObjectReferenceResolver::typeCodeOf(IObjectDoc* target) {
    IObjectDoc* parent = target != nullptr ? target->getParent() : nullptr;
    if (docAs<IInstanceDoc>(parent) != nullptr) {
        const int32_t i = findChildIndex(parent, target);
        const int32_t plain = docAs<IInstanceDoc>(parent)->getBusCount() - kTrailingBusCount;
        // The third bus of an instance gives 0x1200 | 2 = 0x1202. Positions above 255 wrap, so 300
        // is stored as 44; the name check on resolving keeps such a hint from selecting a wrongly
        // named bus.
        if (i >= 0 && i < plain) return kInstanceBus | (i & 0xFF);
        if (i >= plain && i < plain + kTrailingBusCount) return kTrailingInstanceBus | ((i - plain) & 0xFF);
        return 0;
    }
    // Only a bus of its parent has a position to store.
    const int32_t i = findChildIndex(parent, target);
    if (i < 0 || docAs<ISlotDoc>(parent) != nullptr) return 0;
    // Tested before the layer case because a program can itself be a layer and would otherwise
    // receive the layer code.
    if (docAs<IProgramDoc>(parent) != nullptr) return kProgramBus | (i & 0xFF);
    if (docAs<ILayerDoc>(parent) != nullptr) return kLayerBus | (i & 0xFF);
    return 0;
}

// For the key "Out" the entries are "Out", "OutName" and "OutType". A slot with neither target nor
// pending entry writes nothing and still succeeds.
bool ObjectReferenceResolver::storeReference(int32_t slot, IObjectDoc* target, Brimvale::FAttributes& tree,
                                             const char* key, IObjectContext* context) {
    const std::string nameKey = keyWith(key, "Name");
    const std::string typeKey = keyWith(key, "Type");
    if (target != nullptr) {
        if (context == nullptr || context->isInCurrentRoot(target)) Brimvale::writeFUIDAttribute(tree, key, target->getUID());
        Brimvale::String name(target->getName());
        if (!tree.setString16(nameKey.c_str(), name.text16())) return false;
        // Code 0 means no position could be determined. The type entry is then left out, and
        // reading it back yields 0 again.
        const int32_t code = typeCodeOf(target);
        return code == 0 || tree.setInt(typeKey.c_str(), code);
    }
    if (const Entry* entry = entryAt(slot); entry != nullptr && entry->pending) {
        Brimvale::writeFUIDAttribute(tree, key, entry->uid);
        Brimvale::String name(entry->name);
        tree.setString16(nameKey.c_str(), name.text16());
        tree.setInt(typeKey.c_str(), entry->typeCode);
    }
    return true;
}

void ObjectReferenceResolver::readReferenceKeys(Brimvale::FAttributes& tree, const char* key, Brimvale::FUID& uid,
                                                Brimvale::String& name, int32_t& typeCode) {
    uid = Brimvale::FUID();
    // The outputs are reset first, so missing entries do not leave values from an earlier read in
    // the caller's variables. The type code is read only when a name is stored.
    Brimvale::readFUIDAttribute(tree, key, uid);
    typeCode = 0;
    if (const char16_t* stored = tree.getString16(keyWith(key, "Name").c_str()); stored != nullptr) {
        name.assign(stored);
        tree.getInt32(keyWith(key, "Type").c_str(), typeCode);
    } else {
        name.assign(u"");
    }
}

bool ObjectReferenceResolver::restoreReference(int32_t slot, IObjectContext* context, IObjectDoc* owner,
                                               const Brimvale::FUID& uid, const Brimvale::String& name,
                                               int32_t typeCode) {
    const bool fallback = typeCode != 0 || !name.isEmpty();
    // Done before the early return below, so a link with a name or code stays pending even when
    // there is no context to defer it to.
    if (fallback) setReference(slot, &uid, name, typeCode);
    if (context == nullptr || owner == nullptr || (!uid.isValid() && !fallback)) return true;
    if (slot < 0 || slot >= int32_t(callbacks_.size())) return false;
    const SlotCallback& callback = callbacks_[size_t(slot)];
    return context->addResolveUID(
               owner, uid,
               [callback](IObjectDoc* requester, IObjectDoc* target, int32_t code) {
                   return callback && callback(requester, target, code) ? 1 : 0;
               },
               fallback) != 0;
}

bool ObjectReferenceResolver::restoreReferenceFromTree(int32_t slot, Brimvale::FAttributes& tree, const char* key,
                                                       IObjectContext* context, IObjectDoc* owner) {
    Brimvale::FUID uid;
    Brimvale::String name;
    int32_t code = 0;
    readReferenceKeys(tree, key, uid, name, code);
    return restoreReference(slot, context, owner, uid, name, code);
}

// Undoes the packing of typeCodeOf: 0x1803 splits into kind 8, the program, and index 3. Code 0
// and others whose top digit is not 1 give null.
IObjectDoc* ObjectReferenceResolver::resolveByName(IObjectDoc* instance, IObjectDoc* layer, const Brimvale::String& name,
                                                   int32_t typeCode) {
    const int32_t kind = (typeCode >> 8) & 0xF;
    if ((typeCode & 0xF000) != 0x1000) return nullptr;
    const int32_t index = typeCode & 0xFF;
    auto* container = docAs<IModuleContainerDoc>(instance);
    switch (kind) {
    case 1: {
        if (container == nullptr) return nullptr;
        const int32_t first = container->getBusCount() - kTrailingBusCount;
        const int32_t candidate = first + std::min(index, kTrailingBusCount - 1);
        if (IBusDoc* bus = container->getBus(candidate); bus != nullptr && sameName(bus->getName(), name)) return bus;
        bool unique = false;
        const int32_t found = findBusIndexByName(instance, name, first, &unique);
        return found >= 0 && unique ? container->getBus(found) : nullptr;
    }
    case 2: {
        if (container == nullptr) return nullptr;
        bool ambiguous = false;
        // The index is clamped to the last plain bus, so a position from an instance with more
        // busses still gives a valid first try before the name search.
        return busByPositionOrName(container, std::min(index, container->getBusCount() - kTrailingBusCount - 1), name,
                                   ambiguous);
    }
    case 3:
        return resolveLayerBus(layer, index, name);
    case 8:
        return resolveProgramBus(layer, index, name);
    default:
        return nullptr;
    }
}

// Needs the instance document, since the instance busses are looked up there; without it the
// entries and the listing stay as they are. Each pending slot is tried once, and one whose target
// is missing or declined stays pending for a later call.
int32_t ObjectReferenceResolver::resolvePending() {
    IObjectDoc* layer = findEnclosingLayer(owner_);
    IEditHost* host = editHostOf(owner_);
    IObjectDoc* instance = host != nullptr ? host->getInstanceDocument() : nullptr;
    if (instance == nullptr) return 0;
    int32_t resolved = 0;
    for (int32_t slot = int32_t(references_.size()) - 1; slot >= 0; --slot) {
        Entry* entry = entryAt(slot);
        if (entry == nullptr || !entry->pending) continue;
        // The UID search starts at the enclosing layer, so an owner outside any layer goes
        // straight to the name search.
        IObjectDoc* target = layer != nullptr && entry->uid.isValid() ? findModuleByUIDUpwards(layer, entry->uid) : nullptr;
        if (target == nullptr) target = resolveByName(instance, layer, entry->name, entry->typeCode);
        if (target != nullptr && callbacks_[size_t(slot)] && callbacks_[size_t(slot)](owner_, target, 0)) {
            entry->pending = false;
            dirty_ = true;
            ++resolved;
        }
    }
    updateRegistry();
    if (dirty_) syncRegistration();
    return resolved;
}

void ObjectReferenceResolver::leaveRegistry() {
    if (registered_) setListed(registry_, this, false);
    registered_ = false;
}

// Takes the registry lock only when the listing has to change. registered_ mirrors the registry,
// and without a host the resolver is not listed.
void ObjectReferenceResolver::syncRegistration() {
    const bool wanted = registry_ != nullptr && hasPending();
    if (wanted != registered_) setListed(registry_, this, wanted);
    registered_ = wanted;
    dirty_ = false;
}

void ObjectReferenceResolver::updateRegistry() {
    IEditHost* host = editHostOf(owner_);
    if (host != registry_) {
        // Must come before registry_ is replaced, because the old host is the key under which the
        // resolver is listed.
        leaveRegistry();
        registry_ = host;
    }
    syncRegistration();
}

// Hands over pending entries only; resolved links have to be set up by other means. The target
// resolves them through its own owner, so a copy can end up at a different bus of the same name.
int32_t ObjectReferenceResolver::copyReferences(ObjectReferenceResolver& target) {
    int32_t copied = 0;
    for (int32_t slot = 0; slot < int32_t(references_.size()); ++slot) {
        if (const Entry* entry = entryAt(slot); entry != nullptr && entry->pending) {
            target.setReference(slot, &entry->uid, entry->name, entry->typeCode);
            ++copied;
        }
    }
    if (copied > 0) target.resolvePending();
    return copied;
}

} // namespace Sonvar
