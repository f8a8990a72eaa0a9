#pragma once
// The document interface every node of the engine's document tree implements, its shared
// implementation and the plain document: identity, parent, name, string attributes, typed
// attribute blocks, object context with its context-change pass, edit filter, events,
// persistence and the two attribute iterators.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "brimvale/base/FUID.h"
#include "brimvale/base/IObservedSubject.h"
#include "brimvale/base/ObservedSubjectImp.h"
#include "brimvale/base/String.h"
#include "brimvale/base/SubjectEvent.h"

namespace Brimvale {
class FAttributes;
class Observer;
}

namespace Sonvar {

class Engine;
class IObjectDoc;
class SelectiveExecuterStack;
struct ControllerUpdateBatch;

class IEditFilter;

/** What an object context may supply for edits (none in this system). */
class IEditHost {
public:
    virtual SelectiveExecuterStack* getUndoContext() = 0;
    /** The filter a document of the host's tree takes when it has none; not retained. */
    virtual IEditFilter* getDefaultEditFilter() { return nullptr; }
    /** The controller-update batch, when the host offers one. */
    virtual ControllerUpdateBatch* getControllerUpdateBatch() { return nullptr; }
    /** The instance document of the host's tree, not retained. */
    virtual IObjectDoc* getInstanceDocument() { return nullptr; }

protected:
    ~IEditHost() = default;
};

class LoadProgressInfo;
class ModuleController;

/** What a pending reference calls once its document is found: (requester, found, 0). */
using ResolveCallback = std::function<int32_t(IObjectDoc* requester, IObjectDoc* resolved, int32_t)>;

/** The object context of a document tree (see ObjectContext). */
class IObjectContext : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0x0B1EC7E0, 0xC5A14E29, 0x9D36B7F4, 0x21E8A05C};

    virtual bool isInCurrentRoot(IObjectDoc* doc) = 0;
    virtual int32_t setCurrentRoot(IObjectDoc* root) = 0;
    virtual int32_t clearCurrentRoot() = 0;
    virtual int32_t addResolveUID(IObjectDoc* requester, const Brimvale::FUID& uid, ResolveCallback callback,
                                  bool optional) = 0;
    virtual int32_t beginLoad(IObjectDoc* root, const int32_t* options) = 0;
    virtual bool endLoad(Brimvale::FUnknown* root, bool resolve) = 0;
    virtual int32_t registerUID(IObjectDoc* doc, IObjectDoc* target) = 0;
    virtual int32_t beginUIDMap() = 0;
    virtual bool resolveFromUIDMap() = 0;
    virtual int32_t setBuildingProcessor(Brimvale::FUnknown* processor) = 0;
    virtual int32_t clearBuildingProcessor() = 0;
    virtual Brimvale::FUnknown* getBuildingProcessor() = 0;
    virtual const Brimvale::String& getSaveFileName() = 0;
    virtual const Brimvale::String& getSecondText() = 0;
    virtual void setSaveFileName(const Brimvale::String& name) = 0;
    virtual void setSecondText(const Brimvale::String& text) = 0;
    /** Not reference counted. */
    virtual LoadProgressInfo* getLoadProgressInfo() = 0;
    virtual void setLoadProgressInfo(LoadProgressInfo* info) = 0;
    virtual ModuleController* getDefaultController(IObjectDoc* doc, bool onlyExisting) = 0;
    virtual int32_t assignDefaultController(ModuleController* controller) = 0;
    virtual bool storeOptions(Brimvale::FAttributes& tree) = 0;
    virtual bool restoreOptions(Brimvale::FAttributes& tree) = 0;
    /** Not reference counted. */
    virtual Engine* getEngine() = 0;
    virtual IEditHost* getEditHost() = 0;
    virtual int32_t getLoadOptions() = 0;

protected:
    ~IObjectContext() = default;
};

/** The undo context of the context's edit host, or null. */
SelectiveExecuterStack* getExecuterGroup(IObjectContext* context);

// Interface ids of the document kinds whose names change with their own masks.
inline constexpr Brimvale::FUID kBusDocIid{0x5D0C0B05, 0x1A2B3C4D, 0x8E9F0A1B, 0x2C3D4E51};
inline constexpr Brimvale::FUID kLayerDocIid{0x5D0C0B06, 0x1A2B3C4D, 0x8E9F0A1B, 0x2C3D4E52};
inline constexpr Brimvale::FUID kZoneDocIid{0x5D0C0B07, 0x1A2B3C4D, 0x8E9F0A1B, 0x2C3D4E53};

