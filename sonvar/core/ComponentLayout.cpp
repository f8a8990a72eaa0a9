/*
 * Builds the tables that take a parameter id to its definition, its group's unit and the group's
 * default component. Groups are added first; buildGroupIndex then maps group numbers to unit
 * positions and buildIdHash searches for a collision-free hash of the ids, so both have to run
 * after the last addition. A lookup by index then costs one table read, or a walk through the
 * parameter list when no hash was found. Default components are stored by unit position, which is
 * why setting one needs the group index.
 */
#include "sonvar/core/ComponentLayout.h"

#include <algorithm>
#include <cstring>

namespace Sonvar {

namespace {

constexpr int32_t kLayoutHashSizeLimit = 1 << 20;
constexpr int32_t kLayoutLargeTable = 8192;
constexpr int32_t kLayoutLargeTableSize = 131072;

// Compares the whole fixed-size arrays, units behind the terminator included, so both sides have
// to be filled the same way; programListFor therefore runs the asked name through
// fillProgramListInfo first.
bool layoutListNamesEqual(const char16_t* a, const char16_t* b) {
    return std::memcmp(a, b, sizeof(char16_t) * Brimvale::Kmx::kTextUnits) == 0;
}

} // namespace

ComponentLayout::~ComponentLayout() {
    for (ComponentBase* component : defaultComponents_) delete component;
}

void ComponentLayout::addParameters(const ParameterDef* table, int32_t count) {
    parameters_.insert(parameters_.end(), table, table + count);
}

int32_t ComponentLayout::programListFor(const char* name) {
    if (name == nullptr || name[0] == '\0') return -1;
    Brimvale::Kmx::ProgramListInfo wanted;
    fillProgramListInfo(wanted, int32_t(programLists_.size()), name, 0);
    for (const Brimvale::Kmx::ProgramListInfo& list : programLists_)
        if (layoutListNamesEqual(list.name, wanted.name)) return list.id;
    programLists_.push_back(wanted);
    return wanted.id;
}

void ComponentLayout::addComponentGroup(const char* name, int32_t group, const ParameterDef* table, int32_t count,
                                        const char* programListName) {
    const int32_t listId = programListFor(programListName);
    Brimvale::Kmx::UnitInfo unit;
    fillUnitInfo(unit, group, -1, name != nullptr ? name : "", listId);
    units_.push_back(unit);
    for (int32_t i = 0; i < count; ++i) {
        ParameterDef entry = table[i];
        entry.id = group << 16 | table[i].id;
        entry.unitId = group;
        parameters_.push_back(std::move(entry));
    }
}

void ComponentLayout::buildGroupIndex() {
    groupIndex_.clear();
    if (units_.empty()) return;
    int32_t largest = -1;
    for (const Brimvale::Kmx::UnitInfo& unit : units_) largest = std::max(largest, unit.id);
    // Units 1 and 4, added in that order, give {-1, 0, -1, -1, 1}: gaps stay -1, and of two units
    // with one id the later wins.
    groupIndex_.assign(size_t(largest + 1), -1);
    for (size_t i = 0; i < units_.size(); ++i)
        if (units_[i].id >= 0) groupIndex_[size_t(units_[i].id)] = int32_t(i);
}

// The table size has to be a power of two, as the mask stands in for a modulo. With id 0x20005,
// multiplier 37 and 16 slots: low is 5, group 2 and byte1 0, so h is 5 + 74 = 79, the shifted part
// is 0, and 79 & 15 gives slot 15.
uint32_t ComponentLayout::hashSlot(int32_t id, int32_t multiplier, size_t tableSize) {
    const uint32_t low = uint32_t(id) & 0xFFFF;
    const auto group = uint32_t(id >> 16);
    const uint32_t byte1 = (uint32_t(id) >> 8) & 0xFF;
    const uint32_t h = low + uint32_t(multiplier) * group + uint32_t(multiplier >> 4) * byte1;
    return (h ^ uint32_t(int32_t(h) >> 8)) & uint32_t(tableSize - 1);
}

// A failed try leaves a partly filled table behind, which is why the next one starts by wiping it;
// multiplier_ changes on success alone.
bool ComponentLayout::tryMultiplier(int32_t multiplier) {
    std::fill(idHash_.begin(), idHash_.end(), -1);
    for (size_t i = 0; i < parameters_.size(); ++i) {
        int32_t& slot = idHash_[hashSlot(parameters_[i].id, multiplier, idHash_.size())];
        if (slot != -1) return false;
        slot = int32_t(i);
    }
    multiplier_ = multiplier;
    return true;
}

void ComponentLayout::buildIdHash() {
    const auto n = int32_t(parameters_.size());
    int32_t size = 1;
    while (size < n) size <<= 1;
    while (size < kLayoutHashSizeLimit) {
        const int32_t tableSize = n <= kLayoutLargeTable ? size : kLayoutLargeTableSize;
        idHash_.resize(size_t(tableSize));
        // The step is made even, so from the odd start the multipliers stay odd. For 300 ids the
        // size is 512 and 512 / 67 = 7 becomes 6: 37, 43, 49 and so on below 512.
        int32_t step = n < 512 ? size / 67 : size / 107;
        if (step < 3) step = 2;
        step &= ~1;
        const int32_t limit = size < 124 ? 123 : size;
        for (int32_t m = n <= kLayoutLargeTable ? 37 : 605; m < limit; m += step)
            if (tryMultiplier(m)) return;
        if (tryMultiplier(229)) return;
        // The fixed large table would otherwise never let the size reach its limit.
        size = std::max(size, tableSize) * 2;
    }
    multiplier_ = -1;
}

int32_t ComponentLayout::findParameterIndex(int32_t id) const {
    if (multiplier_ < 0) {
        const ParameterDef* found = findParameter(id);
        return found != nullptr ? int32_t(found - parameters_.data()) : -1;
    }
    const int32_t index = idHash_[hashSlot(id, multiplier_, idHash_.size())];
    // An id the layout does not hold can hash to a used slot, so the stored id has to be compared
    // as well.
    return index >= 0 && parameters_[size_t(index)].id == id ? index : -1;
}

const ParameterDef* ComponentLayout::findParameter(int32_t id) const {
    for (const ParameterDef& entry : parameters_)
        if (entry.id == id) return &entry;
    return nullptr;
}

int32_t ComponentLayout::getUnitIndex(int32_t group) const {
    if (group < 0 || group >= int32_t(groupIndex_.size())) return -1;
    return groupIndex_[size_t(group)];
}

ComponentBase* ComponentLayout::getDefaultComponent(int32_t group) const {
    const int32_t unit = getUnitIndex(group);
    return unit >= 0 && unit < int32_t(defaultComponents_.size()) ? defaultComponents_[size_t(unit)] : nullptr;
}

void ComponentLayout::setDefaultComponent(int32_t group, ComponentBase* component) {
    // Resized before the group is looked up, so the unit position found below is a valid index
    // even on the first call.
    defaultComponents_.resize(units_.size(), nullptr);
    const int32_t unit = getUnitIndex(group);
    if (unit < 0) return;
    delete defaultComponents_[size_t(unit)];
    defaultComponents_[size_t(unit)] = component;
    if (component != nullptr) applyDefaults(*component, group);
}

void ComponentLayout::applyDefaults(ComponentBase& component, int32_t group) const {
    for (const ParameterDef& entry : parameters_) {
        if ((entry.id >> 16) != group || (entry.flags & ParameterDef::kDataValued) != 0) continue;
        component.setParameter(entry.id & 0xFFFF, entry.defaultNormalized);
    }
}

bool ComponentLayout::setParameterDefault(int32_t id, double normalized) {
    auto entry = std::find_if(parameters_.begin(), parameters_.end(), [id](const ParameterDef& p) { return p.id == id; });
    if (entry == parameters_.end()) return false;
    entry->defaultNormalized = normalized;
    // Ids below 0x10000 carry group 0, as the owner's own parameters do, and are not passed on to
    // a component.
    if (ComponentBase* component = getDefaultComponent(id >> 16); component != nullptr && id >= 0x10000)
        component->setParameter(id & 0xFFFF, normalized);
    return true;
}

bool ComponentLayout::setParameterType(int32_t id, ParameterType* type) {
    auto entry = std::find_if(parameters_.begin(), parameters_.end(), [id](const ParameterDef& p) { return p.id == id; });
    if (entry == parameters_.end()) return false;
    entry->type = type;
    return true;
}

void ComponentLayout::initDefaultComponents() {
    for (ComponentBase* component : defaultComponents_)
        if (component != nullptr) component->prepareDefault(0);
}

} // namespace Sonvar
