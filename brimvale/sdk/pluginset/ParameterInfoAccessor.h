#pragma once
// An effect's view of its static parameter table.

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/pluginset/IParameterInfoContainer.h"

namespace Brimvale::Param::inline BRIMVALE_SIDE {

/** Looks parameters up by index, id and name with linear scans in table order and converts their
    values. Does not own the table. */
class ParameterInfoAccessor final : public FObject, public IParameterInfoContainer {
    BRIMVALE_CLASS(ParameterInfoAccessor, FObject)
public:
    ParameterInfoAccessor(const ParameterDescriptor* table, int32_t count) : table_(table), count_(count) {}

    tresult findInterface(const FUID& iid, void** obj) override { return FObject::findInterface(iid, obj); }
    BRIMVALE_REFCOUNT_METHODS(FObject)

    double normalize(uint32_t id, double plain) override;
    double denormalize(uint32_t id, double normalized) override;
    int32_t idAt(int32_t index) override;
    tresult indexOfId(uint32_t id, int32_t& index) override;
    const ParameterDescriptor* descriptorAt(int32_t index) override;
    const ParameterDescriptor* descriptorOf(uint32_t id) override;

    /** Points the accessor at another table. */
    void setTable(const ParameterDescriptor* table, int32_t count) {
        table_ = table;
        count_ = count;
    }
    /** 0 and the id of the first row whose name equals `name` exactly; 1 (id untouched) when none. */
    tresult findIdByName(const char* name, uint32_t& id) const;

    const ParameterDescriptor* table() const { return table_; }
    int32_t count() const { return count_; }

private:
    const ParameterDescriptor* table_;
    int32_t count_;
};

} // namespace Brimvale::Param::inline BRIMVALE_SIDE