/** A document event: its kind, a change mask, then the fields of its class. */
class DocEvent : public Brimvale::SubjectEvent {
public:
    DocEvent(int32_t kind, uint64_t mask) : SubjectEvent(0), kind_(kind), mask_(mask) {}
    int32_t getType() const override { return kind_; }
    uint64_t mask() const { return mask_; }

private:
    int32_t kind_;
    uint64_t mask_;
};

struct AncestorChangedEvent final : DocEvent {
    static constexpr int32_t kKind = 4;
    AncestorChangedEvent(IObjectDoc* doc, IObjectDoc* oldParent) : DocEvent(kKind, 0x800000), doc(doc), oldParent(oldParent) {}
    IObjectDoc* doc;
    IObjectDoc* oldParent;
};

struct NameChangedEvent final : DocEvent {
    static constexpr int32_t kKind = 8;
    explicit NameChangedEvent(uint64_t mask) : DocEvent(kKind, mask) {}
};

struct AttributeChangedEvent final : DocEvent {
    static constexpr int32_t kKind = 11;
    explicit AttributeChangedEvent(const char* name) : DocEvent(kKind, 0x1000000000), name(name) {}
    const char* name;
};

/** Sent by a parent to its own observers after a child joined or left it. */
struct ChildEvent : DocEvent {
    ChildEvent(int32_t kind, uint64_t mask, IObjectDoc* child) : DocEvent(kind, mask), child(child) {}
    IObjectDoc* child;
};

struct ChildAddedEvent final : ChildEvent {
    static constexpr int32_t kKind = 5;
    ChildAddedEvent(uint64_t mask, IObjectDoc* child) : ChildEvent(kKind, mask, child) {}
};

struct ChildRemovedEvent final : ChildEvent {
    static constexpr int32_t kKind = 6;
    ChildRemovedEvent(uint64_t mask, IObjectDoc* child) : ChildEvent(kKind, mask, child) {}
};

/** A child moved (or two children swapped) from index `from` to `to`. */
struct ChildMovedEvent final : ChildEvent {
    static constexpr int32_t kKind = 7;
    ChildMovedEvent(uint64_t mask, IObjectDoc* child, int32_t from, int32_t to)
        : ChildEvent(kKind, mask, child), from(from), to(to) {}
    int32_t from;
    int32_t to;
};

struct ParamChangedEvent final : DocEvent {
    static constexpr int32_t kKind = 9;
    ParamChangedEvent(uint64_t mask, int32_t id) : DocEvent(kKind, mask), id(id) {}
    int32_t id;
};

struct DeletedDocEvent final : DocEvent {
    DeletedDocEvent() : DocEvent(Brimvale::SubjectEvent::kDeleted, 0x2) {}
};

/** The child lists whose structural edits an edit filter is asked about. */
enum class DocListKind : int32_t { kInserts, kSubLayers, kZones, kMidiModules, kBuses };

/** Asked by a document before its structural edits; a no refuses the edit. Reference counted. */
class IEditFilter : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0x0B1EC7E2, 0xC5A14E29, 0x9D36B7F4, 0x21E8A05C};

    /** Whether the filter serves `doc`; a document keeps or takes a filter only when it does. */
    virtual bool accepts(IObjectDoc* doc) = 0;
    /** May `child` go to `index` of the `kind` list of `parent`? */
    virtual bool mayInsert(IObjectDoc* parent, DocListKind kind, int32_t index, IObjectDoc* child) = 0;
    /** May the entry at `index` of the `kind` list of `parent` be removed? */
    virtual bool mayRemove(IObjectDoc* parent, DocListKind kind, int32_t index) = 0;

protected:
    ~IEditFilter() = default;
};

/** Walks a document's string attributes in name order; owned and deleted by the caller. */
class IObjectAttributeIterator {
public:
    virtual ~IObjectAttributeIterator() = default;
    virtual bool isDone() = 0;
    /** False when done already; else advances and answers whether an element is current. */
    virtual bool next() = 0;
    /** Empty when done. */
    virtual const char* getName() = 0;
    /** Null when done. */
    virtual const Brimvale::String* getValue() = 0;
};

/** Walks a document's typed attribute blocks by index; owned and deleted by the caller. */
class IObjectFAttributeIterator {
public:
    virtual ~IObjectFAttributeIterator() = default;
    virtual bool isDone() = 0;
    virtual bool next() = 0;
    /** Empty when done. */
    virtual const char* getName() = 0;
    /** The entry's nested set, or null when it holds something else. No reference added. */
    virtual Brimvale::FAttributes* getValue() = 0;
};

