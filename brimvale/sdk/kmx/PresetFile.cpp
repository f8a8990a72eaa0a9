/*
 * Writes and reads a preset as a header, state chunks and a closing table that locates them.
 * Saving runs front to back, leaves the table offset zero in the header and patches it once the
 * chunks are down. Loading follows that offset to the table and checks the class before any state
 * reaches the plug-in. Each run uses a short-lived object holding the stream reference and the
 * entry list, and most steps rely on the stream position left by the one before. The first failure
 * ends the run without undoing earlier steps.
 */
#include "brimvale/sdk/kmx/PresetFile.h"

#include <algorithm>
#include <cstring>

#include "brimvale/sdk/kmx/IComponent.h"
#include "brimvale/sdk/kmx/IEditController.h"
#include "brimvale/sdk/kmx/ReadOnlyBStream.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr int32_t kVersion = 1;
constexpr int32_t kClassIdDigits = 32;
constexpr char kComponentChunk[] = "Comp";
constexpr char kControllerChunk[] = "Cont";
constexpr char kInfoChunk[] = "Info";
constexpr char kTableId[] = "List";

/** State calls succeed with 0, or with 3 for a plug-in that keeps no state. */
bool stateAccepted(tresult result) {
    return result == kResultOk || result == kNotImplemented;
}

// Works by shifts, so the result does not depend on the machine's byte order: 300 in four bytes
// gives 2C 01 00 00.
void putLittleEndian(uint8_t* out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[i] = uint8_t(value >> (8 * i));
}

// Each byte is widened to 64 bits before the shift, since shifting a plain int by 32 or more is
// undefined.
uint64_t getLittleEndian(const uint8_t* in, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint64_t(in[i]) << (8 * i);
    return value;
}

/** The stream's length, or -1 when it tells none; its position is kept. */
int64_t lengthOf(IBStream& stream) {
    int64_t here = 0;
    int64_t end = -1;
    // Seek mode 2 counts from the end, so the position reached is the length; mode 0 counts from
    // the start.
    if (stream.tell(&here) != kResultOk || stream.seek(0, 2, &end) != kResultOk) return -1;
    stream.seek(here, 0, nullptr);
    return end;
}

} // namespace

bool PresetFile::save(IBStream* stream, const FUID& classId, IComponent* component,
                      IEditController* controller, const char* infoText, int32_t infoSize) {
    if (stream == nullptr || component == nullptr) return false;
    PresetFile file(stream, classId);
    // The order of this chain is the order in the file. If a step before writeTable fails, the
    // header's table offset is still 0, which readHeader refuses.
    return file.writeHeader() && file.writeStateChunk(kComponentChunk, component, nullptr) &&
           (controller == nullptr || file.writeStateChunk(kControllerChunk, nullptr, controller)) &&
           (infoText == nullptr || file.writeInfoChunk(infoText, infoSize)) && file.writeTable();
}

bool PresetFile::load(IBStream* stream, const FUID& classId, IComponent* component,
                      IEditController* controller, const std::vector<FUID>* alternativeClassIds) {
    if (stream == nullptr || component == nullptr) return false;
    PresetFile file(stream, classId);
    int64_t tableOffset = 0;
    if (!file.readHeader(tableOffset) || !file.readTable()) return false;
    // By now classId_ holds the id read from the file, not the one given to the constructor.
    if (!file.acceptsClass(classId, alternativeClassIds)) return false;
    return file.restore(component, controller);
}

PresetFile::PresetFile(IBStream* stream, const FUID& classId) : stream_(stream), classId_(classId) {
    if (stream_ != nullptr) stream_->retain();
}

PresetFile::~PresetFile() {
    if (stream_ != nullptr) stream_->release();
}

// ---- Writing

bool PresetFile::writeHeader() {
    if (!seekTo(0)) return false;
    uint8_t version[4];
    putLittleEndian(version, uint32_t(kVersion), 4);
    char digits[kClassIdDigits + 1];
    classId_.toString(digits);
    int32_t written = 0;
    // 4 + 4 + 32 bytes put the offset field at 40 (kTableOffsetField), and its 8 bytes end the
    // header at 48 (kHeaderSize). The zero is a placeholder for writeTable.
    return writeExact(kMagic, 4) && writeExact(version, 4) &&
           stateAccepted(stream_->write(digits, kClassIdDigits, &written)) && writeInt64(0);
}

