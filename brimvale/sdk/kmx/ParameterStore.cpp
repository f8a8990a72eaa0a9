/*
 * Keeps parameters in a vector that owns one reference each, with a map from id to vector position
 * for lookups. The two are filled and emptied together, because a position left behind would point
 * at the wrong entry or past the end.
 */
#include "brimvale/sdk/kmx/ParameterStore.h"

#include "brimvale/sdk/kmx/FixedWideText.h"
#include "brimvale/sdk/kmx/Parameter.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

ParameterStore::~ParameterStore() {
    removeAll();
}

Parameter* ParameterStore::addParameter(const char16_t* title, const char16_t* units, int32_t stepCount,
                                        ParamValue defaultNormalizedValue, int32_t flags, int32_t id,
                                        int32_t unitId, const char16_t* shortTitle) {
    if (title == nullptr) return nullptr;
    ParameterInfo info;
    FixedWideText(info.title, kTextUnits).assign(title);
    if (units != nullptr) FixedWideText(info.units, kTextUnits).assign(units);
    if (shortTitle != nullptr) FixedWideText(info.shortTitle, kTextUnits).assign(shortTitle);
    info.stepCount = stepCount;
    info.defaultNormalizedValue = defaultNormalizedValue;
    info.flags = flags;
    info.unitId = unitId;
    // With three parameters stored, id -1 becomes 3. Nothing checks whether an explicit id already
    // uses that number.
    info.id = id >= 0 ? ParamId(id) : ParamId(parameters_.size());
    return add(new Parameter(info));
}

Parameter* ParameterStore::add(Parameter* parameter) {
    if (parameter == nullptr) return nullptr;
    if (parameters_.empty()) parameters_.reserve(kInitialRoom);
    // Must come before push_back: the current size is the position the new parameter is about to
    // take.
    index_[parameter->info().id] = parameters_.size();
    parameters_.push_back(parameter);
    return parameter;
}

Parameter* ParameterStore::find(ParamId id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : parameters_[it->second];
}

Parameter* ParameterStore::at(int32_t index) const {
    if (index < 0 || index >= count()) return nullptr;
    return parameters_[size_t(index)];
}

void ParameterStore::removeAll() {
    // Emptied first, so a lookup made while parameters are being released finds nothing instead of
    // a removed position.
    index_.clear();
    while (!parameters_.empty()) {
        Parameter* parameter = parameters_.back();
        // Taken off the list before its release, so the list does not hold a pointer to a deleted
        // object.
        parameters_.pop_back();
        if (parameter != nullptr) parameter->release();
    }
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
