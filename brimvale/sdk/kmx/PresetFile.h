#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "brimvale/base/FUID.h"
#include "brimvale/base/IBStream.h"
#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx {
class IComponent;
class IEditController;
} // namespace Brimvale::Kmx

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** The preset file of one plug-in instance: "KMX3", version, class id as 32 hex digits and the
    chunk table's offset, then the "Comp", "Cont" and "Info" chunks and the "List" table. All
    integers little-endian. One object serves one save or one load on the caller's thread. */
class PresetFile {
public:
    static constexpr char kMagic[5] = "KMX3";
    static constexpr int32_t kMaxEntries = 128;
    static constexpr int64_t kHeaderSize = 48;
    static constexpr int64_t kTableOffsetField = 40;

    /** A chunk of the file: its id, offset and size in bytes. */
    struct ChunkEntry {
        char id[4];
        int64_t offset;
        int64_t size;
    };

    /** Writes the component's state, the controller's (when given) and the info text (when
        given; `infoSize` -1: up to the terminator). True when the whole file was written. */
    static bool save(IBStream* stream, const FUID& classId, IComponent* component,
                     IEditController* controller, const char* infoText, int32_t infoSize);
    /** Accepts a file of `classId` (or one of `alternativeClassIds`) and hands its chunks to the
        component and the controller. */
    static bool load(IBStream* stream, const FUID& classId, IComponent* component,
                     IEditController* controller, const std::vector<FUID>* alternativeClassIds);

    /** Keeps a reference to `stream`. */
    PresetFile(IBStream* stream, const FUID& classId);
    virtual ~PresetFile();
    PresetFile(const PresetFile&) = delete;
    PresetFile& operator=(const PresetFile&) = delete;

    int32_t entryCount() const { return entryCount_; }
    const ChunkEntry& entry(int32_t index) const { return entries_[size_t(index)]; }
    /** The class id the file names (after a load's header). */
    const FUID& classId() const { return classId_; }

private:
    bool writeHeader();
    bool writeStateChunk(const char* id, IComponent* component, IEditController* controller);
    bool writeInfoChunk(const char* text, int32_t size);
    bool writeTable();
    bool readHeader(int64_t& tableOffset);
    bool readTable();
    bool acceptsClass(const FUID& classId, const std::vector<FUID>* alternatives) const;
    bool restore(IComponent* component, IEditController* controller);

    const ChunkEntry* find(const char* id) const;
    bool full() const { return entryCount_ >= kMaxEntries; }
    void append(const char* id, int64_t offset, int64_t size);
    bool position(int64_t& at);
    bool seekTo(int64_t at);
    bool writeExact(const void* bytes, int32_t n);
    bool readExact(void* bytes, int32_t n);
    bool writeInt64(int64_t value);
    bool readInt64(int64_t& value);

    IBStream* stream_; // one reference
    FUID classId_;
    std::array<ChunkEntry, kMaxEntries> entries_{};
    int32_t entryCount_ = 0;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
