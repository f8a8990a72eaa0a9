#pragma once
// The component interface of a name-keyed attribute list.

#include "brimvale/base/IAttributeList.h"

namespace Brimvale {

/** Integers, doubles, UTF-16 texts, byte blocks and objects under 8-bit names. Absent entries
    answer 0, null or false. */
class IAttributeList2 : public IAttributeList {
public:
    static constexpr FUID iid{0xDA76D0E4, 0x50CA4F1F, 0xB5CF917F, 0xC146583D};

    virtual void setInt(const char* name, int64_t value) = 0;
    /** An integer entry's value, or a text scanned; 0 for a double. */
    virtual int64_t getInt(const char* name) = 0;
    virtual bool getInt(const char* name, int64_t& value) = 0;
    virtual void setFloat(const char* name, double value) = 0;
    /** A double entry's value, or a text scanned; 0 for an integer. */
    virtual double getFloat(const char* name) = 0;
    virtual bool getFloat(const char* name, double& value) = 0;
    /** Stores a copy. */
    virtual void setString(const char* name, const char16_t* text) = 0;
    virtual const char16_t* getString(const char* name) = 0;
    virtual bool hasAttribute(const char* name) = 0;
    virtual bool removeAttribute(const char* name) = 0;
    virtual bool isEmpty() = 0;
    /** Sets every text, double and integer entry on `target`; other kinds are skipped. */
    virtual void copyTo(IAttributeList2* target) = 0;
    /** A copy of the bytes; false for null data or size 0. */
    virtual bool setBinary(const char* name, const void* data, uint32_t size) = 0;
    /** Data and fill size of the byte block held by the entry. */
    virtual bool getBinary(const char* name, const void*& data, uint32_t& size) = 0;
    /** The block's data when it holds at least `minimum` bytes, else null. */
    virtual const void* getBinaryData(const char* name, uint32_t minimum) = 0;
    /** A Cm object is kept plain; another object is wrapped (the wrapper takes over the caller's
        reference); null removes the entry. */
    virtual bool setObject(const char* name, FUnknown* object) = 0;
    /** The Cm object held, no reference added. */
    virtual FUnknown* getObject(const char* name) = 0;

protected:
    ~IAttributeList2() = default;
};

} // namespace Brimvale
