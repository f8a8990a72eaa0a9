#include "brimvale/sdk/pluginset/ControllerValueList.h"

#include <cstring>

#include "brimvale/base/Binding/IFloatValue.h"
#include "brimvale/base/Binding/IStringList.h"
#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/sdk/IPlugController.h"
#include "brimvale/sdk/host/AudioFloatValue.h"
#include "brimvale/sdk/host/AudioIntValue.h"
#include "brimvale/sdk/host/AudioStringListValue.h"
#include "brimvale/sdk/host/AudioValue.h"
#include "brimvale/sdk/host/IHostClasses.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

ControllerValueList::ControllerValueList(IHostClasses* hostClasses, IPlugController* owner)
    : hostClasses_(hostClasses), owner_(owner) {
    if (hostClasses_ != nullptr) hostClasses_->retain();
}

ControllerValueList::~ControllerValueList() {
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry)
        entry->value->release();
    if (hostClasses_ != nullptr) hostClasses_->release();
}

Binding::IValue2* ControllerValueList::make(const FUID& classId) const {
    if (hostClasses_ == nullptr) return nullptr;
    void* made = nullptr;
    if (hostClasses_->createInstance(classId, &made) != kResultOk || made == nullptr) return nullptr;
    return static_cast<Binding::IValue2*>(made);
}

Binding::IValue2* ControllerValueList::insert(Binding::IValue2* value, int32_t id, const char* title) {
    if (owner_ != nullptr) value->plugInto(owner_, id);
    size_t at = entries_.size();
    while (at > 0 && entries_[at - 1].id >= id)
        --at;
    entries_.insert(entries_.begin() + std::ptrdiff_t(at), Entry{value, title != nullptr ? title : "", id});
    return value;
}

bool ControllerValueList::registerValue(Binding::IValue2* value, int32_t id, const char* title) {
    if (value == nullptr) return false;
    insert(value, id, title);
    return true;
}

Binding::IValue2* ControllerValueList::addValue(int32_t id, const char* title, bool on, bool automatable,
                                                float) {
    Binding::IValue2* value = make(AudioValue::kClassId);
    if (value == nullptr) return nullptr;
    // An on/off value spans 0 .. 1, so that normalized values reach it and read back.
    value->setMax(1);
    value->setValueEx(on ? 1 : 0, false);
    value->setFloatDefault(on ? 1.0f : 0.0f);
    value->setState(kAutomatableFlag, automatable);
    return insert(value, id, title);
}

Binding::IValue2* ControllerValueList::addIntValue(int32_t id, const char* title, int32_t minimum, int32_t maximum,
                                                   int32_t defaultValue, bool automatable, bool wrap) {
    Binding::IValue2* value = make(AudioIntValue::kClassId);
    if (value == nullptr) return nullptr;
    value->setMin(minimum);
    value->setMax(maximum);
    value->setValueEx(defaultValue, false);
    value->setFloatDefault(float(defaultValue));
    value->setState(kAutomatableFlag, automatable);
    value->setState(kWrapFlag, wrap);
    return insert(value, id, title);
}

Binding::IValue2* ControllerValueList::addFloatValue(int32_t id, const char* title, int32_t precision,
                                                     bool automatable, bool wrap, float minimum, float maximum,
                                                     float defaultValue) {
    Binding::IValue2* value = make(AudioFloatValue::kClassId);
    if (value == nullptr) return nullptr;
    configureFloatValue(value, precision, automatable, wrap, minimum, maximum, defaultValue);
    return insert(value, id, title);
}

void ControllerValueList::configureFloatValue(Binding::IValue2* value, int32_t precision, bool automatable,
                                              bool wrap, float minimum, float maximum, float defaultValue) {
    if (value == nullptr) return;
    value->setFloatMin(minimum);
    value->setFloatMax(maximum);
    value->setFloatValue(defaultValue, false);
    if (precision >= 0) {
        void* answer = nullptr;
        if (value->findInterface(Binding::IFloatValue::iid, &answer) == kResultOk && answer != nullptr) {
            auto* floatValue = static_cast<Binding::IFloatValue*>(answer);
            floatValue->setPrecision(precision);
            floatValue->release();
        }
    }
    value->setFloatDefault(defaultValue);
    value->setState(kAutomatableFlag, automatable);
    value->setState(kWrapFlag, wrap);
}

Binding::IValue2* ControllerValueList::addStringListValue(int32_t id, const char* title, const char* const* texts,
                                                          int32_t index, bool automatable, float) {
    Binding::IValue2* value = make(AudioStringListValue::kClassId);
    if (value == nullptr) return nullptr;
    if (texts != nullptr) {
        void* answer = nullptr;
        if (value->findInterface(Binding::IStringList::iid, &answer) == kResultOk && answer != nullptr) {
            auto* list = static_cast<Binding::IStringList*>(answer);
            std::vector<std::u16string> wide;
            for (int32_t i = 0; texts[i] != nullptr; ++i)
                wide.emplace_back(texts[i], texts[i] + std::strlen(texts[i]));
            std::vector<const char16_t*> pointers;
            for (const std::u16string& text : wide)
                pointers.push_back(text.c_str());
            pointers.push_back(nullptr);
            list->addStrings(pointers.data());
            list->release();
            const bool listed = index >= 0 && index < int32_t(wide.size());
            value->setValueEx(listed ? index : 0, false);
        }
    }
    if (index >= 0) value->setFloatDefault(float(index));
    value->setState(kAutomatableFlag, automatable);
    return insert(value, id, title);
}

Binding::IValue2* ControllerValueList::find(int32_t id) const {
    const int32_t n = count();
    if (n == 0) return nullptr;
    int32_t lo = 0;
    int32_t hi = n - 1;
    int32_t guess = id >= 0 && id < n ? id : hi / 2; // ids usually equal their positions
    while (lo <= hi) {
        const int32_t tag = entries_[size_t(guess)].id;
        if (tag == id) return entries_[size_t(guess)].value;
        if (id < tag)
            hi = guess - 1;
        else
            lo = guess + 1;
        const int64_t next = int64_t(guess) + (int64_t(id) - tag);
        guess = next >= lo && next <= hi ? int32_t(next) : (lo + hi) / 2;
    }
    for (const Entry& entry : entries_)
        if (entry.id == id) return entry.value;
    return nullptr;
}

Binding::IValue2* ControllerValueList::findByTitle(const char* title) const {
    if (title == nullptr) return nullptr;
    for (const Entry& entry : entries_)
        if (entry.title == title) return entry.value;
    return nullptr;
}

Binding::IValue2* ControllerValueList::at(int32_t index) const {
    return index >= 0 && index < count() ? entries_[size_t(index)].value : nullptr;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