/** True unless the edit filter attached to `doc` refuses the insert. */
bool editFilterAllowsInsert(IObjectDoc* doc, DocListKind kind, int32_t index, IObjectDoc* child);
/** True unless the edit filter attached to `doc` refuses the removal. */
bool editFilterAllowsRemove(IObjectDoc* doc, DocListKind kind, int32_t index);

/** The change mask of a name change of `doc`, by its kind. */
uint64_t nameChangeMask(IObjectDoc* doc);

class IObjectDoc : public Brimvale::IObservedSubject {
public:
    static constexpr Brimvale::FUID iid{0x0B1EC7D0, 0xC5A14E29, 0x9D36B7F4, 0x21E8A05C};

    virtual ~IObjectDoc() = default;
    virtual IObjectDoc* getParent() = 0;
    virtual int32_t setParent(IObjectDoc* parent) = 0;
    virtual const Brimvale::FUID& getUID() = 0;
    virtual void setUID(const Brimvale::FUID& uid) = 0;
    virtual const Brimvale::String& getName() = 0;
    virtual int32_t setName(const Brimvale::String& name) = 0;
    virtual IObjectDoc* clone(IObjectDoc* target) = 0;
    virtual bool isEqual(IObjectDoc* other) = 0;
    virtual bool storeAttributes(Brimvale::FAttributes& tree) = 0;
    virtual bool restoreAttributes(Brimvale::FAttributes& tree) = 0;
    virtual bool setObjectContext(IObjectContext* context) = 0;
    /** Not reference counted; with `inherited` the parent's when the document has none. */
    virtual IObjectContext* getObjectContext(bool inherited) = 0;
    virtual int32_t countChildren() = 0;
    virtual IObjectDoc* getChild(int32_t index) = 0;
    /** The observer through which the document watches its children, or null. */
    virtual Brimvale::Observer* getObserver() = 0;
    virtual int32_t setAttribute(const char* name, const Brimvale::String& value) = 0;
    /** Null when absent. */
    virtual const Brimvale::String* getAttribute(const char* name) = 0;
    virtual int32_t removeAttribute(const char* name) = 0;
    virtual int32_t removeAttributes() = 0;
    /** With `shared` the block itself is kept, else a copy. */
    virtual int32_t setFAttribute(const char* name, Brimvale::FAttributes* block, bool shared) = 0;
    virtual int32_t removeFAttribute(const char* name) = 0;
    virtual Brimvale::FAttributes* getFAttribute(const char* name) = 0;
    virtual int32_t removeFAttributes() = 0;
    virtual void setRemoved(bool removed) = 0;
    virtual bool isRemoved() = 0;
    virtual void dispose() = 0;
    /** Run when the effective object context changed: the edit filter is checked against it
        (each kind adds its own steps). True on success. */
    virtual bool contextChanged() = 0;
    /** New iterators, owned by the caller. */
    virtual IObjectAttributeIterator* createAttributeIterator() = 0;
    virtual IObjectFAttributeIterator* createFAttributeIterator() = 0;
    /** Not retained; null when none is attached. */
    virtual IEditFilter* getEditFilter() = 0;
    /** Retains the new filter and releases the old one. */
    virtual void setEditFilter(IEditFilter* filter) = 0;
};

/** The shared part of every document. */
class ObjectDocImp : public Brimvale::ObservedSubjectImp {
public:
    using AttributeMap = std::map<std::string, Brimvale::String>;

    ObjectDocImp();
    ~ObjectDocImp() override;

    uint32_t retainDoc() { return refCount_.fetch_add(1, std::memory_order_acq_rel) + 1; }
    /** At zero: disposes, announces the deletion and deletes `doc`. References taken and
        dropped meanwhile cannot destroy it again. */
    uint32_t releaseDoc(IObjectDoc* doc);

    /** Announces the change to the document and its subtree and runs the context-change pass
        when the effective context changes. */
    int32_t setParent(IObjectDoc* doc, IObjectDoc* parent);
    /** Stores the context only (kinds that run their own steps around it). */
    bool setObjectContext(IObjectContext* context);
    /** Stores the context and runs the context-change pass on `doc`: false when a step failed. */
    bool setObjectContext(IObjectDoc* doc, IObjectContext* context);
    IObjectContext* getObjectContext(bool inherited) const;
    /** Each child without an own context (its subtree first), then `doc`, runs contextChanged;
        false when any of them failed. */
    static bool runContextChangePass(IObjectDoc* doc);
    /** The shared contextChanged: without a context the filter goes; an attached filter stays
        while it accepts `doc`; else the edit host's default filter is taken when it does. */
    bool sharedContextChanged(IObjectDoc* doc);
    IEditFilter* getEditFilter() const { return editFilter_; }
    void setEditFilter(IEditFilter* filter);