bool PresetFile::writeStateChunk(const char* id, IComponent* component, IEditController* controller) {
    if (find(id) != nullptr || full()) return false;
    // The size is not known beforehand but measured: a state written from 48 to 148 gets size 100.
    // This relies on the state call leaving the stream at the end of its data. A plug-in that
    // keeps no state and writes nothing still gets an entry, of size 0.
    int64_t start = 0;
    if (!position(start)) return false;
    const tresult result =
        component != nullptr ? component->getState(stream_) : controller->saveState(stream_);
    int64_t end = 0;
    if (!stateAccepted(result) || !position(end)) return false;
    append(id, start, end - start);
    return true;
}

bool PresetFile::writeInfoChunk(const char* text, int32_t size) {
    if (find(kInfoChunk) != nullptr) return false;
    // Taken from the last entry rather than the current position: offset 48 and size 100 give 148.
    const int64_t start =
        entryCount_ > 0 ? entries_[size_t(entryCount_ - 1)].offset + entries_[size_t(entryCount_ - 1)].size
                        : kHeaderSize;
    if (!seekTo(start)) return false;
    if (size == -1) size = int32_t(std::strlen(text));
    // Only -1 asks for measuring; another negative size is refused.
    if (full() || size < 0) return false;
    int32_t written = 0;
    if (!stateAccepted(stream_->write(text, size, &written))) return false;
    int64_t end = 0;
    if (!position(end)) return false;
    append(kInfoChunk, start, end - start);
    return true;
}

bool PresetFile::writeTable() {
    int64_t tableOffset = 0;
    // Patches the header and returns to the noted place, or the table would be written over the
    // start of the first chunk.
    if (!position(tableOffset) || !seekTo(kTableOffsetField) || !writeInt64(tableOffset) ||
        !seekTo(tableOffset))
        return false;
    uint8_t count[4];
    putLittleEndian(count, uint32_t(entryCount_), 4);
    if (!writeExact(kTableId, 4) || !writeExact(count, 4)) return false;
    for (int32_t i = 0; i < entryCount_; ++i) {
        const ChunkEntry& e = entries_[size_t(i)];
        // 20 bytes an entry, so a table of two takes 8 + 40 = 48 bytes.
        if (!writeExact(e.id, 4) || !writeInt64(e.offset) || !writeInt64(e.size)) return false;
    }
    return true;
}

// ---- Reading

