#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"
#include "brimvale/sdk/host/IParamValueQueue.h"

namespace Brimvale::Kmx {

/** The parameter changes of a block, one queue per parameter. */
class IParameterChanges : public FUnknown {
public:
    static constexpr FUID iid{0x403987AD, 0xE8DB0C6C, 0x3E2A0141, 0x30DF0F7A};

    virtual int32_t queueCount() = 0;
    /** Null outside the used queues. */
    virtual IParamValueQueue* queueAt(int32_t index) = 0;
    virtual IParamValueQueue* findOrAddQueue(ParamId id, int32_t& index) = 0;

protected:
    ~IParameterChanges() = default;
};

} // namespace Brimvale::Kmx
