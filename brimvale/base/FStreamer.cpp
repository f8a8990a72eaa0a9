#include "brimvale/base/FStreamer.h"

#include <algorithm>
#include <cstring>

namespace Brimvale {

void FStreamer::swapIfNeeded(uint8_t* bytes, int32_t size) const {
    if (swapFlag_ != 0) std::reverse(bytes, bytes + size);
}

template <class Value> bool FStreamer::writeValue(Value value) {
    uint8_t bytes[sizeof(Value)];
    std::memcpy(bytes, &value, sizeof(Value));
    swapIfNeeded(bytes, int32_t(sizeof(Value)));
    return writeRaw(bytes, int32_t(sizeof(Value))) == int32_t(sizeof(Value));
}

template <class Value> bool FStreamer::readValue(Value& value) {
    uint8_t bytes[sizeof(Value)];
    if (readRaw(bytes, int32_t(sizeof(Value))) != int32_t(sizeof(Value))) {
        value = Value(0);
        return false;
    }
    swapIfNeeded(bytes, int32_t(sizeof(Value)));
    std::memcpy(&value, bytes, sizeof(Value));
    return true;
}

template bool FStreamer::writeValue(int16_t);
template bool FStreamer::writeValue(uint16_t);
template bool FStreamer::writeValue(int32_t);
template bool FStreamer::writeValue(uint32_t);
template bool FStreamer::writeValue(int64_t);
template bool FStreamer::writeValue(uint64_t);
template bool FStreamer::writeValue(float);
template bool FStreamer::writeValue(double);
template bool FStreamer::readValue(int16_t&);
template bool FStreamer::readValue(uint16_t&);
template bool FStreamer::readValue(int32_t&);
template bool FStreamer::readValue(uint32_t&);
template bool FStreamer::readValue(int64_t&);
template bool FStreamer::readValue(uint64_t&);
template bool FStreamer::readValue(float&);
template bool FStreamer::readValue(double&);

bool FStreamer::writeInt8(int8_t value) {
    return writeRaw(&value, 1) == 1;
}

bool FStreamer::readInt8(int8_t& value) {
    // A short read leaves the variable as the raw read left it.
    return readRaw(&value, 1) == 1;
}

bool FStreamer::writeCString(const char* text) {
    const auto length = text != nullptr ? int32_t(std::strlen(text) + 1) : 0;
    if (!writeInt32(length)) return false;
    return length == 0 || writeRaw(text, length) == length;
}

} // namespace Brimvale
