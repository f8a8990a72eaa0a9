/*
 * Implements the name, attributes, typed attribute blocks, parent link, context and edit filter of
 * a document, with their undo steps, events and persistence. A public edit asks the context's edit
 * host for an undo stack: with one it executes an undoable step, without one it applies the change
 * directly. Both roads end in the same underscore methods, which change the state and notify
 * observers, so undo and redo are announced like first edits. Storing, restoring and copying work
 * on the fields directly and send no events. The document pointer passed along with the calls is
 * the outer object that events and interface queries refer to.
 */
#include "sonvar/documents/ObjectDoc.h"

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FStringIDAttribute.h"
#include "brimvale/base/FUIDAttribute.h"
#include "brimvale/base/Observer.h"
#include "brimvale/base/TextFunctions.h"
#include "sonvar/assignments/SelectiveExecutor.h"
#include "sonvar/documents/DocumentSearches.h"
#include "sonvar/documents/UndoContext.h"

namespace Sonvar {

namespace {

// Put in the count while a document is torn down. A retain and release during dispose or the
// notification then move it to 0x80000001 and back, so releaseDoc does not see 1 again and the
// teardown does not start twice.
constexpr uint32_t kDyingCount = 0x80000000u;

/** The undo-step title: `text` with "%0" and "%1" replaced. */
Brimvale::String editTitle(const char16_t* text, const Brimvale::String& first, const Brimvale::String& second = {}) {
    const Brimvale::String empty;
    return Brimvale::formatText(Brimvale::String(text), first, second, empty, empty, empty);
}

/** An undoable edit of a document's name or attributes; holds a reference to the document. */
class ObjectDocExecutor : public SelectiveExecutor {
public:
    // Retaining doc lets the step sit in the undo history after the document has left its tree.
    // imp is held as a bare pointer and has to live as long as doc does.
    ObjectDocExecutor(IObjectDoc* doc, ObjectDocImp* imp) : doc_(doc), imp_(imp) { doc_->retain(); }
    ~ObjectDocExecutor() override { doc_->release(); }
    bool redoStep() override { return doStep(); }

protected:
    Brimvale::String docName() const { return imp_->name; }

