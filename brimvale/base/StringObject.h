#pragma once
// A reference-counted String that carries text across component interfaces.

#include "brimvale/base/FObject.h"
#include "brimvale/base/IString.h"
#include "brimvale/base/IStringResult.h"
#include "brimvale/base/String.h"

namespace Brimvale {

/** A String that is also a component object answering IStringResult and IString. Usually made
    on the caller's stack and handed to a callee as one of its interfaces for one call. */
class StringObject : public FObject, public String, public IStringResult, public IString {
    BRIMVALE_CLASS(StringObject, FObject)
public:
    /** Empty, UTF-16, one reference. */
    StringObject() = default;
    StringObject(const StringObject&) = delete;
    StringObject& operator=(const StringObject&) = delete;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(FObject)

    // IStringResult
    void setText(const char* text) override;
    // IString
    void setText8(const char* text) override;
    void setText16(const char16_t* text) override;
    const char* getText8() override;
    const char16_t* getText16() override;
    void takeBuffer(void* buffer, bool wide) override;
    bool isWide() const override;
};

} // namespace Brimvale