bool PresetFile::readHeader(int64_t& tableOffset) {
    stream_->seek(0, 0, nullptr);
    char magic[4];
    uint8_t version[4];
    char digits[kClassIdDigits + 1] = {};
    int32_t read = 0;
    // The version is read to step past its four bytes; its value is not compared.
    if (!readExact(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !readExact(version, 4)) return false;
    if (!stateAccepted(stream_->read(digits, kClassIdDigits, &read))) return false;
    if (!readInt64(tableOffset) || tableOffset <= 0 || !seekTo(tableOffset)) return false;
    // Reset first, so that an id of fewer than 32 characters leaves a default FUID and the wanted
    // id from the constructor cannot pass for the file's.
    classId_ = FUID();
    if (std::strlen(digits) == size_t(kClassIdDigits)) classId_.fromString(digits);
    return true;
}

bool PresetFile::readTable() {
    char id[4];
    uint8_t count[4];
    if (!readExact(id, 4) || std::memcmp(id, kTableId, 4) != 0 || !readExact(count, 4)) return false;
    const int32_t claimed = int32_t(getLittleEndian(count, 4));
    // Also refuses counts of 2^31 and above, which turn negative in the conversion.
    if (claimed < 1) return false;
    // Bounded by the fixed array: a claim of 200 reads 128 entries and ignores the rest.
    const int32_t wanted = std::min(claimed, kMaxEntries);
    entryCount_ = 0;
    for (int32_t i = 0; i < wanted; ++i) {
        ChunkEntry& e = entries_[size_t(i)];
        // A table cut short keeps its complete entries: if the third of three is broken off, two
        // remain, and the partly filled one lies outside entryCount_.
        if (!readExact(e.id, 4) || !readInt64(e.offset) || !readInt64(e.size)) break;
        ++entryCount_;
    }
    return entryCount_ > 0;
}

bool PresetFile::acceptsClass(const FUID& classId, const std::vector<FUID>* alternatives) const {
    if (alternatives == nullptr) return classId_ == classId;
    for (const FUID& alternative : *alternatives) {
        if (classId_ == alternative) return true;
    }
    // The wanted id is accepted in addition to the alternatives, so an empty list behaves like
    // none.
    return classId_ == classId;
}

bool PresetFile::restore(IComponent* component, IEditController* controller) {
    const ChunkEntry* comp = find(kComponentChunk);
    if (comp == nullptr) return false;
    // A chunk's place is read from the file: one that claims more than the file holds is refused.
    const int64_t length = lengthOf(*stream_);
    // Gives the call a stream over just this chunk, then drops the local reference to it. A chunk
    // outside the file fails before the call is made.
    auto handOver = [this, length](const ChunkEntry& chunk, auto&& call) {
        if (chunk.offset < 0 || chunk.size < 0) return false;
        // Written as a subtraction because offset + size could overflow. With length 1000, a chunk
        // at 900 of size 200 is refused as 200 > 100. A length of -1 means unknown and skips the
        // test.
        const bool inside = length < 0 || (chunk.offset <= length && chunk.size <= length - chunk.offset);
        if (!inside) return false;
        auto* window = new ReadOnlyBStream(stream_, chunk.offset, chunk.size);
        const tresult result = call(window);
        window->release();
        return stateAccepted(result);
    };
    if (!handOver(*comp, [component](IBStream* s) { return component->setState(s); })) return false;
    if (controller == nullptr) return true;
    // The controller gets the component's chunk too, before its own state, in a new window that
    // starts at the chunk's beginning again.
    if (!handOver(*comp, [controller](IBStream* s) { return controller->applyComponentState(s); }))
        return false;
    const ChunkEntry* cont = find(kControllerChunk);
    // A file without a controller chunk still loads successfully.
    return cont == nullptr || handOver(*cont, [controller](IBStream* s) { return controller->loadState(s); });
}

// ---- Entries and stream helpers

const PresetFile::ChunkEntry* PresetFile::find(const char* id) const {
    for (int32_t i = 0; i < entryCount_; ++i) {
        // Compares four bytes because stored ids have no terminator. If a file repeats an id, the
        // first entry wins.
        if (std::memcmp(entries_[size_t(i)].id, id, 4) == 0) return &entries_[size_t(i)];
    }
    return nullptr;
}

void PresetFile::append(const char* id, int64_t offset, int64_t size) {
    // Does not check for room: callers test full() first, as the array access is unchecked.
    ChunkEntry& e = entries_[size_t(entryCount_++)];
    std::memcpy(e.id, id, 4);
    e.offset = offset;
    e.size = size;
}

bool PresetFile::position(int64_t& at) {
    return stream_->tell(&at) == kResultOk;
}

bool PresetFile::seekTo(int64_t at) {
    // Starts at -1 so that a stream which reports no position counts as failed.
    int64_t reached = -1;
    return stream_->seek(at, 0, &reached) == kResultOk && reached == at;
}

bool PresetFile::writeExact(const void* bytes, int32_t n) {
    int32_t written = 0;
    // Judged by the byte count alone; a write that fails without reporting leaves 0 and so differs
    // from `n`.
    stream_->write(bytes, n, &written);
    return written == n;
}

bool PresetFile::readExact(void* bytes, int32_t n) {
    int32_t read = 0;
    // A stream that ends early delivers fewer than `n` bytes, which callers see as failure.
    stream_->read(bytes, n, &read);
    return read == n;
}

bool PresetFile::writeInt64(int64_t value) {
    uint8_t bytes[8];
    putLittleEndian(bytes, uint64_t(value), 8);
    return writeExact(bytes, 8);
}

bool PresetFile::readInt64(int64_t& value) {
    uint8_t bytes[8];
    if (!readExact(bytes, 8)) return false;
    value = int64_t(getLittleEndian(bytes, 8));
    return true;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