    IObjectDoc* doc_;
    ObjectDocImp* imp_;
};

/** An edit of one named entry; the title names it. */
class NamedEntryExecutor : public ObjectDocExecutor {
public:
    NamedEntryExecutor(IObjectDoc* doc, ObjectDocImp* imp, const char* name) : ObjectDocExecutor(doc, imp), name_(name) {}

protected:
    Brimvale::String entryName() const { return Brimvale::String(name_.c_str()); }
    std::string name_;
};

class ObjectSetNameExecutor final : public ObjectDocExecutor {
public:
    ObjectSetNameExecutor(IObjectDoc* doc, ObjectDocImp* imp, const Brimvale::String& name)
        : ObjectDocExecutor(doc, imp), name_(name), old_(imp->name) {
        contextValue = 1;
    }
    bool doStep() override {
        // Read again at execution, so undo returns to the name in force when the step ran, not
        // when it was built. redoStep leaves old_ as it is.
        old_ = imp_->name;
        return imp_->_setName(doc_, name_) != 0;
    }
    bool redoStep() override { return imp_->_setName(doc_, name_) != 0; }
    Brimvale::String getTitle() const override { return editTitle(u"Rename '%0' to '%1'", old_, name_); }
    bool undoStep() override { return imp_->_setName(doc_, old_) != 0; }

private:
    Brimvale::String name_;
    Brimvale::String old_;
};

class ObjectSetAttributeExecutor final : public NamedEntryExecutor {
public:
    ObjectSetAttributeExecutor(IObjectDoc* doc, ObjectDocImp* imp, const char* name, const Brimvale::String& value)
        : NamedEntryExecutor(doc, imp, name), value_(value) {
        const Brimvale::String* old = imp->getAttribute(name);
        // An absent attribute and one with empty text are different states: undo removes the entry
        // in the first case and writes the empty text back in the second.
        wasAbsent_ = old == nullptr;
        if (old != nullptr) old_ = *old;
    }
    bool doStep() override { return imp_->_setAttribute(doc_, name_.c_str(), value_) != 0; }
    bool undoStep() override {
        return (wasAbsent_ ? imp_->_removeAttribute(doc_, name_.c_str()) : imp_->_setAttribute(doc_, name_.c_str(), old_)) != 0;
    }
    Brimvale::String getTitle() const override { return editTitle(u"Set Attribute '%0' to '%1'", entryName(), value_); }

private:
    Brimvale::String value_;
    Brimvale::String old_;
    bool wasAbsent_ = true;
};

class ObjectRemoveAttributeExecutor final : public NamedEntryExecutor {
public:
    using NamedEntryExecutor::NamedEntryExecutor;
    bool doStep() override {
        const Brimvale::String* value = imp_->getAttribute(name_.c_str());
        if (value == nullptr) return false;
        value_ = *value;
        return imp_->_removeAttribute(doc_, name_.c_str()) != 0;
    }
    bool undoStep() override { return imp_->_setAttribute(doc_, name_.c_str(), value_) != 0; }
    Brimvale::String getTitle() const override { return editTitle(u"Remove Attribute '%0'", entryName()); }

private:
    Brimvale::String value_;
};

class ObjectRemoveAttributesExecutor final : public ObjectDocExecutor {
public:
    using ObjectDocExecutor::ObjectDocExecutor;
    bool doStep() override {
        saved_ = imp_->attributes() != nullptr ? *imp_->attributes() : ObjectDocImp::AttributeMap();
        return imp_->_removeAttributes(doc_) != 0;
    }
    bool undoStep() override { return imp_->_replaceAttributes(doc_, saved_) != 0; }
    Brimvale::String getTitle() const override { return editTitle(u"Remove All Attributes '%0'", docName()); }

private:
    ObjectDocImp::AttributeMap saved_;
};

class ObjectSetFAttributeExecutor final : public NamedEntryExecutor {
public:
    ObjectSetFAttributeExecutor(IObjectDoc* doc, ObjectDocImp* imp, const char* name, Brimvale::FAttributes* block)
        : NamedEntryExecutor(doc, imp, name), block_(block), old_(imp->getFAttribute(name)) {
        // Both blocks need a reference of the step's own: doing the step drops the document's hold
        // on the old block, and undoing it drops the hold on the new one.
        block_->retain();
        if (old_ != nullptr) old_->retain();
    }
    ~ObjectSetFAttributeExecutor() override {
        block_->release();
        if (old_ != nullptr) old_->release();
    }
    bool doStep() override { return imp_->_setFAttribute(doc_, name_.c_str(), block_) == 1; }
    bool undoStep() override {
        return (old_ != nullptr ? imp_->_setFAttribute(doc_, name_.c_str(), old_) : imp_->_removeFAttribute(doc_, name_.c_str())) == 1;
    }
    Brimvale::String getTitle() const override { return editTitle(u"Set Attributes '%0'", entryName()); }

private:
    Brimvale::FAttributes* block_;
    Brimvale::FAttributes* old_;
};

class ObjectRemoveFAttributeExecutor final : public NamedEntryExecutor {
public:
    using NamedEntryExecutor::NamedEntryExecutor;
    ~ObjectRemoveFAttributeExecutor() override {
        if (block_ != nullptr) block_->release();
    }
    bool doStep() override {
        // Captured at the first run. On redo the block is already here, and a second retain would
        // add a reference that the destructor does not give back.
        if (block_ == nullptr) {
            block_ = imp_->getFAttribute(name_.c_str());
            if (block_ != nullptr) block_->retain();
        }
        return imp_->_removeFAttribute(doc_, name_.c_str()) == 1;
    }
    bool undoStep() override { return block_ != nullptr && imp_->_setFAttribute(doc_, name_.c_str(), block_) == 1; }
    Brimvale::String getTitle() const override { return editTitle(u"Remove Attribute '%0'", entryName()); }

private:
    Brimvale::FAttributes* block_ = nullptr;
};

class ObjectRemoveFAttributesExecutor final : public ObjectDocExecutor {
public:
    using ObjectDocExecutor::ObjectDocExecutor;
    ~ObjectRemoveFAttributesExecutor() override {
        if (set_ != nullptr) set_->release();
    }
    bool doStep() override {
        if (set_ == nullptr) {
            set_ = imp_->fattributes();
            if (set_ != nullptr) set_->retain();
        }
        return imp_->_removeFAttributes(doc_) == 1;
    }
    // Puts back the very set object that was detached, not a copy, so its blocks stay the same
    // objects. If nothing was captured there is nothing to restore and the step fails.
    bool undoStep() override { return set_ != nullptr && imp_->_replaceFAttributes(doc_, set_) == 1; }
    Brimvale::String getTitle() const override { return editTitle(u"Remove All Attributes '%0'", docName()); }

private:
    Brimvale::FAttributes* set_ = nullptr;
};

void announceFAttributes(ObjectDocImp& imp, IObjectDoc* doc, Brimvale::FAttributes& set) {
    for (int32_t i = 0; i < set.countAttributes(); ++i) {
        const AttributeChangedEvent changed(set.getAttributeAt(i)->name());
        imp.notify(doc, &changed);
    }
}

bool docAnswers(IObjectDoc* doc, const Brimvale::FUID& iid) {
    void* found = nullptr;
    if (doc->findInterface(iid, &found) != Brimvale::kResultOk || found == nullptr) return false;
    static_cast<Brimvale::FUnknown*>(found)->release();
    return true;
}

} // namespace

SelectiveExecuterStack* getExecuterGroup(IObjectContext* context) {
    // A null at one of these stages, be it context, host or stack, tells the callers to apply the
    // edit directly.
    if (context == nullptr) return nullptr;
    IEditHost* host = context->getEditHost();
    return host != nullptr ? host->getUndoContext() : nullptr;
}

uint64_t nameChangeMask(IObjectDoc* doc) {
    // The first answer decides, so a document answering as both bus and layer gets the bus mask.
    // The layer value combines 0x2000000000 with the plain 0x800; the bus and zone values do not
    // contain 0x800.
    if (docAnswers(doc, kBusDocIid)) return 0x400000000;
    if (docAnswers(doc, kLayerDocIid)) return 0x2000000800;
    if (docAnswers(doc, kZoneDocIid)) return 0x4000000000;
    return 0x800;
}

// Lifetime

ObjectDocImp::ObjectDocImp() { uid.generate(); }

ObjectDocImp::~ObjectDocImp() {
    setEditFilter(nullptr);
    if (fattributes_ != nullptr) fattributes_->release();
    if (context_ != nullptr) context_->release();
}

uint32_t ObjectDocImp::releaseDoc(IObjectDoc* doc) {
    const uint32_t before = refCount_.fetch_sub(1, std::memory_order_acq_rel);
    // fetch_sub returns the count before the subtraction: from 3 the caller gets 2, and 1 means
    // that the last reference has just gone.
    if (before != 1) return before - 1;
    refCount_.store(kDyingCount, std::memory_order_release);
    doc->dispose();
    // Sent after dispose but before delete, so the document pointer is still valid while observers
    // let go of it.
    const DeletedDocEvent deleted;
    notify(doc, &deleted);
    delete doc;
    return 0;
}

// Parent and context

int32_t ObjectDocImp::setParent(IObjectDoc* doc, IObjectDoc* newParent) {
    if (newParent == parent) return 1;
    // Read before the parent changes, because an inherited context is looked up through the
    // parent. A document with its own context gets the same answer before and after the move and
    // skips the pass.
    IObjectContext* before = getObjectContext(true);
    if (parent != nullptr) {
        // The old parent's observer leaves before the event and the new parent's joins after it,
        // so neither is told of this move through its parent link.
        if (Brimvale::Observer* observer = parent->getObserver(); observer != nullptr) removeObserver(observer);
    }
    IObjectDoc* oldParent = parent;
    parent = newParent;
    const AncestorChangedEvent changed(doc, oldParent);
    notify(doc, &changed);
    notifySubtree(&changed, doc, kWalkAll);
    if (getObjectContext(true) != before) runContextChangePass(doc);
    if (newParent != nullptr) {
        if (Brimvale::Observer* observer = newParent->getObserver(); observer != nullptr) addObserver(observer);
    }
    return 1;
}

bool ObjectDocImp::setObjectContext(IObjectContext* context) {
    if (context == context_) return true;
    if (context != nullptr) context->retain();
    if (context_ != nullptr) context_->release();
    context_ = context;
    return true;
}

bool ObjectDocImp::setObjectContext(IObjectDoc* doc, IObjectContext* context) {
    if (context == context_) return true;
    // The one-argument overload swaps the reference and nothing else; the pass that follows is
    // what tells the document and the descendants inheriting from it.
    setObjectContext(context);
    return runContextChangePass(doc);
}

bool ObjectDocImp::runContextChangePass(IObjectDoc* doc) {
    bool succeeded = true;
    // Children are handled before their parent. A child with a context of its own is skipped
    // together with its subtree, since the change does not reach it.
    for (int32_t i = 0; i < doc->countChildren(); ++i) {
        IObjectDoc* child = doc->getChild(i);
        if (child == nullptr || child->getObjectContext(false) != nullptr) continue;
        if (!runContextChangePass(child)) succeeded = false;
    }
    // contextChanged stands first so that it runs even when a child has failed; in the other order
    // && would skip it.
    return doc->contextChanged() && succeeded;
}

bool ObjectDocImp::sharedContextChanged(IObjectDoc* doc) {
    IObjectContext* context = getObjectContext(true);
    if (context == nullptr) {
        setEditFilter(nullptr);
        return true;
    }
    // A filter already in place stays as long as it accepts the document. The host's default is
    // considered where none is set, and without a context the filter goes.
    if (editFilter_ != nullptr) {
        if (!editFilter_->accepts(doc)) setEditFilter(nullptr);
        return true;
    }
    IEditHost* host = context->getEditHost();
    IEditFilter* standard = host != nullptr ? host->getDefaultEditFilter() : nullptr;
    if (standard != nullptr && standard->accepts(doc)) setEditFilter(standard);
    return true;
}

void ObjectDocImp::setEditFilter(IEditFilter* filter) {
    if (filter == editFilter_) return;
    if (filter != nullptr) filter->retain();
    IEditFilter* old = editFilter_;
    editFilter_ = filter;
    if (old != nullptr) old->release();
}

bool editFilterAllowsInsert(IObjectDoc* doc, DocListKind kind, int32_t index, IObjectDoc* child) {
    IEditFilter* filter = doc->getEditFilter();
    return filter == nullptr || filter->mayInsert(doc, kind, index, child);
}

bool editFilterAllowsRemove(IObjectDoc* doc, DocListKind kind, int32_t index) {
    IEditFilter* filter = doc->getEditFilter();
    return filter == nullptr || filter->mayRemove(doc, kind, index);
}

IObjectContext* ObjectDocImp::getObjectContext(bool inherited) const {
    // A context set here hides the ones above. Otherwise the question climbs to the nearest
    // ancestor that has one, and ends in null at the top.
    if (context_ != nullptr || !inherited || parent == nullptr) return context_;
    return parent->getObjectContext(true);
}

// Edits

int32_t ObjectDocImp::setName(IObjectDoc* doc, const Brimvale::String& text) {
    if (text.compare(name) == 0 && text.length() == name.length()) return 1;
    if (SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true)); undo != nullptr)
        return undo->execute(new ObjectSetNameExecutor(doc, this, text)) ? 1 : 0;
    return _setName(doc, text);
}

