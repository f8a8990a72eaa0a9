/*
 * Each setter first calls reset, which frees what the record owns, and then writes the flags and
 * the value. The flags tell which union member is in use and whether it must be freed, so the two
 * have to change together.
 */
#include "brimvale/base/FAttrVariant.h"

namespace Brimvale {

void FAttrVariant::reset() {
    if ((flags & kOwner) != 0) {
        if ((flags & kObject) != 0 && object != nullptr) {
            object->release();
        } else if ((flags & kString8) != 0) {
            delete[] string8;
        } else if ((flags & kString16) != 0) {
            delete[] string16;
        }
    }
    flags = 0;
    intValue = 0;
}

void FAttrVariant::setInt(int64_t value) {
    reset();
    flags = kInteger;
    intValue = value;
}

void FAttrVariant::setFloat(double value) {
    reset();
    flags = kFloat;
    floatValue = value;
}

void FAttrVariant::setString8(const char* text, bool owned) {
    // The old value is freed before the new one is stored, so a text the record already owns must
    // not be passed back in.
    reset();
    flags = uint16_t(kString8 | (owned ? kOwner : 0));
    string8 = text;
}

void FAttrVariant::setString16(const char16_t* text, bool owned) {
    reset();
    flags = uint16_t(kString16 | (owned ? kOwner : 0));
    string16 = text;
}

void FAttrVariant::setObject(FUnknown* value, bool owned) {
    reset();
    flags = uint16_t(kObject | (owned ? kOwner : 0));
    object = value;
}

} // namespace Brimvale
