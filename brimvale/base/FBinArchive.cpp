/*
 * Turns an attribute tree into a flat binary stream and back. Writing walks the set recursively: a
 * count, then per entry a name, a kind word and the value, with a sub-kind word ahead of object
 * values. An object met for the first time becomes a record of class name, id and its own tree;
 * later meetings become references to that id. Reading rebuilds sets, lists and blocks, keeps
 * records as placeholders holding class name and tree, and binds references in a last pass,
 * because a reference can precede its record. The id tables live in the archive object and are
 * shared by the methods below.
 */
#include "brimvale/base/FBinArchive.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <typeinfo>
#include <unordered_set>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/CmArchive.h"
#include "brimvale/base/CmBuffer.h"
#include "brimvale/base/FAttrBuffer.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FFloatList.h"
#include "brimvale/base/FIntList.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/FObjectList.h"
#include "brimvale/base/FStringList.h"
#include "brimvale/base/FSubList.h"
#include "brimvale/base/FXmlInstance.h"
#include "brimvale/base/FXmlReference.h"
#include "brimvale/base/String.h"
#include "brimvale/base/StringStreamEncoding.h"

namespace Brimvale {
namespace {

// Flag bits outside the mask are not stored: an entry with flags 0x88 is written as kind 0x08, so
// its "not copied" mark is gone after reading.
constexpr uint16_t kKindMask = 0x030F;
constexpr uint16_t kKindInteger = 0x001;
constexpr uint16_t kKindObject = 0x002;
constexpr uint16_t kKindDouble = 0x004;
constexpr uint16_t kKindString = 0x008;

// Sub-kinds are part of the stored format, so their values must stay. The writer below emits 2 to
// 7, 20, 21 and 201; 1, 8, 41, 101 and 108 are only read.
constexpr uint16_t kSubObjects = 1;
constexpr uint16_t kSubIntList = 2;
constexpr uint16_t kSubFloatList = 3;
constexpr uint16_t kSubStringList = 4;
constexpr uint16_t kSubSetList = 5;
constexpr uint16_t kSubSet = 6;
constexpr uint16_t kSubBlock = 7;
constexpr uint16_t kSubObject = 8;
constexpr uint16_t kSubRecord = 20;
constexpr uint16_t kSubReference = 21;
constexpr uint16_t kSubUtf8StringList = 41;
constexpr uint16_t kSubClassTrees = 101;
constexpr uint16_t kSubClassTree = 108;
constexpr uint16_t kSubObjectList = 201;

// Smallest encoded sizes, to bound counts by the bytes left.
constexpr int32_t kMinEntry = 6;  // empty name, kind word
// These minimums must not exceed the smallest real encoding, or readCount would refuse valid
// archives. An empty set is just its count, hence 4.
constexpr int32_t kMinTree = 4;   // count
constexpr int32_t kMinString = 4; // length field
// An object list element is at least its tag word; an unknown tag has nothing read after it.
constexpr int32_t kMinListElement = 2;
constexpr int32_t kMinClassTree = kMinString + kMinTree;
constexpr int32_t kMinNumber = 8;
constexpr int32_t kMinContextObject = 1;

// Upper limit for one read of a byte block, and so for the memory taken before any of its bytes
// have arrived.
constexpr int32_t kBlockChunk = 64 * 1024;

bool writeText16(FStreamer& stream, const char16_t* text) {
    return writeString16(stream, text, -1);
}

/** The name archives store an object's class under: its own record's persistent name, else its
    class name. */
const char* storedClassName(const CmObject& object) {
    // metaClass() may give a record that is not the object's own. Comparing the names detects
    // this, since that record's persistent name would store the object under another class.
    const MetaClass* record = object.metaClass();
    if (record != nullptr && record->name() != nullptr && std::strcmp(record->name(), object.className()) == 0)
        return record->persistentName();
    return object.className();
}

/** The object of `name` created through the registry (persistable Cm classes only) and restored
    from `tree`, with one reference; null when any step fails. */
CmObject* createRestored(const String& name, FAttributes* tree) {
    // The tree stays the caller's, who releases it afterwards. An object that refuses the tree is
    // released here, so a half-restored one never gets out.
    ClassFactory* factory = ClassFactory::instance();
    if (factory == nullptr || name.isEmpty()) return nullptr;
    CmObject* object = factory->createPersistable(name.text8());
    if (object != nullptr && !object->restoreAttributes(tree)) {
        object->release();
        return nullptr;
    }
    return object;
}

} // namespace

// Tracks which names one readTree call has added, so that a name not yet seen can be appended
// without searching the set. This holds only if every append to the set is announced through
// note(); a missed one would make replace() append a second entry.
struct FBinArchive::TreeReading {
    FAttributes& set;
    // Taken before the first entry is added. A set that already had entries holds names unknown
    // here, so mayHave() then answers true and the real look-up decides.
    const bool startedEmpty;
    std::unordered_set<std::string> names;

