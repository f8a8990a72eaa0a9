// The binary and text parameter states of a module controller.

#include <cstring>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/String.h"
#include "brimvale/base/TextFunctions.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ModuleStateStream.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/core/UDataValueBase.h"

namespace Sonvar {

// Serialises the value into memory first, because its size has to go ahead of its bytes; a value
// that cannot write itself answers -1 with `stream` still untouched. The entry is -1, the real id,
// the size, then the bytes, so 12 bytes for id 70000 are stored as -1, 70000, 12 and the data.
// readStateEntries recognises the form by the leading -1, which therefore cannot serve as the id
// of a numeric parameter.
int32_t ModuleController::writeDataEntry(Brimvale::IBStream* stream, int32_t index) {
    UDataValueBase* data = getParamEntryPtr(index)->data;
    Brimvale::FMemoryStream bytes;
    if (data == nullptr || !data->writeToStream(&bytes)) return -1;
    if (writeStateValue<int32_t>(stream, -1) != 0 || writeStateValue(stream, parameterDefs_[index].id) != 0 ||
        writeStateValue(stream, int32_t(bytes.getSize())) != 0)
        return -1;
    return writeStateBytes(stream, bytes.getData(), int32_t(bytes.getSize()));
}

// Binary form: a numeric entry is its id followed by the raw double. How many entries there will
// be is known only after the flags have been checked, so the count is patched at the end: a table
// of 10 with 2 kNotStored parameters ends with 8. A failing entry returns before the patch and
// leaves a partial state in the stream.
Brimvale::tresult ModuleController::writeComponentState(Brimvale::IBStream* stream) {
    if (stream == nullptr || !hasCells()) return Brimvale::kInvalidArgument;
    int64_t countPosition = 0;
    if (beginStateEntries(stream, parameterCount_, countPosition) != 0) return -1;
    int32_t written = 0;
    for (int32_t i = 0; i < parameterCount_; ++i) {
        if ((parameterDefs_[i].flags & kNotStored) != 0) continue;
        if (isData(i)) {
            if (writeDataEntry(stream, i) != 0) return -1;
        } else if (writeStateValue(stream, parameterDefs_[i].id) != 0 ||
                   writeStateValue(stream, getParamEntryPtr(i)->value) != 0) {
            return -1;
        }
        ++written;
    }
    patchStateCount(stream, countPosition, parameterCount_, written);
    return Brimvale::kResultOk;
}

Brimvale::tresult ModuleController::applyComponentState(Brimvale::IBStream* stream) {
    return readStateEntries(stream, false);
}

// Reads both forms. The entries carry no mark that tells a text from a double, so `textValues`
// must match the writer, or everything after the first numeric entry is read out of step. A stream
// error ends the read with the earlier entries already applied.
Brimvale::tresult ModuleController::readStateEntries(Brimvale::IBStream* stream, bool textValues) {
    if (stream == nullptr) return Brimvale::kInvalidArgument;
    int32_t count = 0;
    bool swapped = false;
    if (const int32_t result = readStateHeader(stream, count, swapped); result != 0) return result;
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (const int32_t result = readStateValue(stream, swapped, id); result != 0) return result;
        if (id == -1) {
            if (const int32_t result = readStateDataEntry(stream, swapped, id, bytes); result != 0) return result;
            Brimvale::FMemoryStream data(bytes.data(), int32_t(bytes.size()));
            setParamData(id, &data);
        } else if (textValues) {
            char16_t text[128] = {};
            if (const int32_t result = readTextValue(stream, text); result != 0) return result;
            // The result is dropped on purpose of the format: the entry's bytes are consumed by
            // now, so an unknown id or a text that does not parse costs just this entry and the
            // next one still starts at the right place.
            setValueFromText(id, text);
        } else {
            double value = 0;
            if (const int32_t result = readStateValue(stream, swapped, value); result != 0) return result;
            setNormalizedValue(Brimvale::Kmx::ParamId(id), value);
        }
    }
    return Brimvale::kResultOk;
}

// Text state

int32_t ModuleController::writeValueText(Brimvale::IBStream* stream, int32_t index) {
    const ParameterDef& def = parameterDefs_[index];
    const double value = getParamEntryPtr(index)->value;
    char16_t text[256] = {};
    // A parameter without a type, or one whose type cannot format the value, still gets an entry:
    // its id and a lone zero byte. The caller has counted it, so it cannot be left out here.
    if (def.type == nullptr || !def.type->toExactString(value, text, 255)) text[0] = 0;
    if (writeStateValue(stream, def.id) != 0) return -1;
    // Plain ASCII, the usual text, is its own UTF-8.
    char ascii[256];
    int32_t length = 0;
    // Stops at the terminator or at the first unit from 0x80 up, and only the first case means
    // that `ascii` holds the whole text. For "0.5" the length is 3 and 4 bytes go out, the zero
    // included, since readTextValue finds the end of a text by that zero.
    for (; text[length] != 0 && text[length] < 0x80; ++length)
        ascii[length] = char(text[length]);
    if (text[length] == 0) {
        ascii[length] = 0;
        return writeStateBytes(stream, ascii, length + 1);
    }
    const std::string utf8 = Brimvale::toStdStringUtf8(Brimvale::String(text));
    return writeStateBytes(stream, utf8.c_str(), int32_t(utf8.size() + 1));
}