int32_t ObjectDocImp::setAttribute(IObjectDoc* doc, const char* key, const Brimvale::String& value) {
    const Brimvale::String* current = getAttribute(key);
    // An absent attribute does not count as equal to an empty value, so setting empty text under a
    // missing key still creates the entry.
    if (current != nullptr && current->compare(value) == 0 && current->length() == value.length()) return 1;
    if (SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true)); undo != nullptr)
        return undo->execute(new ObjectSetAttributeExecutor(doc, this, key, value)) ? 1 : 0;
    return _setAttribute(doc, key, value);
}

int32_t ObjectDocImp::removeAttribute(IObjectDoc* doc, const char* key) {
    if (getAttribute(key) == nullptr) return 0;
    if (SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true)); undo != nullptr)
        return undo->execute(new ObjectRemoveAttributeExecutor(doc, this, key)) ? 1 : 0;
    return _removeAttribute(doc, key);
}

int32_t ObjectDocImp::removeAttributes(IObjectDoc* doc) {
    if (SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true)); undo != nullptr)
        return undo->execute(new ObjectRemoveAttributesExecutor(doc, this)) ? 1 : 0;
    _removeAttributes(doc);
    return 1;
}

const Brimvale::String* ObjectDocImp::getAttribute(const char* key) const {
    if (!attributes_ || key == nullptr) return nullptr;
    auto found = attributes_->find(key);
    // The pointer leads into the map and is good until that entry is changed or removed; whoever
    // needs the text longer has to copy it.
    return found != attributes_->end() ? &found->second : nullptr;
}

