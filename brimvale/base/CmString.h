#pragma once
// A text that lives in Cm containers, archives and attribute sets.

#include "brimvale/base/CmObject.h"
#include "brimvale/base/FString.h"
#include "brimvale/base/TStringInterfaces.h"

namespace Brimvale {

/** An FString that is a Cm object and answers IStringResult and IString. Equal to and ordered
    with other CmStrings by the case-sensitive text compare, whatever their widths; stored with
    the string stream encoding. */
class CmString : public CmObject, public FString, public TStringInterfaces<CmString> {
    BRIMVALE_CM_CLASS(CmString, CmObject)
public:
    /** Empty. */
    CmString() = default;
    /** A copy of 8-bit text (`length` -1: up to the terminator), or an adopted pointer when
        `copy` is false. */
    CmString(const char* text, int32_t length, bool copy = true);
    CmString(const char16_t* text, int32_t length, bool copy = true);
    /** The whole text with its width. */
    CmString(const CmString& other) : CmObject(other), FString(other), TStringInterfaces(other) {}
    CmString& operator=(const CmString&) = delete;

    /** Answers IStringResult and IString besides FObject's interfaces. */
    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    /** Another CmString with a text that compares equal; anything else: identity. */
    bool isEqual(const CmObject* other) const override;
    /** Another CmString: the case-sensitive text compare; anything else: by address. */
    int32_t compare(const CmObject* other) const override;
    /** The text hash over the text in its present width. */
    uint32_t hash(uint32_t range) const override;
    bool read(CmArchive& archive) override;
    bool write(CmArchive& archive) override;
    /** The string attribute "s", in the text's width. */
    bool storeAttributes(FAttributes* attributes) override;
    /** From "s"; false when absent or not a text. */
    bool restoreAttributes(FAttributes* attributes) override;
    CmObject* clone() const override { return new CmString(*this); }

    bool isWide() const override { return String::isWide(); }
};

} // namespace Brimvale