    int32_t setName(IObjectDoc* doc, const Brimvale::String& name);
    int32_t setAttribute(IObjectDoc* doc, const char* name, const Brimvale::String& value);
    const Brimvale::String* getAttribute(const char* name) const;
    int32_t removeAttribute(IObjectDoc* doc, const char* name);
    int32_t removeAttributes(IObjectDoc* doc);

    // The direct members: change the document, then tell its own observers.
    int32_t _setName(IObjectDoc* doc, const Brimvale::String& name);
    int32_t _setAttribute(IObjectDoc* doc, const char* name, const Brimvale::String& value);
    int32_t _removeAttribute(IObjectDoc* doc, const char* name);
    int32_t _removeAttributes(IObjectDoc* doc);
    int32_t _replaceAttributes(IObjectDoc* doc, const AttributeMap& attributes);
    int32_t _setFAttribute(IObjectDoc* doc, const char* name, Brimvale::FAttributes* block);
    int32_t _removeFAttribute(IObjectDoc* doc, const char* name);
    int32_t _removeFAttributes(IObjectDoc* doc);
    int32_t _replaceFAttributes(IObjectDoc* doc, Brimvale::FAttributes* set);

    int32_t setFAttribute(IObjectDoc* doc, const char* name, Brimvale::FAttributes* block, bool shared);
    int32_t removeFAttribute(IObjectDoc* doc, const char* name);
    int32_t removeFAttributes(IObjectDoc* doc);
    Brimvale::FAttributes* getFAttribute(const char* name) const;
    /** The typed blocks, or null when the document has none. */
    Brimvale::FAttributes* fattributes() const { return fattributes_; }

    bool storeAttributes(Brimvale::FAttributes& tree);
    bool restoreAttributes(Brimvale::FAttributes& tree);
    /** Name, and string attributes when this document has any record of them. No events. */
    void copyTo(ObjectDocImp& target) const;
    bool isEqual(const ObjectDocImp& other) const;
    const AttributeMap* attributes() const { return attributes_.get(); }

    Brimvale::FUID uid;
    Brimvale::String name;
    IObjectDoc* parent = nullptr;
    bool removed = false;

private:
    std::atomic<uint32_t> refCount_{1};
    IObjectContext* context_ = nullptr;
    IEditFilter* editFilter_ = nullptr;
    std::unique_ptr<AttributeMap> attributes_;
    Brimvale::FAttributes* fattributes_ = nullptr;
};

/** Forwards every document operation to the shared part; each document kind derives from it
    with its own interface and answers findInterface, clone and isEqual itself. */
template <class Interface> class ObjectDocBase : public Interface, public ObjectDocImp {
public:
    IObjectDoc* self() { return static_cast<Interface*>(this); }

    uint32_t retain() override { return retainDoc(); }
    uint32_t release() override { return releaseDoc(self()); }
    void addObserver(Brimvale::Observer* observer) override { ObjectDocImp::addObserver(observer); }
    int32_t removeObserver(Brimvale::Observer* observer) override { return ObjectDocImp::removeObserver(observer); }
    bool hasObserver(Brimvale::Observer* observer) override { return ObjectDocImp::hasObserver(observer); }
    int32_t getNotificationCount() override { return ObjectDocImp::getNotificationCount(); }
    int32_t notify(const Brimvale::SubjectEvent* event) override { return ObjectDocImp::notify(self(), event); }

    IObjectDoc* getParent() override { return parent; }
    int32_t setParent(IObjectDoc* newParent) override { return ObjectDocImp::setParent(self(), newParent); }
    const Brimvale::FUID& getUID() override { return uid; }
    void setUID(const Brimvale::FUID& id) override { uid = id; }
    const Brimvale::String& getName() override { return name; }
    int32_t setName(const Brimvale::String& text) override { return ObjectDocImp::setName(self(), text); }
    bool storeAttributes(Brimvale::FAttributes& tree) override { return ObjectDocImp::storeAttributes(tree); }
    bool restoreAttributes(Brimvale::FAttributes& tree) override { return ObjectDocImp::restoreAttributes(tree); }
    bool setObjectContext(IObjectContext* context) override { return ObjectDocImp::setObjectContext(self(), context); }
    IObjectContext* getObjectContext(bool inherited) override { return ObjectDocImp::getObjectContext(inherited); }
    int32_t countChildren() override { return 0; }
    IObjectDoc* getChild(int32_t) override { return nullptr; }
    Brimvale::Observer* getObserver() override { return nullptr; }
    int32_t setAttribute(const char* key, const Brimvale::String& value) override {
        return ObjectDocImp::setAttribute(self(), key, value);
    }
    const Brimvale::String* getAttribute(const char* key) override { return ObjectDocImp::getAttribute(key); }
    int32_t removeAttribute(const char* key) override { return ObjectDocImp::removeAttribute(self(), key); }
    int32_t removeAttributes() override { return ObjectDocImp::removeAttributes(self()); }
    int32_t setFAttribute(const char* key, Brimvale::FAttributes* block, bool shared) override {
        return ObjectDocImp::setFAttribute(self(), key, block, shared);
    }
    int32_t removeFAttribute(const char* key) override { return ObjectDocImp::removeFAttribute(self(), key); }
    Brimvale::FAttributes* getFAttribute(const char* key) override { return ObjectDocImp::getFAttribute(key); }
    int32_t removeFAttributes() override { return ObjectDocImp::removeFAttributes(self()); }
    void setRemoved(bool value) override { removed = value; }
    bool isRemoved() override { return removed; }
    void dispose() override {}
    bool contextChanged() override { return sharedContextChanged(self()); }
    IObjectAttributeIterator* createAttributeIterator() override;
    IObjectFAttributeIterator* createFAttributeIterator() override;
    IEditFilter* getEditFilter() override { return ObjectDocImp::getEditFilter(); }
    void setEditFilter(IEditFilter* filter) override { ObjectDocImp::setEditFilter(filter); }
};