int32_t ObjectDocImp::_setName(IObjectDoc* doc, const Brimvale::String& text) {
    // The underscore methods change and announce without looking for an undo stack. The executors
    // depend on that: going through setName there would record a new step while one is being
    // undone.
    name = text;
    const NameChangedEvent changed(nameChangeMask(doc));
    notify(doc, &changed);
    return 1;
}

int32_t ObjectDocImp::_setAttribute(IObjectDoc* doc, const char* key, const Brimvale::String& value) {
    if (!attributes_) attributes_ = std::make_unique<AttributeMap>();
    (*attributes_)[key] = value;
    const AttributeChangedEvent changed(key);
    notify(doc, &changed);
    return 1;
}

int32_t ObjectDocImp::_removeAttribute(IObjectDoc* doc, const char* key) {
    if (!attributes_ || attributes_->erase(key) == 0) return 0;
    const AttributeChangedEvent changed(key);
    notify(doc, &changed);
    return 1;
}

int32_t ObjectDocImp::_removeAttributes(IObjectDoc* doc) {
    // Starts over from begin() in each round because observers may change the map during notify,
    // which could invalidate a kept iterator. The name is copied since erasing the entry destroys
    // it. An entry added by an observer is removed in a later round.
    while (attributes_ && !attributes_->empty()) {
        const std::string first = attributes_->begin()->first;
        attributes_->erase(attributes_->begin());
        const AttributeChangedEvent changed(first.c_str());
        notify(doc, &changed);
    }
    return 1;
}

