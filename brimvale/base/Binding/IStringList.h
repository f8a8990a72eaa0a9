#pragma once
// The component interface of a list of texts.

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Binding {

class IStringList : public FUnknown {
public:
    static constexpr FUID iid{0xD96D547F, 0xA0C44C71, 0xB6293249, 0x0B911ACD};

    virtual void addString(const char16_t* text) = 0;
    /** Up to the first null; a null array adds nothing. */
    virtual void addStrings(const char16_t** texts) = 0;
    virtual bool setStringAt(int32_t index, const char16_t* text) = 0;
    /** Null outside the list. */
    virtual const char16_t* getStringAt(int32_t index) = 0;
    virtual void removeAll() = 0;
    virtual bool removeAt(int32_t index) = 0;
    virtual int32_t getCount() = 0;
    /** Case-sensitive. */
    virtual bool contains(const char16_t* text) = 0;

protected:
    ~IStringList() = default;
};

} // namespace Brimvale::Binding
