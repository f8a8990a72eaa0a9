#pragma once
// The component interface of an attribute set.

#include "brimvale/base/IAttributes.h"

namespace Brimvale {

struct FAttrVariant;

/** An attribute set reached through FUnknown. "Code" answers are 0 for success, 1 for false. */
class IAttributes2 : public IAttributes {
public:
    static constexpr FUID iid{0x1382126A, 0xFECA4871, 0x97D52A45, 0xB042AE99};

    /** Sets the entry from the variant; an empty variant removes it and answers 1. */
    virtual tresult setValue(const char* name, FAttrVariant& value) = 0;
    /** Appends the variant's value to the list value of the name. */
    virtual tresult appendValue(const char* name, FAttrVariant& value) = 0;
    /** Stores a byte block, a copy when `copy`; code 0. */
    virtual tresult setBinary(const char* name, const void* data, uint32_t size, bool copy) = 0;
    /** Reads the entry into the variant, without copying; 1 (variant unchanged) when absent. */
    virtual tresult getValue(const char* name, FAttrVariant& value) = 0;
    /** The list element under the cursor, advancing it; 1 at the end (the cursor back to 0). */
    virtual tresult takeNextValue(const char* name, FAttrVariant& value) = 0;
    /** Elements of the list value of the name; 0 when there is none. */
    virtual int32_t getListCount(const char* name) = 0;
    /** Sets that list's cursor to 0; 1 when the entry is no list. */
    virtual tresult resetList(const char* name) = 0;
    /** Sets every cursor in the tree to 0. */
    virtual tresult resetAllLists() = 0;
    /** Copies `size` bytes of the byte block; 1 when there is none or it holds fewer. */
    virtual tresult copyBinary(const char* name, void* destination, uint32_t size) = 0;
    /** Size of the byte block; 0 when there is none. */
    virtual uint32_t getBinarySize(const char* name) = 0;
    virtual int32_t countAttributes() = 0;
    /** Name of the entry at that position, or null. */
    virtual const char* getAttributeName(int32_t index) = 0;

protected:
    ~IAttributes2() = default;
};

} // namespace Brimvale