/** The string attributes of a document in name order; keeps the document alive while it walks. */
class ObjectAttributeIterator final : public IObjectAttributeIterator {
public:
    /** `attributes` belongs to `doc` (may be null: nothing to walk). */
    ObjectAttributeIterator(IObjectDoc* doc, const ObjectDocImp::AttributeMap* attributes);
    ~ObjectAttributeIterator() override;
    ObjectAttributeIterator(const ObjectAttributeIterator&) = delete;
    ObjectAttributeIterator& operator=(const ObjectAttributeIterator&) = delete;
    bool isDone() override;
    bool next() override;
    const char* getName() override;
    const Brimvale::String* getValue() override;

private:
    IObjectDoc* doc_;
    const ObjectDocImp::AttributeMap* attributes_;
    ObjectDocImp::AttributeMap::const_iterator at_;
};

/** The typed blocks of a document by index; keeps the block set alive while it walks. */
class ObjectFAttributeIterator final : public IObjectFAttributeIterator {
public:
    /** `blocks` may be null: done at once. */
    explicit ObjectFAttributeIterator(Brimvale::FAttributes* blocks);
    ~ObjectFAttributeIterator() override;
    ObjectFAttributeIterator(const ObjectFAttributeIterator&) = delete;
    ObjectFAttributeIterator& operator=(const ObjectFAttributeIterator&) = delete;
    bool isDone() override;
    bool next() override;
    const char* getName() override;
    Brimvale::FAttributes* getValue() override;

private:
    Brimvale::FAttributes* blocks_;
    int32_t index_ = 0;
};

template <class Interface> IObjectAttributeIterator* ObjectDocBase<Interface>::createAttributeIterator() {
    return new ObjectAttributeIterator(self(), attributes());
}

template <class Interface> IObjectFAttributeIterator* ObjectDocBase<Interface>::createFAttributeIterator() {
    return new ObjectFAttributeIterator(fattributes());
}

/** The answer of `doc` for `iid` without keeping the reference, or null. */
template <class T> T* queryDoc(IObjectDoc* doc, const Brimvale::FUID& iid) {
    if (doc == nullptr) return nullptr;
    void* found = nullptr;
    if (doc->findInterface(iid, &found) != Brimvale::kResultOk || found == nullptr) return nullptr;
    auto* answer = static_cast<T*>(found);
    answer->release();
    return answer;
}

/** The plain document. */
class ObjectDoc : public ObjectDocBase<IObjectDoc> {
public:
    static constexpr Brimvale::FUID classId{0x0B1EC7D1, 0xC5A14E29, 0x9D36B7F4, 0x21E8A05C};

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    /** Copies into `target` when it is a plain document (else null), or into a new one. */
    IObjectDoc* clone(IObjectDoc* target) override;
    bool isEqual(IObjectDoc* other) override;
};

} // namespace Sonvar
