#include "sonvar/effects/WrappedModuleParameters.h"

#include <cmath>
#include <string>

#include "brimvale/base/Binding/IStringList.h"
#include "brimvale/base/Binding/IValue2.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeOffOn.h"
#include "sonvar/core/ParameterTypeStringList.h"

namespace Sonvar {

namespace {

constexpr int32_t kBypassFlag = 0x10000;

/** 7-bit ASCII widened. */
std::u16string widen(const char* text) {
    std::u16string wide;
    for (const char* c = text; c != nullptr && *c != 0; ++c) wide.push_back(char16_t(*c & 0x7F));
    return wide;
}

ParameterType* typeOf(const Brimvale::Param::ParameterDescriptor& r) {
    using R = Brimvale::Param::ParameterDescriptor;
    switch (r.type) {
    case R::kTypeInteger:
        return new ParameterTypeInt(int32_t(r.minimum), int32_t(r.maximum), widen(r.units), widen(r.format), 1);
    case R::kTypeContinuous:
    case R::kTypeLogarithmic:
        return new ParameterTypeFloat(widen(r.units), widen(r.format), r.precision, r.minimum, r.maximum,
                                      float(r.step));
    case R::kTypeSwitch:
        return new ParameterTypeOffOn;
    case R::kTypeList:
        return new ParameterTypeStringList(0, {});
    default:
        return new ParameterTypeFloat(u"", u"%4.2f", 2, 0.0, 1.0, 0.0f);
    }
}

void releaseType(ParameterDef& entry) {
    if (entry.type != nullptr) entry.type->release();
    entry.type = nullptr;
}

} // namespace

void WrappedModuleParameters::setRecords(const Record* records, int32_t count) {
    records_ = records;
    recordCount_ = records != nullptr && count > 0 ? count : 0;
}

ParameterDef WrappedModuleParameters::convert(const Record& record) {
    ParameterDef entry;
    const bool bypass = (record.flags & kBypassFlag) != 0;
    entry.id = int32_t(record.id);
    entry.title = bypass ? u"Bypass" : widen(record.title);
    entry.shortTitle = bypass ? u"Bypass" : widen(record.name);
    entry.key = record.name;
    const double span = record.maximum - record.minimum;
    entry.defaultNormalized = span != 0 ? (record.defaultValue - record.minimum) / span : 0.0;
    entry.stepSize = std::pow(10.0, -record.precision);
    entry.unitId = record.unitId;
    entry.flags = record.flags;
    entry.type = typeOf(record);
    if (record.type == Record::kTypeList) pendingLists_.push_back(entry.id);
    return entry;
}

void WrappedModuleParameters::buildParameterList() {
    clear();
    entries_.reserve(size_t(recordCount_) + 1);
    for (int32_t i = 0; i < recordCount_; ++i) entries_.push_back(convert(records_[i]));
    for (const ParameterDef& entry : entries_)
        if (entry.shortTitle == u"Enable") return;
    ParameterDef enable;
    enable.set(kEnableId, u"Enable", "Enable", new ParameterTypeOffOn, 0, 0, 1.0, 0.0);
    enable.shortTitle = u"Enable";
    entries_.push_back(std::move(enable));
}

void WrappedModuleParameters::appendPluginRecords(const Record* records, int32_t count, int32_t extraFlags) {
    for (int32_t i = 0; records != nullptr && i < count; ++i) {
        entries_.push_back(convert(records[i]));
        entries_.back().flags |= extraFlags;
    }
}

const ParameterDef* WrappedModuleParameters::findParameterDef(int32_t id) const {
    const int32_t index = indexOf(id);
    return index >= 0 ? &entries_[size_t(index)] : nullptr;
}

int32_t WrappedModuleParameters::indexOf(int32_t id) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].id == id) return int32_t(i);
    return -1;
}

void WrappedModuleParameters::setParameterTitle(int32_t id, const char16_t* title) {
    for (ParameterDef& entry : entries_)
        if (entry.id == id) entry.title = title;
}

void WrappedModuleParameters::setParameterFormat(int32_t id, const char16_t* format) {
    for (ParameterDef& entry : entries_)
        if (auto* type = dynamic_cast<ParameterTypeFloat*>(entry.type); entry.id == id && type != nullptr)
            type->setDisplay(format, type->precision(), type->step());
}

void WrappedModuleParameters::addParameterFlags(int32_t id, int32_t bits) {
    const int32_t index = indexOf(id);
    if (index >= 0) entries_[size_t(index)].flags |= bits;
}

void WrappedModuleParameters::setNames(int32_t id, const char16_t* shortTitle, const char* key) {
    const int32_t index = indexOf(id);
    if (index < 0) return;
    entries_[size_t(index)].shortTitle = shortTitle;
    entries_[size_t(index)].key = key;
}

void WrappedModuleParameters::installType(ParameterDef& entry, ParameterType* type) {
    releaseType(entry);
    entry.type = type;
}

void WrappedModuleParameters::replaceParameterType(int32_t id, ParameterType* type) {
    const int32_t index = indexOf(id);
    if (index >= 0)
        installType(entries_[size_t(index)], type);
    else if (type != nullptr)
        type->release();
}

void WrappedModuleParameters::replaceParameterTypeKeepingValue(int32_t id, ParameterType* type) {
    bool used = false;
    for (ParameterDef& entry : entries_) {
        if (entry.id != id) continue;
        ParameterType* own = type == nullptr ? nullptr : used ? type->clone() : type;
        if (own != nullptr && entry.type != nullptr)
            entry.defaultNormalized = own->toNormalized(entry.type->toPlain(entry.defaultNormalized));
        installType(entry, own);
        used = used || own != nullptr;
    }
    if (!used && type != nullptr) type->release();
}

void WrappedModuleParameters::replaceParameterTypeWithDefault(int32_t id, ParameterType* type, double plainDefault) {
    replaceParameterTypeKeepingValue(id, type);
    for (ParameterDef& entry : entries_)
        if (entry.id == id && entry.type != nullptr) entry.defaultNormalized = entry.type->toNormalized(plainDefault);
}

void WrappedModuleParameters::fillListTypes(Brimvale::Kmx::ControllerValueList* values) {
    for (int32_t id : pendingLists_) {
        for (ParameterDef& entry : entries_) {
            if (entry.id != id) continue;
            if (auto* list = dynamic_cast<ParameterTypeStringList*>(entry.type); list != nullptr && list->itemCount() > 0)
                continue;
            Brimvale::Binding::IValue2* value = values != nullptr ? values->find(id) : nullptr;
            void* found = nullptr;
            if (value == nullptr || value->findInterface(Brimvale::Binding::IStringList::iid, &found) != Brimvale::kResultOk ||
                found == nullptr)
                continue;
            auto* texts = static_cast<Brimvale::Binding::IStringList*>(found);
            std::vector<const char16_t*> items;
            for (int32_t i = 0; i < texts->getCount(); ++i) items.push_back(texts->getStringAt(i));
            const int32_t n = int32_t(items.size());
            items.push_back(nullptr);
            installType(entry, new ParameterTypeStringList(n, items.data()));
            texts->release();
        }
    }
    pendingLists_.clear();
}

void WrappedModuleParameters::clear() {
    for (ParameterDef& entry : entries_) releaseType(entry);
    entries_.clear();
    pendingLists_.clear();
}

} // namespace Sonvar
