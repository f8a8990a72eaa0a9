#pragma once
// Describes a kind of file; carries no working behaviour.

#include "brimvale/base/CmObject.h"
#include "brimvale/base/FString.h"

namespace Brimvale {

/** Five texts, all empty: the texts given to the constructor are not kept, and assigning a file
    type changes nothing. Never equal, never archived. */
class FFileType : public CmObject {
    BRIMVALE_CM_CLASS(FFileType, CmObject)
public:
    FFileType() = default;
    /** A description, a type code and two extensions; none is kept. */
    FFileType(const char* description, const char* typeCode, const char* extension, const char* extension2);
    FFileType(const FFileType& other) : CmObject(other) {}
    FFileType& operator=(const FFileType&) { return *this; }

    /** The predefined types of the XML archive files. */
    static const FFileType& xmlFile();
    static const FFileType& xmlBackupFile();

    bool isEqual(const CmObject*) const override { return false; }
    bool read(CmArchive&) override { return false; }
    bool write(CmArchive&) override { return false; }
    bool storeAttributes(FAttributes*) override { return false; }
    bool restoreAttributes(FAttributes*) override { return false; }
    CmObject* clone() const override { return new FFileType; }

    const FString& description() const { return description_; }

private:
    FString description_;
    FString typeCode_;
    FString extension_;
    FString extension2_;
    FString creator_;
};

} // namespace Brimvale