int32_t ObjectDocImp::_replaceAttributes(IObjectDoc* doc, const AttributeMap& replacement) {
    // The old entries are announced as they go, then the map is filled completely before the
    // second run of events, so observers read the finished set. Replacing a and b by b and c sends
    // four events: a, b, b, c.
    _removeAttributes(doc);
    if (!attributes_) attributes_ = std::make_unique<AttributeMap>();
    for (const auto& entry : replacement) (*attributes_)[entry.first] = entry.second;
    for (const auto& entry : *attributes_) {
        const AttributeChangedEvent changed(entry.first.c_str());
        notify(doc, &changed);
    }
    return 1;
}

// Typed attribute blocks

Brimvale::FAttributes* ObjectDocImp::getFAttribute(const char* key) const {
    return fattributes_ != nullptr && key != nullptr ? fattributes_->getAttributes(key) : nullptr;
}

int32_t ObjectDocImp::setFAttribute(IObjectDoc* doc, const char* key, Brimvale::FAttributes* block, bool shared) {
    if (block == nullptr || key == nullptr) return 0;
    // In both branches this method owns one reference to stored and gives it back at the end; the
    // executor and the set take their own. With shared the caller's block itself is handed on,
    // otherwise a copy, and a failed copy leaves the document as it was.
    Brimvale::FAttributes* stored = block;
    if (shared) {
        block->retain();
    } else {
        stored = new Brimvale::FAttributes;
        if (!block->copyTo(*stored)) {
            stored->release();
            return 0;
        }
    }
    int32_t result = 0;
    if (SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true)); undo != nullptr)
        result = undo->execute(new ObjectSetFAttributeExecutor(doc, this, key, stored)) ? 1 : 0;
    else
        result = _setFAttribute(doc, key, stored);
    stored->release();
    return result;
}

