#include "brimvale/base/FStringList.h"

#include <algorithm>

namespace Brimvale {

constinit MetaClass FStringList::classRecord{MetaClass::Listed{}, "FStringList", &createObject<FStringList>,
                                             &CmObject::classRecord};

FStringList::FStringList(const FStringList& other) : FAttrList(other), ownsStrings_(true) {
    texts_.reserve(other.texts_.size());
    for (const char16_t* text : other.texts_)
        texts_.push_back(copyText(text));
}

FStringList::~FStringList() {
    if (!ownsStrings_) return;
    for (char16_t* text : texts_)
        delete[] text;
}

char16_t* FStringList::copyText(const char16_t* text) {
    if (text == nullptr) return nullptr;
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    auto* copy = new char16_t[length + 1];
    std::copy_n(text, length + 1, copy);
    return copy;
}

} // namespace Brimvale
