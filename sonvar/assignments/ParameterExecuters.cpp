/*
 * Carries out parameter writes as undoable steps on a module controller. A do step first reads the
 * current value from the controller, then writes the new one; undo and redo write the kept old or
 * new value again. Merging a later step replaces just the new value, so the old value from the
 * first do step survives. Data and string values live in reference-counted buffer streams that the
 * executer owns, and a string is a data value whose stream is built from its text.
 */
#include "sonvar/assignments/ParameterExecuters.h"

#include <vector>

#include "brimvale/base/ISizeableStream.h"
#include "sonvar/assignments/FFBufferStream.h"
#include "sonvar/core/ModuleController.h"

namespace Sonvar {

namespace {

// kResultFalse is no failure here: a stream may answer it for a read that ends short.
bool readFailed(Brimvale::tresult result) { return result != Brimvale::kResultOk && result != Brimvale::kResultFalse; }

/** The stream's size when it can tell it: 1; it cannot: 0; asked and failed: -1. */
int32_t streamSize(Brimvale::IBStream* stream, int64_t& size) {
    void* found = nullptr;
    if (stream->findInterface(Brimvale::ISizeableStream::iid, &found) != Brimvale::kResultOk || found == nullptr) return 0;
    auto* sizeable = static_cast<Brimvale::ISizeableStream*>(found);
    // The upper bound keeps the later casts to int32_t exact. A stream that reports 3 GiB gives
    // -1, so fromStream refuses it and does not fall back to block copying.
    const bool known = sizeable->getSize(&size) == Brimvale::kResultOk && size >= 0 && size <= 0x7FFFFFFF;
    sizeable->release();
    return known ? 1 : -1;
}

bool copyWhole(Brimvale::IBStream* stream, int64_t size, FFBufferStream& copy) {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    int32_t read = 0;
    // An empty stream is not read at all and gives an empty copy; a read of fewer bytes than
    // announced refuses the whole copy.
    if (size > 0 && (readFailed(stream->read(bytes.data(), int32_t(size), &read)) || read != int32_t(size))) return false;
    return copy.write(bytes.data(), int32_t(size), nullptr) == Brimvale::kResultOk;
}

// A 2500-byte stream arrives as 1024, 1024 and 452 bytes. If the third read answers kResultFalse
// the loop ends after storing it; if it answers kResultOk, one more read that delivers nothing
// ends it.
bool copyBlocks(Brimvale::IBStream* stream, FFBufferStream& copy) {
    uint8_t block[DataParameterExecuter::kBlockSize];
    for (;;) {
        int32_t read = 0;
        const Brimvale::tresult result = stream->read(block, int32_t(sizeof block), &read);
        if (readFailed(result)) return false;
        if (read <= 0) return true;
        copy.write(block, read, nullptr);
        if (result != Brimvale::kResultOk) return true; // the last, short block
    }
}

} // namespace

// ParameterExecuter

ParameterExecuter::ParameterExecuter(ModuleController* controller, int32_t id, const Brimvale::String& title)
    : controller_(controller), id_(id) {
    // Balanced by the release in the destructor, so the controller outlives steps waiting in an
    // undo history.
    controller_->retain();
    contextValue = kUndoContext;
    setTitle(title);
}

ParameterExecuter::~ParameterExecuter() { controller_->release(); }

int32_t ParameterExecuter::getName(Brimvale::String& out) {
    if (getTitle().isEmpty()) return 0;
    out = getTitle();
    return 1;
}

bool ParameterExecuter::canMerge(const ParameterExecuter& other) const {
    return !other.isClosed() && other.id_ == id_;
}

// ValueParameterExecuter

ValueParameterExecuter::ValueParameterExecuter(ModuleController* controller, int32_t id, double value,
                                               const Brimvale::String& title)
    : ParameterExecuter(controller, id, title), value_(value) {}

bool ValueParameterExecuter::storeOldValue() {
    old_ = controller_->normalizedValue(Brimvale::Kmx::ParamId(id_));
    return true;
}

bool ValueParameterExecuter::applyValue(bool redo) {
    return controller_->setNormalizedValue(Brimvale::Kmx::ParamId(id_), redo ? value_ : old_) == Brimvale::kResultOk;
}

// After 0.2 to 0.5 and then 0.5 to 0.7, the merged step holds old 0.2 and new 0.7, so one undo
// returns to 0.2.
int32_t ValueParameterExecuter::merge(Brimvale::IActionTarget* other) {
    auto* later = mergeable<ValueParameterExecuter>(other);
    if (later == nullptr) return 0;
    value_ = later->value_;
    return 1;
}

// DataParameterExecuter

DataParameterExecuter* DataParameterExecuter::fromStream(ModuleController* controller, int32_t id,
                                                         Brimvale::IBStream* stream, const Brimvale::String& title) {
    // The rewind makes the copy start at the first byte wherever the caller left the position.
    if (stream == nullptr || stream->seek(0, 0, nullptr) != Brimvale::kResultOk) return nullptr;
    int64_t size = 0;
    const int32_t sized = streamSize(stream, size);
    if (sized < 0) return nullptr;
    auto* copy = new FFBufferStream(sized > 0 ? int32_t(size) : kBlockSize);
    if (!(sized > 0 ? copyWhole(stream, size, *copy) : copyBlocks(stream, *copy))) {
        copy->release();
        return nullptr;
    }
    // The executer takes over the creation reference of the copy, so there is no release on this
    // path.
    return new DataParameterExecuter(controller, id, copy, title);
}

DataParameterExecuter::DataParameterExecuter(ModuleController* controller, int32_t id, FFBufferStream* value,
                                             const Brimvale::String& title)
    : ParameterExecuter(controller, id, title), value_(value) {}

DataParameterExecuter::~DataParameterExecuter() {
    value_->release();
    // Still null when no do step has read an old value.
    if (old_ != nullptr) old_->release();
}

bool DataParameterExecuter::storeOldValue() {
    // The new value's size serves as the starting size; shrinkToWritten then fits the stream to
    // what the controller wrote. On failure the previous old value is untouched and doStep ends
    // before writing anything.
    auto* current = new FFBufferStream(value_->size());
    if (controller_->getParamData(id_, current) != Brimvale::kResultOk) {
        current->release();
        return false;
    }
    current->shrinkToWritten();
    if (old_ != nullptr) old_->release();
    old_ = current;
    return true;
}

bool DataParameterExecuter::applyValue(bool redo) {
    FFBufferStream* stream = redo ? value_ : old_;
    if (stream == nullptr) return false;
    // The same stream serves repeated undo and redo, and earlier writing or reading has moved its
    // position.
    stream->seek(0, 0, nullptr);
    return controller_->setParamData(id_, stream) == Brimvale::kResultOk;
}

int32_t DataParameterExecuter::merge(Brimvale::IActionTarget* other) {
    auto* later = mergeable<DataParameterExecuter>(other);
    if (later == nullptr) return 0;
    // Retaining before releasing keeps the bytes alive even when both executers already share one
    // stream.
    later->value_->retain();
    value_->release();
    value_ = later->value_;
    return 1;
}

// StringParameterExecuter

FFBufferStream* StringParameterExecuter::textStream(const Brimvale::String& text) {
    // A local copy supplies the UTF-16 units and must live until they are written. "Pad" gives 2 *
    // 3 + 2 = 8 bytes; an empty text gives just the two zero bytes.
    Brimvale::String wide(text);
    const char16_t* units = wide.text16();
    const int32_t length = units != nullptr ? wide.length() : 0;
    auto* stream = new FFBufferStream(2 * length + 2);
    const char16_t zero = 0;
    if (length > 0) stream->write(units, 2 * length, nullptr);
    stream->write(&zero, 2, nullptr);
    return stream;
}

StringParameterExecuter::StringParameterExecuter(ModuleController* controller, int32_t id, const Brimvale::String& text,
                                                 const Brimvale::String& title)
    : DataParameterExecuter(controller, id, textStream(text), title) {}

} // namespace Sonvar
