#pragma once
// An attribute value kept under a name.

#include "brimvale/base/ConstString.h"
#include "brimvale/base/FAttributeValue.h"
#include "brimvale/base/FString.h"

namespace Brimvale {

/** The entry of the name-keyed attribute lists. An entry made for storage owns an 8-bit copy of its
    name; a look-up key only views the caller's text. Equal and ordered by name, case-sensitively. */
class FStringIDAttribute : public FAttributeValue {
    BRIMVALE_CM_CLASS(FStringIDAttribute, FAttributeValue)
public:
    /** Entry flags argument: bit 1 marks 0x0040, bit 2 marks 0x0080 ("not copied"), bit 8 marks
        0x0800; bit 4 asks the list operations for a new entry even when the name exists. */
    static constexpr int32_t kMark40 = 1;
    static constexpr int32_t kNotCopied = 2;
    static constexpr int32_t kAdd = 4;
    static constexpr int32_t kMark800 = 8;

    /** An entry without name. */
    FStringIDAttribute() = default;
    /** An empty value under a copy of `name`, with the marks the flags word asks for. */
    FStringIDAttribute(const char* name, int32_t flags);
    FStringIDAttribute(const FStringIDAttribute&) = delete;
    FStringIDAttribute& operator=(const FStringIDAttribute&) = delete;

    /** A temporary entry that views `key` without copying, for look-ups. */
    static void makeKey(FStringIDAttribute& entry, const char* key) { entry.key_ = ConstString(key); }

    /** The name compared: the key when it is set, else the stored name. */
    const char* name() const;
    void setName(const char* name) { name_.assign(name); }

    bool isEqual(const CmObject* other) const override;
    /** The case-sensitive name comparison; other objects by address. */
    int32_t compare(const CmObject* other) const override;
    CmObject* clone() const override;
    /** The name as a string field, then the value. */
    bool read(CmArchive& archive) override;
    bool write(CmArchive& archive) override;

private:
    FString name_;
    ConstString key_{"", 0};
};

} // namespace Brimvale
