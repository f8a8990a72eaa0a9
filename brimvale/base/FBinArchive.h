#pragma once
// The binary form of an attribute tree on a byte stream.

#include <cstdint>
#include <unordered_map>

#include "brimvale/base/FStreamer.h"

namespace Brimvale {

class CmObject;
class FAttributes;

/** Writes and reads attribute trees through a typed streamer. Objects other than nested sets,
    byte blocks and lists are written once as a record (class name, id, attribute tree) and
    referred to by id afterwards; reading creates them by class name (persistable Cm classes only)
    and restores their attributes. Counts and sizes read from the stream are bounded by the bytes
    left and nesting is capped, so a damaged stream fails cleanly. */
class FBinArchive {
public:
    /** Deepest nesting of sets that read accepts. */
    static constexpr int kMaxDepth = 64;

    FBinArchive(FStreamer& stream, bool writing);
    ~FBinArchive();
    FBinArchive(const FBinArchive&) = delete;
    FBinArchive& operator=(const FBinArchive&) = delete;

    /** False when an object could not be written. */
    bool write(const FAttributes& attributes);
    /** Adds the entries of one tree to `attributes`; false on a damaged or short stream. */
    bool read(FAttributes& attributes);

private:
    bool writeTree(const FAttributes& attributes);
    bool writeObject(CmObject* object);
    bool readTree(FAttributes& attributes, int depth);
    /** A new object with one reference, or null (the record was consumed when answered true). */
    bool readRecord(CmObject*& object, int depth);
    bool readCount(int32_t& count, int32_t minElementSize);
    int64_t bytesLeft();

    FStreamer& stream_;
    bool writing_;
    /** Set once the nesting cap was hit: the whole read fails. */
    bool tooDeep_ = false;
    std::unordered_map<const CmObject*, int64_t> written_;
    /** Objects read, by the id they were written under; each holds one reference. */
    std::unordered_map<int64_t, CmObject*> read_;
};

} // namespace Brimvale
