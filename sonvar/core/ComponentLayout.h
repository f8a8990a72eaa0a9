#pragma once
// A processor kind's grouping of its parameters into components, built once per process.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "brimvale/base/FLock.h"
#include "brimvale/base/FUID.h"
#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/Component.h"
#include "sonvar/core/ParameterDef.h"

namespace Sonvar {

/** Parameter ids carry their group in the upper 16 bits. Built by one thread under the kind's
    lock, then read-only and shared by every thread; owns the default components. */
class ComponentLayout {
public:
    explicit ComponentLayout(const Brimvale::FUID& ownerClassId) : ownerClassId_(ownerClassId) {}
    /** A processor kind's layout: `published` when set (read without the lock), else made by
        `build` (answering a complete new layout) under the kind's `lock`, then published. It
        lives until the process ends. */
    template <class Build>
    static ComponentLayout* publishedOnce(std::atomic<ComponentLayout*>& published, Brimvale::Base::Thread::FLock& lock,
                                          Build&& build) {
        if (ComponentLayout* layout = published.load(std::memory_order_acquire)) return layout;
        std::lock_guard<Brimvale::Base::Thread::FLock> locked(lock);
        if (ComponentLayout* layout = published.load(std::memory_order_acquire)) return layout;
        ComponentLayout* made = build();
        published.store(made, std::memory_order_release);
        return made;
    }
    ~ComponentLayout();
    ComponentLayout(const ComponentLayout&) = delete;
    ComponentLayout& operator=(const ComponentLayout&) = delete;

    /** The owner's own parameters, copied unchanged. */
    void addParameters(const ParameterDef* table, int32_t count);
    /** A unit for the group and its parameters with (group << 16 | id) and unit id `group`.
        Groups given one program-list name share its list; null or empty: no list. Names are cut
        at 127 units. */
    void addComponentGroup(const char* name, int32_t group, const ParameterDef* table, int32_t count,
                           const char* programListName);
    void buildGroupIndex();
    /** Finds a multiplier that puts every id into a slot of its own. */
    void buildIdHash();

    /** The parameter's position, without probing; -1 for an id the layout does not hold. */
    int32_t findParameterIndex(int32_t id) const;
    const ParameterDef* findParameter(int32_t id) const;
    /** -1 for a group without a unit. */
    int32_t getUnitIndex(int32_t group) const;
    ComponentBase* getDefaultComponent(int32_t group) const;
    /** The layout owns `component` from now on and applies its defaults, replacing (deleting) the
        group's previous default; without a unit for the group nothing is stored and the caller
        keeps it. */
    void setDefaultComponent(int32_t group, ComponentBase* component);
    /** The defaults of the group's parameters, data parameters left out. */
    void applyDefaults(ComponentBase& component, int32_t group) const;
    void initDefaultComponents();
    /** Start-up, before any processor of the kind exists: a new default for `id`, applied to the
        group's default component too. False for an id the layout does not hold. */
    bool setParameterDefault(int32_t id, double normalized);
    /** Build time: another type for `id`'s definition. */
    bool setParameterType(int32_t id, ParameterType* type);

    const Brimvale::FUID& ownerClassId() const { return ownerClassId_; }
    const std::vector<Brimvale::Kmx::ProgramListInfo>& programLists() const { return programLists_; }
    const std::vector<Brimvale::Kmx::UnitInfo>& units() const { return units_; }
    const std::vector<ParameterDef>& parameters() const { return parameters_; }
    const std::vector<int32_t>& groupIndex() const { return groupIndex_; }
    /** -1 when the search found none (lookups then search the list). */
    int32_t hashMultiplier() const { return multiplier_; }
    size_t hashTableSize() const { return idHash_.size(); }

private:
    static uint32_t hashSlot(int32_t id, int32_t multiplier, size_t tableSize);
    bool tryMultiplier(int32_t multiplier);
    int32_t programListFor(const char* name);

    Brimvale::FUID ownerClassId_;
    std::vector<Brimvale::Kmx::ProgramListInfo> programLists_;
    std::vector<Brimvale::Kmx::UnitInfo> units_;
    std::vector<ParameterDef> parameters_;
    std::vector<int32_t> groupIndex_;
    std::vector<int32_t> idHash_ = std::vector<int32_t>(1, -1);
    int32_t multiplier_ = 37;
    std::vector<ComponentBase*> defaultComponents_;
};

} // namespace Sonvar
