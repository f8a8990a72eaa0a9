#pragma once
// The root interface of the component model and the result codes of component operations.

#include <cstdint>

#include "brimvale/base/FUID.h"

namespace Brimvale {

/** Result of a component operation. */
using tresult = int32_t;

constexpr tresult kResultOk = 0;        // success
constexpr tresult kResultFalse = 1;     // false or refused
constexpr tresult kInvalidArgument = 2; // a required argument is missing or null
constexpr tresult kNotImplemented = 3;  // the class does not implement the operation
constexpr tresult kInternalError = 4;   // internal failure, malformed or foreign data
constexpr tresult kNoInterface = -1;    // interface not supported

/** Every interface begins with these three: ask for another interface by id, add a reference,
    release one. */
class FUnknown {
public:
    static constexpr FUID iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};

    /** Answers 0 and the interface `iid` in `obj` (carrying one added reference), or -1 and null. */
    virtual tresult findInterface(const FUID& iid, void** obj) = 0;
    /** Audio thread. Adds a reference; answers the new count. */
    virtual uint32_t retain() = 0;
    /** Audio thread. Releases a reference; answers the new count (0: the object is gone). */
    virtual uint32_t release() = 0;

protected:
    ~FUnknown() = default;
};

} // namespace Brimvale
