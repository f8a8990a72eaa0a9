#pragma once
// Lookups and value conversions over an effect's parameter table.

#include "brimvale/base/FUnknown.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

namespace Brimvale::Param {

/** Answers the descriptors of a parameter table by index and id and converts between normalized
    and plain values. */
class IParameterInfoContainer : public FUnknown {
public:
    /** (plain - minimum) / (maximum - minimum), unclamped; 0 for an unknown id. */
    virtual double normalize(uint32_t id, double plain) = 0;
    /** minimum + normalized x (maximum - minimum), unclamped; 0 for an unknown id. */
    virtual double denormalize(uint32_t id, double normalized) = 0;
    /** The id at a table index; 0 outside the table. */
    virtual int32_t idAt(int32_t index) = 0;
    /** 0 and the first index with the id; 1 when absent. */
    virtual tresult indexOfId(uint32_t id, int32_t& index) = 0;
    virtual const ParameterDescriptor* descriptorAt(int32_t index) = 0;
    virtual const ParameterDescriptor* descriptorOf(uint32_t id) = 0;

protected:
    ~IParameterInfoContainer() = default;
};

} // namespace Brimvale::Param
