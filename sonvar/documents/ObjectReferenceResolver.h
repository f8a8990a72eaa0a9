#pragma once
// The links of busses, effect modules and zones to busses elsewhere in the tree, as they survive
// saving, loading, copying and undo: a link is stored as UID, name and type code, resolved by UID
// once the target exists, or else by name and position.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "brimvale/base/FUID.h"
#include "brimvale/base/String.h"

namespace Brimvale {
class FAttributes;
}

namespace Sonvar {

class IEditHost;
class IObjectContext;
class IObjectDoc;

/** Embedded in its owner; used on the thread that owns the document tree. */
class ObjectReferenceResolver {
public:
    /** Re-links the owner to a found target: (owner, target, 0) → whether it took it. */
    using SlotCallback = std::function<bool(IObjectDoc* owner, IObjectDoc* target, int32_t)>;

    // Type codes: 0x1000 | kind << 8 | the target bus's position.
    static constexpr int32_t kTrailingInstanceBus = 0x1100;
    static constexpr int32_t kInstanceBus = 0x1200;
    static constexpr int32_t kLayerBus = 0x1300;
    static constexpr int32_t kProgramBus = 0x1800;
    /** The trailing instance busses of the first kind; none in this system. */
    static constexpr int32_t kTrailingBusCount = 0;

    explicit ObjectReferenceResolver(IObjectDoc* owner) : owner_(owner) {}
    /** Leaves its registry. */
    ~ObjectReferenceResolver();
    ObjectReferenceResolver(const ObjectReferenceResolver&) = delete;
    ObjectReferenceResolver& operator=(const ObjectReferenceResolver&) = delete;

    /** The new slot's index. */
    int32_t addSlot(SlotCallback callback);
    /** Makes the slot's entry pending with the id (when given), name and code. */
    int32_t setReference(int32_t slot, const Brimvale::FUID* uid, const Brimvale::String& name, int32_t typeCode);
    /** Called by the slot callbacks once they have re-linked the owner. */
    void markResolved(int32_t slot);
    bool hasPending() const;
    bool isPending(int32_t slot) const;
    static int32_t typeCodeOf(IObjectDoc* target);
    /** A target outside the document being saved is stored without its UID; a slot without target
        but with a pending entry is stored as it was loaded. False when name or code cannot be written. */
    bool storeReference(int32_t slot, IObjectDoc* target, Brimvale::FAttributes& tree, const char* key,
                        IObjectContext* context);
    static void readReferenceKeys(Brimvale::FAttributes& tree, const char* key, Brimvale::FUID& uid,
                                  Brimvale::String& name, int32_t& typeCode);
    /** Defers the link to the context's end of load; one with a name or code is optional there and
        stays pending for resolvePending. */
    bool restoreReference(int32_t slot, IObjectContext* context, IObjectDoc* owner, const Brimvale::FUID& uid,
                          const Brimvale::String& name, int32_t typeCode);
    bool restoreReferenceFromTree(int32_t slot, Brimvale::FAttributes& tree, const char* key, IObjectContext* context,
                                  IObjectDoc* owner);
    /** Through the owner's edit host: by UID from the enclosing layer, else by name and position.
        The number resolved; 0 without an edit host or instance. */
    int32_t resolvePending();
    void updateRegistry();
    /** The pending entries into the same slots of `target`, which then resolves them. */
    int32_t copyReferences(ObjectReferenceResolver& target);
    /** The bus the name and code point to from `layer` (may be null), or null. */
    static IObjectDoc* resolveByName(IObjectDoc* instance, IObjectDoc* layer, const Brimvale::String& name,
                                     int32_t typeCode);
    /** Whether the resolver is listed in its edit host's registry. */
    bool isRegistered() const { return registered_; }

private:
    struct Entry {
        Brimvale::FUID uid;
        Brimvale::String name;
        int32_t typeCode = 0;
        bool pending = false;
    };
    Entry* entryAt(int32_t slot) const;
    void syncRegistration();
    void leaveRegistry();

    IObjectDoc* owner_;
    std::vector<std::unique_ptr<Entry>> references_;
    std::vector<SlotCallback> callbacks_;
    IEditHost* registry_ = nullptr;
    bool registered_ = false;
    bool dirty_ = false;
};

} // namespace Sonvar