int32_t ObjectDocImp::removeFAttribute(IObjectDoc* doc, const char* key) {
    if (getFAttribute(key) == nullptr) return 0;
    if (SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true)); undo != nullptr)
        return undo->execute(new ObjectRemoveFAttributeExecutor(doc, this, key)) ? 1 : 0;
    return _removeFAttribute(doc, key);
}

int32_t ObjectDocImp::removeFAttributes(IObjectDoc* doc) {
    if (fattributes_ == nullptr) return 1;
    if (SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true)); undo != nullptr)
        return undo->execute(new ObjectRemoveFAttributesExecutor(doc, this)) ? 1 : 0;
    return _removeFAttributes(doc);
}

int32_t ObjectDocImp::_setFAttribute(IObjectDoc* doc, const char* key, Brimvale::FAttributes* block) {
    if (fattributes_ == nullptr) fattributes_ = new Brimvale::FAttributes;
    // kOwned makes the set take over one reference, so one is added for it beforehand and taken
    // back when the set refuses the block. The caller's reference is untouched.
    block->retain();
    if (!fattributes_->setObject(key, block, Brimvale::FAttributes::kOwned)) {
        block->release();
        return 0;
    }
    const AttributeChangedEvent changed(key);
    notify(doc, &changed);
    return 1;
}

int32_t ObjectDocImp::_removeFAttribute(IObjectDoc* doc, const char* key) {
    if (fattributes_ == nullptr || !fattributes_->removeAttribute(key)) return 0;
    // An emptied set is dropped, so that having no blocks is represented by null. isEqual tells a
    // null set from an empty one and would otherwise report a difference.
    if (fattributes_->countAttributes() == 0) {
        fattributes_->release();
        fattributes_ = nullptr;
    }
    const AttributeChangedEvent changed(key);
    notify(doc, &changed);
    return 1;
}

int32_t ObjectDocImp::_removeFAttributes(IObjectDoc* doc) {
    Brimvale::FAttributes* taken = fattributes_;
    // Detached before the events, so an observer asking for a block already gets null, while taken
    // keeps the names alive until the loop has read them.
    fattributes_ = nullptr;
    if (taken == nullptr) return 1;
    announceFAttributes(*this, doc, *taken);
    taken->release();
    return 1;
}

int32_t ObjectDocImp::_replaceFAttributes(IObjectDoc* doc, Brimvale::FAttributes* set) {
    // Needed for more than speed: if this document held the last reference, the removal below
    // would destroy the very set that is to be stored.
    if (set == fattributes_) return 1;
    _removeFAttributes(doc);
    if (set == nullptr) return 1;
    set->retain();
    fattributes_ = set;
    announceFAttributes(*this, doc, *set);
    return 1;
}

// Persistence

