#pragma once
// The component interface of a message: an id and named values.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** Names and the id are 8-bit texts compared case-sensitively. "Code" answers are 0 for success
    and 1 for false. */
class IMessage : public FUnknown {
public:
    static constexpr FUID iid{0x9B3554AA, 0x04E94449, 0x9034D05B, 0x61F454F0};

    virtual bool isMessageID(const char* id) = 0;
    virtual const char* getMessageID() = 0;
    virtual tresult setMessageID(const char* id) = 0;
    virtual tresult setInt(const char* name, int64_t value) = 0;
    /** Code 0 and the value (a text scanned, 0 for another kind) when the entry exists; else
        code 1 and 0. */
    virtual tresult getInt(const char* name, int64_t& value) = 0;
    virtual tresult setFloat(const char* name, double value) = 0;
    virtual tresult getFloat(const char* name, double& value) = 0;
    /** Stores a copy. */
    virtual tresult setString8(const char* name, const char* text) = 0;
    virtual const char* getString8(const char* name) = 0;
    /** Stores the pointer with a reference added; null removes the entry. */
    virtual tresult setInterface(const char* name, FUnknown* object) = 0;
    /** The stored object or interface, no reference added. */
    virtual FUnknown* getInterface(const char* name) = 0;
    /** Stores a copy of UTF-16 text. */
    virtual tresult setString(const char* name, const char16_t* text) = 0;
    virtual const char16_t* getString(const char* name) = 0;

protected:
    ~IMessage() = default;
};

} // namespace Brimvale
