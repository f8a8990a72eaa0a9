#pragma once

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Kmx {

class IAttributeList;

/** Offered by a state stream that carries attributes ("StateType" and the like). */
class IStreamAttributes : public FUnknown {
public:
    static constexpr FUID iid{0xD6CE2FFC, 0xEFAF4B8C, 0x9E74F1BB, 0x12DA44B4};

    /** The stream's attributes (not counted for the caller), or null. */
    virtual IAttributeList* getAttributes() = 0;

protected:
    ~IStreamAttributes() = default;
};

} // namespace Brimvale::Kmx
