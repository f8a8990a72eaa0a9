#include "brimvale/base/FStringIDAttribute.h"

#include <cstring>

#include "brimvale/base/CmArchive.h"
#include "brimvale/base/StringStreamEncoding.h"

namespace Brimvale {

constinit MetaClass FStringIDAttribute::classRecord{MetaClass::Listed{}, "FStringIDAttribute",
                                                    &createObject<FStringIDAttribute>,
                                                    &FAttributeValue::classRecord};

namespace {

uint16_t marksOf(int32_t flags) {
    uint16_t marks = 0;
    if ((flags & FStringIDAttribute::kMark40) != 0) marks |= 0x0040;
    if ((flags & FStringIDAttribute::kNotCopied) != 0) marks |= 0x0080;
    if ((flags & FStringIDAttribute::kMark800) != 0) marks |= 0x0800;
    return marks;
}

} // namespace

FStringIDAttribute::FStringIDAttribute(const char* name, int32_t flags) : name_(name != nullptr ? name : "") {
    setMarks(marksOf(flags));
}

const char* FStringIDAttribute::name() const {
    if (!key_.isEmpty()) return key_.text8();
    const char* text = name_.text8();
    return text != nullptr ? text : "";
}

bool FStringIDAttribute::isEqual(const CmObject* other) const {
    const auto* entry = dynamic_cast<const FStringIDAttribute*>(other);
    return entry != nullptr && std::strcmp(name(), entry->name()) == 0;
}

int32_t FStringIDAttribute::compare(const CmObject* other) const {
    const auto* entry = dynamic_cast<const FStringIDAttribute*>(other);
    if (entry == nullptr) return CmObject::compare(other);
    const int order = std::strcmp(name(), entry->name());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

CmObject* FStringIDAttribute::clone() const {
    auto* copy = new FStringIDAttribute;
    copy->copyFrom(*this);
    copy->name_.assign(name_);
    copy->key_ = key_;
    return copy;
}

bool FStringIDAttribute::write(CmArchive& archive) {
    return writeString(name_, archive) && FAttributeValue::write(archive);
}

bool FStringIDAttribute::read(CmArchive& archive) {
    String text;
    if (!readString(text, archive)) return false;
    name_.assign(text.isEmpty() ? "" : text.text8());
    return FAttributeValue::read(archive);
}

} // namespace Brimvale
