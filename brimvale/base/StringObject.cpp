#include "brimvale/base/StringObject.h"

namespace Brimvale {

tresult StringObject::findInterface(const FUID& iid, void** obj) {
    if (iid == IStringResult::iid) return answerInterface(static_cast<IStringResult*>(this), obj);
    if (iid == IString::iid) return answerInterface(static_cast<IString*>(this), obj);
    return FObject::findInterface(iid, obj);
}

void StringObject::setText(const char* text) {
    assign(text, -1, true);
}

void StringObject::setText8(const char* text) {
    assign(text, -1, true);
}

void StringObject::setText16(const char16_t* text) {
    assign(text, -1, true);
}

const char* StringObject::getText8() {
    return text8();
}

const char16_t* StringObject::getText16() {
    return text16();
}

void StringObject::takeBuffer(void* buffer, bool wide) {
    take(buffer, wide);
}

bool StringObject::isWide() const {
    return String::isWide();
}

} // namespace Brimvale
