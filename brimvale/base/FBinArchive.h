#pragma once
// The binary form of an attribute tree on a byte stream.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "brimvale/base/FAttributeArchiveBase.h"
#include "brimvale/base/FStreamer.h"

namespace Brimvale {

class CmArchive;
class CmObject;
class FAttrList;
class FAttributes;
class FStringIDAttribute;
class FXmlInstance;
class FXmlReference;
class String;

/** Writes and reads attribute trees through a typed streamer. Objects other than nested sets,
    byte blocks and lists are written once as a record (class name, id, attribute tree) and
    referred to by id afterwards; reading turns records into placeholders that create the object
    on first use, and binds references to them once the whole tree was read. Counts and sizes read
    from the stream are bounded by the bytes left and nesting is capped, so a damaged stream fails
    cleanly. The archive takes no reference to the stream. */
class FBinArchive final : public FAttributeArchiveBase {
public:
    /** Deepest nesting of sets that read accepts. */
    static constexpr int kMaxDepth = 64;

    /** `context`: the object archive whose read this tree belongs to, or null; objects framed by
        it (sub-kinds 1 and 8) are read through it. */
    FBinArchive(FStreamer& stream, bool writing, CmArchive* context = nullptr);
    ~FBinArchive() override;
    FBinArchive(const FBinArchive&) = delete;
    FBinArchive& operator=(const FBinArchive&) = delete;

    /** False when an object could not be written; what was written stays in the stream. */
    bool write(FAttributes& attributes);
    /** Adds the entries of one tree to `attributes`; false on a damaged or short stream (the
        entries read so far stay, no reference is bound). */
    bool read(FAttributes& attributes);
    /** Whether the archive was made for writing; read and write do not ask. */
    bool writing() const { return writing_; }

private:
    /** The set being read and the names this read gave it, so that replacing needs no search
        while the set started empty. */
    struct TreeReading;

    bool writeTree(FAttributes& attributes);
    bool writeEntry(FStringIDAttribute& entry);
    bool writeObjectEntry(CmObject* object);
    bool writeList(FAttrList& list);
    /** Tag 20 and the record, or tag 21 and the id of an object written before. */
    bool writeObject(CmObject* object);
    bool writeRecord(const char* className, int64_t id, FAttributes& tree);

    bool readTree(FAttributes& attributes, int depth);
    bool readEntry(TreeReading& tree, int depth);
    bool readObjectEntry(TreeReading& tree, const char* name, int depth);
    bool readNumberList(TreeReading& tree, const char* name, bool integers);
    bool readStringList(TreeReading& tree, const char* name, bool utf8);
    bool readBlock(TreeReading& tree, const char* name);
    bool readObjectList(TreeReading& tree, const char* name, int depth);
    bool readContextObjects(TreeReading& tree, const char* name, bool list);
    bool readClassTrees(TreeReading& tree, const char* name, bool list, int depth);
    /** A placeholder with one reference for the caller, or null when the record is unreadable. */
    FXmlInstance* readRecord(int depth);
    FXmlReference* newReference(int64_t id);
    /** Whether the record `from` holds the record `to`, itself or through the records and
        bound references of its tree. */
    bool holds(int64_t from, int64_t to) const;
    /** The count, bounded: false when it claims more elements of `minElementSize` bytes than the
        stream has left. A negative count reads as 0. */
    bool readCount(int32_t& count, int32_t minElementSize);
    int64_t bytesLeft();
    void bindReferences();

    FStreamer& stream_;
    bool writing_;
    CmArchive* context_;
    /** Set once the nesting cap was hit: the whole read fails. */
    bool tooDeep_ = false;
    /** Written objects and the ids they went out under. */
    std::unordered_map<const CmObject*, int64_t> written_;
    /** The first placeholder read under each id; each holds one reference. */
    std::unordered_map<int64_t, FXmlInstance*> instances_;
    /** References read, to be bound; each holds one reference. */
    std::vector<FXmlReference*> references_;
    /** For each reference, the id of the innermost record whose tree holds it, if any. */
    std::vector<std::optional<int64_t>> referenceOwners_;
    /** Ids of the records being read, innermost last. */
    std::vector<int64_t> recordStack_;
    /** Record id -> ids its tree holds: nested records, then the targets of bound references.
        A reference is bound only where it closes no cycle, which reference counts would leak. */
    std::unordered_multimap<int64_t, int64_t> holdings_;
};

} // namespace Brimvale
