#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

class Parameter;

/** A controller's parameters in the order added (one reference each), found by id. A second
    parameter of an id takes the id over; both stay listed. */
class ParameterStore final {
public:
    static constexpr size_t kInitialRoom = 10;

    ParameterStore() = default;
    ParameterStore(const ParameterStore&) = delete;
    ParameterStore& operator=(const ParameterStore&) = delete;
    ~ParameterStore();

    /** A new parameter (valueNormalized = default, precision 4); a negative id becomes the
        number of parameters already stored. Null for a null title. */
    Parameter* addParameter(const char16_t* title, const char16_t* units, int32_t stepCount,
                            ParamValue defaultNormalizedValue, int32_t flags, int32_t id, int32_t unitId = 0,
                            const char16_t* shortTitle = nullptr);
    /** Takes over the caller's reference; answers `parameter`. */
    Parameter* add(Parameter* parameter);
    /** Null for an unknown id. */
    Parameter* find(ParamId id) const;
    /** Null outside the list. */
    Parameter* at(int32_t index) const;
    int32_t count() const { return int32_t(parameters_.size()); }
    /** Releases every parameter, last first. */
    void removeAll();

private:
    std::vector<Parameter*> parameters_;
    std::map<ParamId, size_t> index_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
