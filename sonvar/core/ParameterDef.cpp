/*
 * Turns one row of a module's parameter table into the records a host reads and into live value
 * objects. `set` fills the row; after that the describe methods and `createValue` only read it, so
 * instances can share it. Numbers and texts are written separately, and an empty title is replaced
 * by the key. The two free functions at the end fill unit and program list records through the
 * same text copy.
 */
#include "sonvar/core/ParameterDef.h"

#include "brimvale/base/Binding/FloatDefValue.h"
#include "brimvale/base/Binding/IntDefValue.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/core/ParameterTypeText.h"

namespace Sonvar {

namespace {

void copyRecordText(const std::u16string& text, char16_t (&field)[Brimvale::Kmx::kTextUnits]) {
    ParameterTypeText::copyToBuffer(text, field, Brimvale::Kmx::kTextUnits);
}

/** The text, or the key when the text is empty; the text itself is not copied. */
void copyTextOrKey(const std::u16string& text, const char* key, char16_t (&field)[Brimvale::Kmx::kTextUnits]) {
    if (text.empty())
        copyRecordText(ParameterTypeText::fromAscii(key), field);
    else
        copyRecordText(text, field);
}

} // namespace

// Replaces every field, so a row can be set again. The title is copied, with null turned into an
// empty text because a string cannot be built from null. The key is kept as a pointer, so its text
// must outlive the row.
void ParameterDef::set(int32_t newId, const char16_t* newTitle, const char* newKey, ParameterType* newType,
                       int32_t newUnitId, int32_t newFlags, double newDefault, double newStepSize) {
    id = newId;
    title = newTitle != nullptr ? newTitle : u"";
    shortTitle.clear();
    key = newKey;
    type = newType;
    unitId = newUnitId;
    flags = newFlags;
    defaultNormalized = newDefault;
    stepSize = newStepSize;
}

bool ParameterDef::describeParameter(Brimvale::Kmx::ParameterInfo& info) const {
    describeParameterNumbers(info);
    copyTextOrKey(title, key, info.title);
    copyTextOrKey(shortTitle, key, info.shortTitle);
    static const std::u16string kNoUnit;
    copyRecordText(type != nullptr ? type->unit() : kNoUnit, info.units);
    return true;
}

bool ParameterDef::describeParameterNumbers(Brimvale::Kmx::ParameterInfo& info) const {
    info.id = Brimvale::Kmx::ParamId(id);
    info.stepCount = type != nullptr ? type->stepCount() : 0;
    info.defaultNormalizedValue = defaultNormalized;
    info.unitId = unitId;
    info.flags = flags;
    return true;
}

Brimvale::Binding::Value* ParameterDef::createValue() const {
    Brimvale::Binding::Value* value = type != nullptr ? type->createValue() : new Brimvale::Binding::FloatValue(0, 1);
    if (value == nullptr) return nullptr;
    if (value->isTypeOf("Binding::IntValue", true)) {
        const int32_t low = value->getIntMin();
        const int32_t high = value->getIntMax();
        // Adding 0.5 rounds to the nearest step: a range of -12..12 with default 0.75 gives -12 +
        // int(18.5) = 6. Widening `high` to double first keeps the subtraction from overflowing on
        // a very wide range.
        value->setIntValue(low + int32_t((double(high) - low) * defaultNormalized + 0.5));
    } else {
        value->setNormalized(float(defaultNormalized));
    }
    // Must follow the setting above: the default is read back from the object, so it equals what
    // the object really holds, in its own precision.
    if (auto* floatValue = dynamic_cast<Brimvale::Binding::FloatDefValue*>(value)) {
        floatValue->setDefault(floatValue->getValue());
    } else if (auto* intValue = dynamic_cast<Brimvale::Binding::IntDefValue*>(value)) {
        intValue->setIntDefault(intValue->getIntValue());
    }
    if ((flags & kExplicitStep) != 0) {
        if (auto* floatValue = dynamic_cast<Brimvale::Binding::FloatValue*>(value))
            floatValue->setStepSize(float(stepSize));
        value->setFlags(Brimvale::Binding::Value::kFlag15, true);
    }
    return value;
}

void fillUnitInfo(Brimvale::Kmx::UnitInfo& info, int32_t id, int32_t parentUnitId, const char* name,
                  int32_t programListId) {
    info.id = id;
    info.parentUnitId = parentUnitId;
    copyRecordText(ParameterTypeText::fromAscii(name), info.name);
    info.programListId = programListId;
}

void fillProgramListInfo(Brimvale::Kmx::ProgramListInfo& info, int32_t id, const char* name, int32_t programCount) {
    info.id = id;
    copyRecordText(ParameterTypeText::fromAscii(name), info.name);
    info.programCount = programCount;
}

} // namespace Sonvar
