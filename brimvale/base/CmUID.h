#pragma once
// A 16-byte identifier that is also a Cm object.

#include "brimvale/base/CmObject.h"
#include "brimvale/base/FUID.h"

namespace Brimvale {

/** Stored as 32 upper-case hex digits: in archives with the string stream encoding, in attribute
    sets as the string "GUID". The default is the zero id. */
class CmUID : public CmObject, public FUID {
    BRIMVALE_CM_CLASS(CmUID, CmObject)
public:
    CmUID() = default;
    explicit CmUID(const FUID& id) : FUID(id) {}
    CmUID(const CmUID& other) : CmObject(other), FUID(other) {}
    CmUID& operator=(const CmUID&) = delete;

    /** Another CmUID with the same 16 bytes. */
    bool isEqual(const CmObject* other) const override;
    bool write(CmArchive& archive) override;
    /** Decodes the digits read, leniently: see decodeText. Answers true. */
    bool read(CmArchive& archive) override;
    bool storeAttributes(FAttributes* attributes) override;
    /** "GUID" must hold exactly 32 hex digits. */
    bool restoreAttributes(FAttributes* attributes) override;
    CmObject* clone() const override { return new CmUID(*this); }

    /** Byte i from the digit pair 2i, 2i + 1 of the first 32 characters (a character that is no
        hex digit counts as 0, a missing second digit too); bytes past the text keep their values;
        an empty text changes nothing. */
    void decodeText(const char* text);
};

} // namespace Brimvale
