#include "brimvale/base/FBinArchive.h"

#include <algorithm>
#include <limits>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/CmBuffer.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/String.h"
#include "brimvale/base/StringStreamEncoding.h"

namespace Brimvale {
namespace {

constexpr uint16_t kKindInteger = 0x001;
constexpr uint16_t kKindObject = 0x002;
constexpr uint16_t kKindDouble = 0x004;
constexpr uint16_t kKindString = 0x008;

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
constexpr int32_t kMinTree = 4;   // count
constexpr int32_t kMinString = 4; // length field
constexpr int32_t kMinListElement = 2;
constexpr int32_t kMinClassTree = kMinString + kMinTree;

constexpr int32_t kBlockChunk = 64 * 1024;

/** The object of `name` created through the registry and restored from `tree`, holding one
    reference; null for a name that is not a registered persistable Cm class or a refused tree. */
CmObject* createRestored(const String& name, FAttributes* tree) {
    ClassFactory* factory = ClassFactory::instance();
    if (factory == nullptr || name.isEmpty()) return nullptr;
    FUnknown* unknown = factory->createByName(name.text8());
    if (unknown == nullptr) return nullptr;
    CmObject* object = CmObject::castFrom(unknown);
    if (object == nullptr) {
        unknown->release();
        return nullptr;
    }
    if (!object->restoreAttributes(tree)) {
        object->release();
        return nullptr;
    }
    return object;
}

} // namespace

FBinArchive::FBinArchive(FStreamer& stream, bool writing) : stream_(stream), writing_(writing) {}

FBinArchive::~FBinArchive() {
    for (auto& [id, object] : read_)
        object->release();
}

bool FBinArchive::write(const FAttributes& attributes) {
    if (!writing_) return false;
    return writeTree(attributes);
}

bool FBinArchive::writeTree(const FAttributes& attributes) {
    if (!stream_.writeInt32(int32_t(attributes.entries_.size()))) return false;
    for (const FAttributes::Entry& entry : attributes.entries_) {
        writeString8(stream_, entry.name.c_str(), int32_t(entry.name.size()));
        switch (entry.kind) {
        case FAttributes::Kind::Integer:
            stream_.writeInt16u(kKindInteger);
            stream_.writeInt64(entry.value);
            break;
        case FAttributes::Kind::Text:
            stream_.writeInt16u(kKindString);
            writeString(entry.text, stream_);
            break;
        case FAttributes::Kind::List:
            stream_.writeInt16u(kKindObject);
            stream_.writeInt16u(kSubObjectList);
            stream_.writeInt32(int32_t(entry.objects.size()));
            for (CmObject* element : entry.objects) {
                if (!writeObject(element)) return false;
            }
            break;
        case FAttributes::Kind::Object: {
            stream_.writeInt16u(kKindObject);
            CmObject* object = entry.object;
            if (typeid(*object) == typeid(FAttributes)) {
                stream_.writeInt16u(kSubSet);
                if (!writeTree(*static_cast<FAttributes*>(object))) return false;
            } else if (typeid(*object) == typeid(CmBuffer)) {
                auto* block = static_cast<CmBuffer*>(object);
                stream_.writeInt16u(kSubBlock);
                stream_.writeInt32(int32_t(block->size()));
                stream_.writeRaw(block->data(), int32_t(block->size()));
            } else if (typeid(*object) == typeid(FMemoryStream)) {
                auto* block = static_cast<FMemoryStream*>(object);
                stream_.writeInt16u(kSubBlock);
                stream_.writeInt32(int32_t(block->getSize()));
                stream_.writeRaw(block->getData(), int32_t(block->getSize()));
            } else if (!writeObject(object)) {
                return false;
            }
            break;
        }
        }
    }
    return true;
}

bool FBinArchive::writeObject(CmObject* object) {
    if (object == nullptr) {
        stream_.writeInt16u(kSubReference);
        return stream_.writeInt64(0);
    }
    const int64_t id = int64_t(reinterpret_cast<intptr_t>(object));
    if (written_.count(object) != 0) {
        stream_.writeInt16u(kSubReference);
        return stream_.writeInt64(id);
    }
    // Entered first, so that the object's own tree can refer to it.
    written_.emplace(object, id);
    FAttributes tree;
    if (!object->storeAttributes(&tree)) return false;
    const MetaClass* record = object->metaClass();
    const char* name = record != nullptr && record->persistentName() != nullptr ? record->persistentName()
                                                                               : object->className();
    stream_.writeInt16u(kSubRecord);
    writeString8(stream_, name, -1);
    stream_.writeInt64(id);
    return writeTree(tree);
}

int64_t FBinArchive::bytesLeft() {
    const int64_t position = stream_.tell();
    const int64_t end = stream_.seek(0, FStreamer::kSeekEnd);
    stream_.seek(position, FStreamer::kSeekSet);
    if (position < 0 || end < position) return std::numeric_limits<int64_t>::max();
    return end - position;
}

bool FBinArchive::readCount(int32_t& count, int32_t minElementSize) {
    if (!stream_.readInt32(count)) return false;
    if (count <= 0) {
        count = 0;
        return true;
    }
    return int64_t(count) <= bytesLeft() / minElementSize;
}

bool FBinArchive::read(FAttributes& attributes) {
    if (writing_) return false;
    return readTree(attributes, 0);
}

bool FBinArchive::readRecord(CmObject*& object, int depth) {
    object = nullptr;
    String className;
    int64_t id = 0;
    if (!readString(className, stream_) || !stream_.readInt64(id)) return false;
    auto* tree = new FAttributes;
    if (!readTree(*tree, depth + 1)) {
        tree->release();
        return false;
    }
    object = createRestored(className, tree);
    tree->release();
    if (object != nullptr && id != 0 && read_.count(id) == 0) {
        object->retain();
        read_.emplace(id, object);
    }
    return true;
}

bool FBinArchive::readTree(FAttributes& attributes, int depth) {
    if (depth > kMaxDepth) {
        tooDeep_ = true;
        return false;
    }
    int32_t count = 0;
    if (!readCount(count, kMinEntry)) return false;
    // Names this read has given the set; with a set empty at the start, a name not among them
    // has no entry to replace, which spares the search.
    const bool startedEmpty = attributes.entries_.empty();
    std::unordered_set<std::string> names;
    auto replaceObject = [&](const char* name, CmObject* object) {
        if (startedEmpty && names.insert(name).second) {
            FAttributes::Entry* entry = attributes.add(name, FAttributes::Kind::Object);
            entry->object = object;
            entry->mode = FAttributes::kOwned;
        } else {
            attributes.setObject(name, object, FAttributes::kOwned);
        }
    };
    auto added = [&](const char* name, FAttributes::Kind kind) {
        if (startedEmpty) names.insert(name);
        return attributes.add(name, kind);
    };
    for (int32_t index = 0; index < count; ++index) {
        String nameText;
        readString(nameText, stream_);
        const char* name = nameText.isEmpty() ? "" : nameText.text8();
        uint16_t kind = 0;
        if (!stream_.readInt16u(kind)) return false;
        if (kind == kKindInteger) {
            int64_t value = 0;
            stream_.readInt64(value);
            added(name, FAttributes::Kind::Integer)->value = value;
        } else if (kind == kKindDouble) {
            double value = 0; // no float entries in this set: consumed and left out
            stream_.readDouble(value);
        } else if (kind == kKindString) {
            String text;
            if (!readString(text, stream_)) return false;
            if (!text.isEmpty()) added(name, FAttributes::Kind::Text)->text.assign(text);
        } else if (kind == kKindObject) {
            uint16_t subKind = 0;
            if (!stream_.readInt16u(subKind)) return false;
            switch (subKind) {
            case kSubSet: {
                auto* nested = new FAttributes;
                if (readTree(*nested, depth + 1)) {
                    replaceObject(name, nested);
                } else {
                    nested->release();
                    if (tooDeep_) return false;
                }
                break;
            }
            case kSubSetList: {
                int32_t n = 0;
                if (!readCount(n, kMinTree)) return false;
                FAttributes::Entry* list = added(name, FAttributes::Kind::List);
                list->owning = true;
                for (int32_t i = 0; i < n; ++i) {
                    auto* nested = new FAttributes;
                    if (!readTree(*nested, depth + 1)) {
                        nested->release();
                        return false;
                    }
                    list->objects.push_back(nested);
                }
                break;
            }
            case kSubIntList:
            case kSubFloatList: {
                // No number lists in this set: consumed and left out.
                int32_t n = 0;
                if (!readCount(n, 8)) return false;
                for (int32_t i = 0; i < n; ++i) {
                    int64_t value = 0;
                    if (!stream_.readInt64(value)) return false;
                }
                break;
            }
            case kSubStringList:
            case kSubUtf8StringList: {
                // No string lists in this set: consumed and left out.
                int32_t n = 0;
                if (!readCount(n, kMinString)) return false;
                for (int32_t i = 0; i < n; ++i) {
                    String element;
                    if (!readString(element, stream_)) return false;
                }
                break;
            }
            case kSubBlock: {
                int32_t size = 0;
                if (!readCount(size, 1)) return false;
                std::vector<uint8_t> bytes;
                for (int32_t done = 0; done < size;) {
                    const int32_t chunk = std::min(kBlockChunk, size - done);
                    bytes.resize(size_t(done + chunk));
                    if (stream_.readRaw(bytes.data() + done, chunk) != chunk) return false;
                    done += chunk;
                }
                replaceObject(name, new CmBuffer(bytes.data(), uint32_t(size)));
                break;
            }
            case kSubObjectList: {
                int32_t n = 0;
                if (!readCount(n, kMinListElement)) return false;
                FAttributes::Entry* list = added(name, FAttributes::Kind::List);
                list->owning = true;
                for (int32_t i = 0; i < n; ++i) {
                    uint16_t tag = 0;
                    if (!stream_.readInt16u(tag)) return false;
                    CmObject* element = nullptr;
                    if (tag == kSubReference) {
                        int64_t id = 0;
                        if (!stream_.readInt64(id)) return false;
                        auto found = read_.find(id);
                        if (found != read_.end()) {
                            element = found->second;
                            element->retain();
                        }
                    } else if (tag == kSubRecord) {
                        if (!readRecord(element, depth)) return false;
                    }
                    if (element != nullptr) list->objects.push_back(element);
                }
                break;
            }
            case kSubRecord: {
                CmObject* object = nullptr;
                if (!readRecord(object, depth) && tooDeep_) return false;
                if (object != nullptr) {
                    FAttributes::Entry* entry = added(name, FAttributes::Kind::Object);
                    entry->object = object;
                    entry->mode = FAttributes::kOwned;
                }
                break;
            }
            case kSubReference: {
                int64_t id = 0;
                stream_.readInt64(id);
                auto found = read_.find(id);
                if (found != read_.end()) {
                    FAttributes::Entry* entry = added(name, FAttributes::Kind::Object);
                    entry->object = found->second;
                    entry->object->retain();
                    entry->mode = FAttributes::kOwned;
                }
                break;
            }
            case kSubObjects:
            case kSubObject:
                return false; // objects read through an object archive: none here
            case kSubClassTrees:
            case kSubClassTree: {
                int32_t n = 1;
                if (subKind == kSubClassTrees && !readCount(n, kMinClassTree)) return false;
                FAttributes::Entry* list = nullptr;
                if (subKind == kSubClassTrees) {
                    list = added(name, FAttributes::Kind::List);
                    list->owning = true;
                }
                for (int32_t i = 0; i < n; ++i) {
                    String className;
                    if (!readString(className, stream_) && subKind == kSubClassTrees) return false;
                    auto* tree = new FAttributes;
                    const bool treeRead = readTree(*tree, depth + 1);
                    CmObject* object = treeRead ? createRestored(className, tree) : nullptr;
                    tree->release();
                    if (object == nullptr) continue;
                    if (list != nullptr) {
                        list->objects.push_back(object);
                    } else {
                        replaceObject(name, object);
                    }
                }
                break;
            }
            default:
                break;
            }
        }
    }
    return true;
}

} // namespace Brimvale