int32_t ModuleController::writeTextEntry(Brimvale::IBStream* stream, int32_t index, ModuleController* reference,
                                         bool& written) {
    // Tells an omitted parameter from a failed one: 0 with `written` false means left out, and the
    // callers then do not count it.
    written = false;
    const ParameterDef& def = parameterDefs_[index];
    if ((def.flags & kNotStored) != 0) return 0;
    // The same index is read in both controllers, so the reference must have the same parameter
    // table. Numbers are compared exactly, so even a tiny difference is stored. kAlwaysStored
    // skips the comparison and keeps the entry even when both values agree.
    if (reference != nullptr && reference->hasCells() && (def.flags & kAlwaysStored) == 0) {
        if (isData(index) ? dataEqualsReference(index, reference)
                          : getParamEntryPtr(index)->value == reference->getParamEntryPtr(index)->value)
            return 0;
    }
    written = true;
    return isData(index) ? writeDataEntry(stream, index) : writeValueText(stream, index);
}

Brimvale::tresult ModuleController::writeParameterState(Brimvale::IBStream* stream, ModuleController* reference) {
    if (stream == nullptr || !hasCells()) return Brimvale::kInvalidArgument;
    int64_t countPosition = 0;
    if (beginStateEntries(stream, parameterCount_, countPosition) != 0) return -1;
    int32_t count = 0;
    for (int32_t i = 0; i < parameterCount_; ++i) {
        bool written = false;
        if (writeTextEntry(stream, i, reference, written) != 0) return -1;
        count += written ? 1 : 0;
    }
    // The number of entries depends on the reference as well as on the flags, so it is known only
    // here.
    patchStateCount(stream, countPosition, parameterCount_, count);
    return Brimvale::kResultOk;
}

Brimvale::tresult ModuleController::writeParameterStateTo(Brimvale::IBStream* stream, ModuleController* reference) {
    if (stream == nullptr || !hasCells()) return Brimvale::kInvalidArgument;
    int64_t countPosition = 0;
    if (beginStateEntries(stream, parameterCount_, countPosition) != 0) return -1;
    int32_t count = 0;
    int32_t result = 0;
    if (blocks_ != nullptr) {
        Brimvale::Base::Thread::FLock& lock = parameterSet_->lock();
        lock.lock();
        // A failure ends both loops through `result` instead of returning, so that the unlock
        // below is still reached.
        for (int32_t slot = 0; slot < parameterSet_->slotCount() && result == 0; ++slot) {
            // The same block address means the same values, so the whole group is passed over
            // without looking at its parameters. Different addresses prove nothing yet;
            // writeTextEntry then compares value by value.
            if (reference != nullptr && reference->blockAt(slot) == blocks_[slot]) continue;
            const ParameterGroup& layout = parameterSet_->slotGroup(slot);
            for (int32_t i = layout.firstIndex; i < layout.firstIndex + layout.count && result == 0; ++i) {
                bool written = false;
                result = writeTextEntry(stream, i, reference, written);
                count += written ? 1 : 0;
            }
        }
        lock.unlock();
    }
    if (result != 0) return -1;
    patchStateCount(stream, countPosition, parameterCount_, count);
    return Brimvale::kResultOk;
}

int32_t ModuleController::readTextValue(Brimvale::IBStream* stream, char16_t text[128]) {
    char bytes[128];
    int32_t length = 0;
    bool ascii = true;
    for (;;) {
        char byte = 0;
        if (const int32_t result = readStateBytes(stream, &byte, 1); result != 0) return result;
        if (byte == 0) break;
        // Keeps the last place for the terminator: a text of 127 bytes fits, and a 128th nonzero
        // byte gives -1, which ends the whole state read.
        if (length == 127) return -1;
        ascii = ascii && static_cast<unsigned char>(byte) < 0x80;
        bytes[length++] = byte;
    }
    bytes[length] = 0;
    if (ascii) {
        // Runs up to and including `length`, so the terminator is copied too.
        for (int32_t i = 0; i <= length; ++i)
            text[i] = char16_t(bytes[i]);
        return 0;
    }
    Brimvale::String wide;
    wide.fromUTF8(bytes);
    // A conversion that yields nothing becomes an empty text and still answers 0, as the entry has
    // been read completely and the next one can follow.
    if (wide.copyTo16(text, 0, 127) == 0) text[0] = 0;
    return 0;
}

Brimvale::tresult ModuleController::readParameterState(Brimvale::IBStream* stream) {
    return readStateEntries(stream, true);
}

} // namespace Sonvar
