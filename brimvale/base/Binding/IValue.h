#pragma once
// The second base interface of an observable parameter value.

#include "brimvale/base/Binding/IParameter.h"

namespace Brimvale::Binding {

/** The second of the two interfaces IValue2 extends; its id answers the IValue2 interface. */
class IValue : public IParameter {
public:
    static constexpr FUID iid{0x2E61B9C2, 0xAB2F47C9, 0x9CFB458B, 0xDB6E4E1F};

protected:
    ~IValue() = default;
};

} // namespace Brimvale::Binding