    explicit TreeReading(FAttributes& attributes)
        : set(attributes), startedEmpty(attributes.entries_.count() == 0) {}

    /** Whether the set may hold an entry of the name already. */
    bool mayHave(const char* name) const { return !startedEmpty || names.count(name) != 0; }
    void note(const char* name) {
        if (startedEmpty) names.insert(name);
    }
    /** Adds without replacing. */
    void add(const char* name, CmObject* object) {
        note(name);
        set.entries_.setObject(name, object, FAttributes::kOwned, FStringIDAttribute::kAdd);
    }
    /** Replaces the first entry of the name. */
    void replace(const char* name, CmObject* object) {
        // An unseen name cannot have an entry, so appending gives the same result as replacing.
        if (!mayHave(name)) {
            add(name, object);
        } else {
            set.entries_.setObject(name, object, FAttributes::kOwned);
        }
    }
    /** The object of the first entry of the name, or null. */
    CmObject* objectNamed(const char* name) const { return mayHave(name) ? set.objectNamed(name) : nullptr; }
};

// The context is needed only for sub-kinds 1 and 8 and may be null; such an entry then ends the
// read.
FBinArchive::FBinArchive(FStreamer& stream, bool writing, CmArchive* context)
    : stream_(stream), writing_(writing), context_(context) {}

// Gives back the extra references taken in readRecord and newReference. The tree that was read has
// its own, so it outlives the archive.
FBinArchive::~FBinArchive() {
    for (auto& [id, instance] : instances_)
        instance->release();
    for (FXmlReference* reference : references_)
        reference->release();
}

// Writing

bool FBinArchive::write(FAttributes& attributes) {
    return writeTree(attributes);
}

// The count comes first because readTree has no end mark to look for; it reads exactly that many
// entries.
bool FBinArchive::writeTree(FAttributes& attributes) {
    const int32_t count = attributes.entries_.count();
    if (!stream_.writeInt32(count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        FStringIDAttribute* entry = attributes.entries_.at(i);
        if (entry != nullptr && !writeEntry(*entry)) return false;
    }
    return true;
}

// The payload depends on the masked kind, so readEntry must consume the same bytes for each kind.
// Any difference would shift everything that follows.
bool FBinArchive::writeEntry(FStringIDAttribute& entry) {
    writeString8(stream_, entry.name(), -1);
    const uint16_t kind = entry.flags() & kKindMask;
    stream_.writeInt16u(kind);
    switch (kind) {
    case kKindInteger:
        return stream_.writeInt64(entry.getInt64());
    case kKindDouble:
        return stream_.writeDouble(entry.getDouble());
    case kKindString:
        // Both widths are stored under the same kind word; the reader learns the width from the
        // string it reads back.
        if (entry.isWide()) return writeText16(stream_, entry.getString16());
        return writeString8(stream_, entry.getString8(), -1);
    case kKindObject:
        return writeObjectEntry(entry.getObject());
    default:
        return true; // interfaces and the plain kind: the kind word alone
    }
}

// The exact typeid tests are deliberate: an object of a class derived from FAttributes or a buffer
// class fails them and goes to writeObject, which keeps its class name. Sets, lists and blocks get
// no id, so one shared by two entries is written twice in full and read back as two separate
// values.
bool FBinArchive::writeObjectEntry(CmObject* object) {
    if (object != nullptr && typeid(*object) == typeid(FAttributes)) {
        stream_.writeInt16u(kSubSet);
        return writeTree(*static_cast<FAttributes*>(object));
    }
    if (auto* list = dynamic_cast<FAttrList*>(object)) return writeList(*list);
    const void* data = nullptr;
    uint32_t size = 0;
    if (object != nullptr && typeid(*object) == typeid(CmBuffer)) {
        data = static_cast<CmBuffer*>(object)->data();
        size = static_cast<CmBuffer*>(object)->size();
    } else if (object != nullptr && typeid(*object) == typeid(FAttrBuffer)) {
        data = static_cast<FAttrBuffer*>(object)->data();
        size = static_cast<FAttrBuffer*>(object)->size();
    } else if (object != nullptr && typeid(*object) == typeid(FMemoryStream)) {
        data = static_cast<FMemoryStream*>(object)->getData();
        size = uint32_t(static_cast<FMemoryStream*>(object)->getSize());
    } else {
        // Null also ends up here and is stored as a reference to id 0. No sub-kind has been
        // written yet, because writeObject writes its own.
        return writeObject(object);
    }
    stream_.writeInt16u(kSubBlock);
    stream_.writeInt32(int32_t(size));
    // An empty block is only its sub-kind and the length 0.
    return size == 0 || stream_.writeRaw(data, int32_t(size)) == int32_t(size);
}

// Writing moves the list's cursor to the start, so a caller stepping through the list with
// nextString or nextObject starts over afterwards.
bool FBinArchive::writeList(FAttrList& list) {
    list.setCursor(0);
    const int32_t n = list.getCount();
    if (auto* objects = dynamic_cast<FObjectList*>(&list)) {
        stream_.writeInt16u(kSubObjectList);
        stream_.writeInt32(n);
        for (int32_t i = 0; i < n; ++i) {
            if (!writeObject(objects->at(i))) return false;
        }
    } else if (auto* sets = dynamic_cast<FSubList*>(&list)) {
        stream_.writeInt16u(kSubSetList);
        stream_.writeInt32(n);
        for (int32_t i = 0; i < n; ++i) {
            FAttributes* set = sets->attributesAt(i);
            // A null set is written as a count of 0 and comes back as an empty set, which keeps
            // the positions of the sets after it.
            if (set == nullptr ? !stream_.writeInt32(0) : !writeTree(*set)) return false;
        }
    } else if (auto* integers = dynamic_cast<FIntList*>(&list)) {
        stream_.writeInt16u(kSubIntList);
        stream_.writeInt32(n);
        for (int32_t i = 0; i < n; ++i)
            stream_.writeInt64(integers->at(i));
    } else if (auto* numbers = dynamic_cast<FFloatList*>(&list)) {
        stream_.writeInt16u(kSubFloatList);
        stream_.writeInt32(n);
        for (int32_t i = 0; i < n; ++i)
            stream_.writeDouble(numbers->at(i));
    } else if (auto* texts = dynamic_cast<FStringList*>(&list)) {
        stream_.writeInt16u(kSubStringList);
        stream_.writeInt32(n);
        for (int32_t i = 0; i < n; ++i)
            writeText16(stream_, texts->at(i));
    } else {
        // A list class without a compact form is stored like any other object, as a record.
        return writeObject(&list);
    }
    list.setCursor(0);
    return true;
}

// Decides between record and reference. A reference placeholder is replaced by its target first,
// so the target is recognised whether it is reached directly or through the placeholder.
bool FBinArchive::writeObject(CmObject* object) {
    if (auto* reference = dynamic_cast<FXmlReference*>(object)) object = reference->target();
    if (object == nullptr) {
        stream_.writeInt16u(kSubReference);
        return stream_.writeInt64(0);
    }
    auto* placeholder = dynamic_cast<FXmlObject*>(object);
    // A placeholder keeps the id it was read with, while other objects use their address. An id
    // therefore only links records and references within an archive and has no meaning in a later
    // run.
    const int64_t id = placeholder != nullptr ? placeholder->id() : int64_t(reinterpret_cast<intptr_t>(object));
    if (written_.count(object) != 0) {
        stream_.writeInt16u(kSubReference);
        return stream_.writeInt64(id);
    }
    // Entered first, so that the object's own tree can refer to it.
    written_.emplace(object, id);
    auto* instance = dynamic_cast<FXmlInstance*>(object);
    // An unresolved instance still has its stored tree, which is written as it is; the object need
    // not be created for this.
    if (instance != nullptr && instance->getAttributes() != nullptr)
        return writeRecord(instance->storedClassName(), id, *instance->getAttributes());
    // Otherwise the instance's object is stored, but under the placeholder's id and table entry,
    // both fixed above.
    if (instance != nullptr) {
        object = instance->object();
        if (object == nullptr) return false;
    }
    // A temporary set collects the object's state. If storeAttributes fails, the record is not
    // begun; in both cases the set is released.
    FAttributes* tree = new FAttributes;
    const bool written = object->storeAttributes(tree) && writeRecord(storedClassName(*object), id, *tree);
    tree->release();
    return written;
}

// The order is class name, id, tree; readRecord reads the same fields after its caller has
// consumed the sub-kind word.
bool FBinArchive::writeRecord(const char* className, int64_t id, FAttributes& tree) {
    stream_.writeInt16u(kSubRecord);
    writeString8(stream_, className, -1);
    stream_.writeInt64(id);
    return writeTree(tree);
}

// Reading

int64_t FBinArchive::bytesLeft() {
    // Measured by seeking to the end and back, so the read position is unchanged. If the stream
    // cannot report usable positions, the answer is the largest int64 and counts are in effect
    // unbounded.
    const int64_t position = stream_.tell();
    const int64_t end = stream_.seek(0, FStreamer::kSeekEnd);
    stream_.seek(position, FStreamer::kSeekSet);
    if (position < 0 || end < position) return std::numeric_limits<int64_t>::max();
    return end - position;
}

// Reads a count and checks it against the bytes left before anything is allocated or looped over.
// With 40 bytes left and 6 per entry, 40 / 6 gives 6, so a count of 7 fails. Dividing avoids the
// overflow a multiplication could cause. A negative count is taken as 0.
bool FBinArchive::readCount(int32_t& count, int32_t minElementSize) {
    if (!stream_.readInt32(count)) return false;
    if (count <= 0) {
        count = 0;
        return true;
    }
    return int64_t(count) <= bytesLeft() / minElementSize;
}

// Binding waits until the whole tree is in, when all record ids are known. On failure the
// references stay unbound and the entries read so far remain in the set.
bool FBinArchive::read(FAttributes& attributes) {
    const bool read = readTree(attributes, 0);
    if (read) bindReferences();
    return read;
}

// Goes through the references in the order they were read, and that order decides which link of a
// cycle stays open. If record 1 refers to 2 and record 2 refers back to 1, the first is bound and
// adds 1 to 2 to the holdings; the second then finds that path and stays unbound.
void FBinArchive::bindReferences() {
    for (size_t i = 0; i < references_.size(); ++i) {
        FXmlReference* reference = references_[i];
        const auto found = instances_.find(reference->id());
        // An id without a record, such as the 0 written for null, leaves the reference unbound.
        if (found == instances_.end()) continue;
        // A record that would hold itself through this reference keeps it unbound.
        const std::optional<int64_t> owner = referenceOwners_[i];
        if (owner && holds(reference->id(), *owner)) continue;
        reference->bind(found->second);
        // Recorded at once, so that the check for the next reference sees this link. A reference
        // outside any record has no owner and cannot close a cycle.
        if (owner) holdings_.emplace(*owner, reference->id());
    }
}

// Searches the holdings for a path between two ids, with its own stack instead of recursion. A
// record referring to itself is found in the first step, as both ids are equal.
bool FBinArchive::holds(int64_t from, int64_t to) const {
    std::vector<int64_t> pending{from};
    std::unordered_set<int64_t> seen;
    while (!pending.empty()) {
        const int64_t id = pending.back();
        pending.pop_back();
        if (id == to) return true;
        // Ids can repeat in a stream, so the holdings may contain loops; skipping visited ids
        // makes the search end.
        if (!seen.insert(id).second) continue;
        const auto [first, last] = holdings_.equal_range(id);
        for (auto it = first; it != last; ++it) pending.push_back(it->second);
    }
    return false;
}

// The result carries two references, one for the caller to hand to a set or list and one for
// references_.
FXmlReference* FBinArchive::newReference(int64_t id) {
    auto* reference = new FXmlReference(id);
    reference->retain();
    references_.push_back(reference);
    // Must grow in step with references_, because bindReferences pairs the two by index. The owner
    // is the innermost record being read.
    referenceOwners_.push_back(recordStack_.empty() ? std::nullopt : std::optional(recordStack_.back()));
    return reference;
}

// Returns a placeholder with one reference for the caller, or null. The object itself is not
// created here.
FXmlInstance* FBinArchive::readRecord(int depth) {
    String className;
    int64_t id = 0;
    if (!readString(className, stream_) || !stream_.readInt64(id)) return nullptr;
    auto* tree = new FAttributes;
    // The nesting counts as a holding too: a reference inside the inner record back to the outer
    // one would close a cycle.
    if (!recordStack_.empty()) holdings_.emplace(recordStack_.back(), id);
    recordStack_.push_back(id);
    const bool read = readTree(*tree, depth + 1);
    // Popped before the result is looked at, so that a failed record does not stay as owner of
    // later references.
    recordStack_.pop_back();
    if (!read) {
        tree->release();
        return nullptr;
    }
    auto* instance = new FXmlInstance(id, className.isEmpty() ? "" : className.text8(), tree);
    // The first record of an id is the one references bind to. A repeated id still gives its own
    // placeholder but is neither entered nor retained, which matches the releases in the
    // destructor.
    if (instances_.emplace(id, instance).second) instance->retain();
    return instance;
}

// The depth grows with each nested set or record and keeps a deeply nested stream from exhausting
// the call stack. tooDeep_ sets this failure apart from others, since some callers drop a broken
// part and go on.
bool FBinArchive::readTree(FAttributes& attributes, int depth) {
    if (depth > kMaxDepth) {
        tooDeep_ = true;
        return false;
    }
    int32_t count = 0;
    if (!readCount(count, kMinEntry)) return false;
    TreeReading tree(attributes);
    for (int32_t index = 0; index < count; ++index) {
        if (!readEntry(tree, depth)) return false;
    }
    return true;
}

bool FBinArchive::readEntry(TreeReading& tree, int depth) {
    String nameText;
    readString(nameText, stream_);
    const char* name = nameText.isEmpty() ? "" : nameText.text8();
    uint16_t kind = 0;
    if (!stream_.readInt16u(kind)) return false;
    auto& entries = tree.set.entries_;
    if (kind == kKindInteger || kind == kKindDouble) {
        int64_t integer = 0;
        double number = 0;
        if (kind == kKindInteger) {
            stream_.readInt64(integer);
        } else {
            stream_.readDouble(number);
        }
        tree.note(name);
        // Appends even if the name exists, so several entries of one name come back in their
        // order.
        FStringIDAttribute* entry = entries.entryFor(name, FStringIDAttribute::kAdd);
        if (kind == kKindInteger) {
            entry->setInt(integer);
        } else {
            entry->setFloat(number);
        }
        return true;
    }
    if (kind == kKindString) {
        String text;
        if (!readString(text, stream_)) return false;
        // Empty text adds no entry, so a stored empty string is absent after reading.
        if (text.isEmpty()) return true;
        tree.note(name);
        if (text.isWide()) {
            entries.setString16(name, text.text16(), false, FStringIDAttribute::kAdd);
        } else {
            entries.setString8(name, text.text8(), false, FStringIDAttribute::kAdd);
        }
        return true;
    }
    if (kind == kKindObject) return readObjectEntry(tree, name, depth);
    return true; // another kind: nothing read, nothing added
}

// Reads the sub-kind and passes the payload on. A false result ends the reading of the enclosing
// set; true can also mean that nothing was added.
bool FBinArchive::readObjectEntry(TreeReading& tree, const char* name, int depth) {
    uint16_t subKind = 0;
    if (!stream_.readInt16u(subKind)) return false;
    switch (subKind) {
    case kSubSet: {
        auto* nested = new FAttributes;
        if (readTree(*nested, depth + 1)) {
            // A set takes the place of the first entry of its name: two stored sets named "a"
            // leave one entry with the contents of the second.
            tree.replace(name, nested);
            return true;
        }
        nested->release();
        // A nested set that fails for another reason than depth is dropped, and reading goes on
        // from where the stream stands.
        return !tooDeep_;
    }
    case kSubSetList: {
        int32_t n = 0;
        if (!readCount(n, kMinTree)) return false;
        auto* list = new FSubList;
        // Added before its elements are read, so the set owns the list and a failure below needs
        // no release. The elements read until then stay in it.
        tree.add(name, list);
        for (int32_t i = 0; i < n; ++i) {
            auto* nested = new FAttributes;
            if (!readTree(*nested, depth + 1)) {
                nested->release();
                return false;
            }
            list->add(nested);
        }
        return true;
    }
    case kSubIntList:
    case kSubFloatList:
        return readNumberList(tree, name, subKind == kSubIntList);
    case kSubStringList:
    case kSubUtf8StringList:
        return readStringList(tree, name, subKind == kSubUtf8StringList);
    case kSubBlock:
        return readBlock(tree, name);
    case kSubObjectList:
        return readObjectList(tree, name, depth);
    case kSubRecord: {
        FXmlInstance* instance = readRecord(depth);
        if (instance != nullptr) tree.add(name, instance);
        return !tooDeep_;
    }
    case kSubReference: {
        int64_t id = 0;
        stream_.readInt64(id);
        // Goes in unbound; bindReferences gives it its target once the whole tree is read.
        tree.add(name, newReference(id));
        return true;
    }
    case kSubObjects:
    case kSubObject:
        return readContextObjects(tree, name, subKind == kSubObjects);
    case kSubClassTrees:
    case kSubClassTree:
        return readClassTrees(tree, name, subKind == kSubClassTrees, depth);
    default:
        return true; // another sub-kind: nothing read, nothing added
    }
}

bool FBinArchive::readNumberList(TreeReading& tree, const char* name, bool integers) {
    int32_t n = 0;
    if (!readCount(n, kMinNumber)) return false;
    // An empty number list leaves no entry, unlike the string, set and object lists, which are
    // added even when empty.
    if (n == 0) return true;
    // As appendInt / appendFloat would: the list of the name, or a new one in place of the entry.
    CmObject* existing = tree.objectNamed(name);
    // A list of the same kind under the name is continued: stored lists 1, 2 and 3, 4 of one name
    // become 1, 2, 3, 4. An entry of another kind gives null here and is replaced.
    FAttrList* list = integers ? static_cast<FAttrList*>(dynamic_cast<FIntList*>(existing))
                               : static_cast<FAttrList*>(dynamic_cast<FFloatList*>(existing));
    if (list == nullptr) {
        list = integers ? static_cast<FAttrList*>(new FIntList) : static_cast<FAttrList*>(new FFloatList);
        tree.replace(name, list);
    }
    for (int32_t i = 0; i < n; ++i) {
        if (integers) {
            int64_t value = 0;
            if (!stream_.readInt64(value)) return false;
            static_cast<FIntList*>(list)->add(value);
        } else {
            double value = 0;
            if (!stream_.readDouble(value)) return false;
            static_cast<FFloatList*>(list)->add(value);
        }
    }
    return true;
}

bool FBinArchive::readStringList(TreeReading& tree, const char* name, bool utf8) {
    int32_t n = 0;
    if (!readCount(n, kMinString)) return false;
    // The list owns its strings, so each element must be handed over as a copy; the local String
    // ends with its loop pass.
    auto* list = new FStringList(true);
    tree.add(name, list);
    for (int32_t i = 0; i < n; ++i) {
        String element;
        if (!readString(element, stream_)) return false;
        // The list holds UTF-16 only, so 8-bit elements are widened. In the UTF-8 form they are
        // decoded first, as widening the raw bytes would split multi-byte characters.
        if (!element.isEmpty() && !element.isWide()) {
            if (utf8) {
                String decoded;
                decoded.fromUTF8(element.text8());
                element.take(decoded);
            }
            element.toWideString(0);
        }
        // An empty element is kept as an empty string, so that later elements keep their
        // positions.
        list->add(FStringList::copyText(element.isEmpty() ? u"" : element.text16()));
    }
    return true;
}

bool FBinArchive::readBlock(TreeReading& tree, const char* name) {
    int32_t size = 0;
    if (!readCount(size, 1)) return false;
    // Grown as the bytes arrive: a stream that cannot tell its end does not bound the size.
    uint8_t* bytes = nullptr;
    int32_t capacity = 0;
    for (int32_t done = 0; done < size;) {
        const int32_t piece = std::min(kBlockChunk, size - done);
        if (done + piece > capacity) {
            // Doubles, but never beyond the stated size, in 64 bits so the doubling cannot
            // overflow. For a size of 200000 the capacity goes 65536, 131072, 200000.
            capacity = int32_t(std::min<int64_t>(size, std::max<int64_t>(int64_t(capacity) * 2, done + piece)));
            auto* grown = static_cast<uint8_t*>(std::realloc(bytes, size_t(capacity)));
            if (grown == nullptr) {
                // A failed realloc leaves the old memory allocated, so it is freed here.
                std::free(bytes);
                return false;
            }
            bytes = grown;
        }
        if (stream_.readRaw(bytes + done, piece) != piece) {
            std::free(bytes);
            return false;
        }
        done += piece;
    }
    auto* block = new FMemoryStream;
    // The stream takes over the memory. A block thus comes back as an FMemoryStream, whichever
    // buffer class it was written from.
    block->adoptMemory(bytes, size);
    tree.add(name, block);
    return true;
}

// Elements are references or full records, told apart by their tag. Any other tag adds nothing, so
// the list can end up shorter than the stored count.
bool FBinArchive::readObjectList(TreeReading& tree, const char* name, int depth) {
    int32_t n = 0;
    if (!readCount(n, kMinListElement)) return false;
    auto* list = new FObjectList(true);
    tree.add(name, list);
    for (int32_t i = 0; i < n; ++i) {
        uint16_t tag = 0;
        if (!stream_.readInt16u(tag)) return false;
        if (tag == kSubReference) {
            int64_t id = 0;
            if (!stream_.readInt64(id)) return false;
            list->add(newReference(id));
        } else if (tag == kSubRecord) {
            FXmlInstance* instance = readRecord(depth);
            // Inside a list a broken record ends the read, whereas one stored as a single entry is
            // only left out.
            if (instance == nullptr) return false;
            list->add(instance);
        }
    }
    return true;
}

// These objects are in the form of the context archive, which must read them itself. One null
// object ends the read.
bool FBinArchive::readContextObjects(TreeReading& tree, const char* name, bool list) {
    if (context_ == nullptr) return false;
    int32_t n = 1;
    // Only the list form stores a count; the single form keeps n at 1.
    if (list && !readCount(n, kMinContextObject)) return false;
    FObjectList* objects = nullptr;
    if (list) {
        objects = new FObjectList(true);
        tree.add(name, objects);
    }
    for (int32_t i = 0; i < n; ++i) {
        CmObject* object = context_->readObject(nullptr, true);
        if (object == nullptr) return false;
        if (objects != nullptr) {
            objects->add(object);
        } else {
            tree.replace(name, object);
        }
    }
    return true;
}

// Here objects are created and restored at once, not kept as placeholders, so their class must be
// known to the registry during the read.
bool FBinArchive::readClassTrees(TreeReading& tree, const char* name, bool list, int depth) {
    int32_t n = 1;
    if (list && !readCount(n, kMinClassTree)) return false;
    FObjectList* objects = nullptr;
    if (list) {
        objects = new FObjectList(true);
        tree.add(name, objects);
    }
    for (int32_t i = 0; i < n; ++i) {
        String className;
        if (!readString(className, stream_) && list) return false;
        auto* attributes = new FAttributes;
        // The tree is read before the class is tried, so the stream stands behind it even if no
        // object can be made.
        const bool treeRead = readTree(*attributes, depth + 1);
        CmObject* object = treeRead ? createRestored(className, attributes) : nullptr;
        attributes->release();
        // Checked after the release, so that the temporary set is freed on this path too.
        if (tooDeep_) return false;
        // An object that could not be created or restored is left out, and the next one is read.
        if (object == nullptr) continue;
        if (objects != nullptr) {
            objects->add(object);
        } else {
            tree.add(name, object);
        }
    }
    return true;
}

} // namespace Brimvale
