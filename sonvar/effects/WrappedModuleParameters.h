#pragma once
// The parameter list of a wrapped plug-in module, made from the plug-in's parameter records.

#include <cstdint>
#include <vector>

#include "brimvale/base/FLock.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"
#include "sonvar/core/ModuleProcessor.h"
#include "brimvale/sdk/pluginset/ControllerValueList.h"
#include "sonvar/core/ParameterDef.h"

namespace Sonvar {

/** One per module class, kept for the process. Built at registration (before any controller
    exists) or by the first controller under `lock`; readers afterwards use it without the lock.
    Owns the entries' parameter types. */
class WrappedModuleParameters {
public:
    using Record = Brimvale::Param::ParameterDescriptor;
    /** The engine-only switch every wrapped module ends with. */
    static constexpr int32_t kEnableId = 0x7F02;

    WrappedModuleParameters() = default;
    WrappedModuleParameters(const WrappedModuleParameters&) = delete;
    WrappedModuleParameters& operator=(const WrappedModuleParameters&) = delete;
    ~WrappedModuleParameters() { clear(); }

    /** The plug-in's record table (not owned). */
    void setRecords(const Record* records, int32_t count);
    /** One entry per record, in table order, then "Enable" unless an entry has that short title;
        list records wait for their item texts. */
    void buildParameterList();
    /** Converts further records after the current entries, with `extraFlags` added. */
    void appendPluginRecords(const Record* records, int32_t count, int32_t extraFlags = 0);

    /** The first entry with `id`, or null. */
    const ParameterDef* findParameterDef(int32_t id) const;
    int32_t indexOf(int32_t id) const;
    void setParameterTitle(int32_t id, const char16_t* title);
    /** The format text of the float type of every entry with `id`. */
    void setParameterFormat(int32_t id, const char16_t* format);
    /** Into the first entry with `id`. */
    void addParameterFlags(int32_t id, int32_t bits);
    /** Takes over `type` for the first entry with `id`; the default stays. */
    void replaceParameterType(int32_t id, ParameterType* type);
    /** Every entry with `id` gets `type` (taken over; each entry its own copy after the first),
        its default carried over as a plain value; null clears the types. */
    void replaceParameterTypeKeepingValue(int32_t id, ParameterType* type);
    /** As above; the default becomes the type's normalisation of `plainDefault`. */
    void replaceParameterTypeWithDefault(int32_t id, ParameterType* type, double plainDefault);
    void setNames(int32_t id, const char16_t* shortTitle, const char* key);

    /** Whether list entries still wait for their item texts. */
    bool hasPendingListTypes() const { return !pendingLists_.empty(); }
    /** The waiting list entries take the item texts of the plug-in controller's values. */
    void fillListTypes(Brimvale::Kmx::ControllerValueList* values);

    bool empty() const { return entries_.empty(); }
    int32_t count() const { return int32_t(entries_.size()); }
    const ParameterDef* entries() const { return entries_.data(); }
    const Record* records() const { return records_; }
    int32_t recordCount() const { return recordCount_; }
    Brimvale::Base::Thread::FLock& lock() { return lock_; }
    /** Releases every type and forgets the entries. */
    void clear();

private:
    ParameterDef convert(const Record& record);
    void installType(ParameterDef& entry, ParameterType* type);

    std::vector<ParameterDef> entries_;
    const Record* records_ = nullptr;
    int32_t recordCount_ = 0;
    std::vector<int32_t> pendingLists_;
    Brimvale::Base::Thread::FLock lock_{"wrapped module parameters"};
};

} // namespace Sonvar
