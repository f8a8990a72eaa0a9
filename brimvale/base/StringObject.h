#pragma once
// A reference-counted String that carries text across component interfaces.

#include "brimvale/base/FObject.h"
#include "brimvale/base/String.h"
#include "brimvale/base/TStringInterfaces.h"

namespace Brimvale {

/** A String that is also a component object answering IStringResult and IString. Usually made
    on the caller's stack and handed to a callee as one of its interfaces for one call. */
class StringObject : public FObject, public String, public TStringInterfaces<StringObject> {
    BRIMVALE_CLASS(StringObject, FObject)
public:
    /** Empty, UTF-16, one reference. */
    StringObject() = default;
    StringObject(const StringObject&) = delete;
    StringObject& operator=(const StringObject&) = delete;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(FObject)

    bool isWide() const override { return String::isWide(); }
};

} // namespace Brimvale