bool ObjectDocImp::storeAttributes(Brimvale::FAttributes& tree) {
    if (!Brimvale::writeFUIDAttribute(tree, "uid", uid)) return false;
    Brimvale::String wide(name);
    tree.setString16("name", wide.text16() != nullptr ? wide.text16() : u"");
    if (attributes_ && !attributes_->empty()) {
        auto* nested = new Brimvale::FAttributes;
        for (const auto& entry : *attributes_) {
            Brimvale::String value(entry.second);
            nested->addString16(entry.first.c_str(), value.text16() != nullptr ? value.text16() : u"");
        }
        tree.addAttributes("attributes", nested);
    }
    if (fattributes_ != nullptr) tree.setObject("fattributes", fattributes_, 0);
    return true;
}

bool ObjectDocImp::restoreAttributes(Brimvale::FAttributes& tree) {
    // Writes the fields directly. A tree without a name leaves the current one in place, whereas
    // attributes and blocks are replaced in full and end up empty when the tree has none.
    Brimvale::readFUIDAttribute(tree, "uid", uid);
    Brimvale::String restored;
    if (tree.getString("name", restored)) name = restored;
    if (attributes_) attributes_->clear();
    if (Brimvale::FAttributes* nested = tree.getAttributes("attributes"); nested != nullptr) {
        if (!attributes_) attributes_ = std::make_unique<AttributeMap>();
        for (int32_t i = 0; i < nested->countAttributes(); ++i) {
            const char* key = nested->getAttributeAt(i)->name();
            const char16_t* value = nested->getString16(key);
            (*attributes_)[key != nullptr ? key : ""] = Brimvale::String(value != nullptr ? value : u"");
        }
    }
    Brimvale::FAttributes* blocks = tree.getAttributes("fattributes");
    // The tree may hold the very set this document already has, as storeAttributes passes it on,
    // so the new one is retained before the old one is released.
    if (blocks != nullptr) blocks->retain();
    if (fattributes_ != nullptr) fattributes_->release();
    fattributes_ = blocks;
    return true;
}

void ObjectDocImp::copyTo(ObjectDocImp& target) const {
    // uid is not copied, and neither are parent, context or edit filter: the target keeps its own
    // identity and its place in the tree.
    target.name = name;
    if (!attributes_ && fattributes_ == nullptr) return;
    target.attributes_ = attributes_ ? std::make_unique<AttributeMap>(*attributes_) : std::make_unique<AttributeMap>();
    if (fattributes_ == nullptr) return;
    auto* blocks = new Brimvale::FAttributes;
    fattributes_->copyTo(*blocks);
    if (target.fattributes_ != nullptr) target.fattributes_->release();
    target.fattributes_ = blocks;
}

bool ObjectDocImp::isEqual(const ObjectDocImp& other) const {
    if ((fattributes_ == nullptr) != (other.fattributes_ == nullptr)) return false;
    if (fattributes_ != nullptr && !Brimvale::FAttributes::equalAttributes(fattributes_, other.fattributes_)) return false;
    if (name.compare(other.name) != 0 || name.length() != other.name.length()) return false;
    // A missing map counts as 0 entries and so equals an empty one. uid, parent and context take
    // no part in the comparison.
    const std::size_t ownCount = attributes_ ? attributes_->size() : 0;
    const std::size_t otherCount = other.attributes_ ? other.attributes_->size() : 0;
    if (ownCount != otherCount) return false;
    if (ownCount == 0) return true;
    for (auto a = attributes_->begin(), b = other.attributes_->begin(); a != attributes_->end(); ++a, ++b) {
        if (a->first != b->first || a->second.compare(b->second) != 0) return false;
    }
    return true;
}

// Attribute iterators

ObjectAttributeIterator::ObjectAttributeIterator(IObjectDoc* doc, const ObjectDocImp::AttributeMap* attributes)
    : doc_(doc), attributes_(attributes) {
    // The reference keeps the document alive during the walk. Erasing the entry that at_ stands on
    // would invalidate the iterator, so attributes must not be removed meanwhile.
    doc_->retain();
    if (attributes_ != nullptr) at_ = attributes_->begin();
}

ObjectAttributeIterator::~ObjectAttributeIterator() { doc_->release(); }

bool ObjectAttributeIterator::isDone() { return attributes_ == nullptr || at_ == attributes_->end(); }

bool ObjectAttributeIterator::next() {
    if (isDone()) return false;
    // The iterator starts on the first entry, so that one is read before next() is called. With
    // two entries the first next() returns true and the second false.
    ++at_;
    return !isDone();
}

const char* ObjectAttributeIterator::getName() { return isDone() ? "" : at_->first.c_str(); }

const Brimvale::String* ObjectAttributeIterator::getValue() { return isDone() ? nullptr : &at_->second; }

ObjectFAttributeIterator::ObjectFAttributeIterator(Brimvale::FAttributes* blocks) : blocks_(blocks) {
    // Holds the set itself, so the walk goes on over its entries even after the document has let
    // go of it, as in _removeFAttributes.
    if (blocks_ != nullptr) blocks_->retain();
}

ObjectFAttributeIterator::~ObjectFAttributeIterator() {
    if (blocks_ != nullptr) blocks_->release();
}

bool ObjectFAttributeIterator::isDone() { return blocks_ == nullptr || index_ >= blocks_->countAttributes(); }

bool ObjectFAttributeIterator::next() {
    if (isDone()) return false;
    ++index_;
    return !isDone();
}

const char* ObjectFAttributeIterator::getName() {
    const Brimvale::FStringIDAttribute* entry = isDone() ? nullptr : blocks_->getAttributeAt(index_);
    return entry != nullptr && entry->name() != nullptr ? entry->name() : "";
}

Brimvale::FAttributes* ObjectFAttributeIterator::getValue() {
    const Brimvale::FStringIDAttribute* entry = isDone() ? nullptr : blocks_->getAttributeAt(index_);
    if (entry == nullptr) return nullptr;
    Brimvale::CmObject* object = entry->getObject();
    // An entry may hold its value as an object or as an interface; the second is turned into an
    // object first. dynamic_cast then gives null for null and for other types, and no reference is
    // added for the caller.
    if (object == nullptr && entry->getInterface() != nullptr) object = Brimvale::CmObject::castFrom(entry->getInterface());
    return dynamic_cast<Brimvale::FAttributes*>(object);
}

// The plain document

Brimvale::tresult ObjectDoc::findInterface(const Brimvale::FUID& iid, void** obj) {
    if (iid == classId || iid == IObjectDoc::iid || iid == Brimvale::IObservedSubject::iid ||
        iid == Brimvale::FUnknown::iid) {
        // Four ids share one pointer of type IObjectDoc, so even a caller asking for classId has
        // to cast back through IObjectDoc, as clone and isEqual do; a direct cast from void* could
        // yield a wrong address.
        retain();
        *obj = static_cast<IObjectDoc*>(this);
        return Brimvale::kResultOk;
    }
    return -1;
}

IObjectDoc* ObjectDoc::clone(IObjectDoc* target) {
    if (target == nullptr) {
        auto* copy = new ObjectDoc;
        copyTo(*copy);
        return copy;
    }
    void* found = nullptr;
    // A target of another kind is refused with null. On success the target itself is returned
    // without a further reference, while a null target gives a new document that belongs to the
    // caller.
    if (target->findInterface(classId, &found) != Brimvale::kResultOk) return nullptr;
    auto* plain = static_cast<ObjectDoc*>(static_cast<IObjectDoc*>(found));
    plain->release();
    copyTo(*plain);
    return target;
}

bool ObjectDoc::isEqual(IObjectDoc* other) {
    if (other == nullptr) return false;
    void* found = nullptr;
    if (other->findInterface(classId, &found) != Brimvale::kResultOk) return false;
    auto* plain = static_cast<ObjectDoc*>(static_cast<IObjectDoc*>(found));
    plain->release();
    return ObjectDocImp::isEqual(*plain);
}

} // namespace Sonvar
