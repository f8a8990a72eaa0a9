#pragma once
// One typed value: integer, double, text, Cm object or interface, with an ownership mode.

#include <cstdint>

#include "brimvale/base/CmObject.h"

namespace Brimvale {

class CmString;

/** A value of one kind with ownership bits and entry marks that survive every change of value.
    One thread at a time. */
class FAttributeValue : public CmObject {
    BRIMVALE_CM_CLASS(FAttributeValue, CmObject)
public:
    static constexpr uint16_t kInteger = 0x0001;
    static constexpr uint16_t kObject = 0x0002;
    static constexpr uint16_t kDouble = 0x0004;
    static constexpr uint16_t kString = 0x0008;
    static constexpr uint16_t kInterface = 0x0100;
    static constexpr uint16_t kPlainValue = 0x0200;
    /** Object or interface: a reference is held; string: the caller's pointer is kept. */
    static constexpr uint16_t kShared = 0x0010;
    /** Object or interface: the caller's reference was taken over. */
    static constexpr uint16_t kOwned = 0x0020;
    static constexpr uint16_t kWide = 0x0400;
    static constexpr uint16_t kMarks = 0x0040 | 0x0080 | 0x0800;

    FAttributeValue() = default;
    FAttributeValue(const FAttributeValue&) = delete;
    FAttributeValue& operator=(const FAttributeValue&) = delete;
    ~FAttributeValue() override;

    uint16_t flags() const { return flags_; }
    void setMarks(uint16_t marks) { flags_ = uint16_t((flags_ & ~kMarks) | (marks & kMarks)); }

    void setInt(int64_t value);
    void setFloat(double value);
    /** With `keepPointer` the caller keeps the text alive; otherwise it is copied. */
    void setString8(const char* text, bool keepPointer);
    void setString16(const char16_t* text, bool keepPointer);
    /** `mode` kShared adds a reference now, kOwned takes the caller's; same object: no change. */
    void setObject(CmObject* object, uint16_t mode);
    void setInterface(FUnknown* unknown, uint16_t mode);
    /** Releases what is held; the flags stay. */
    void clear();

    bool isWide() const;
    /** The text in the asked width (converting a held copy in place), or null for no text. */
    const char* getString8();
    const char16_t* getString16();
    /** Integer; text scanned as a number; 0 otherwise. */
    int64_t getInt64();
    /** Double; text scanned as a number; 0 otherwise (also for integers). */
    double getDouble();
    CmObject* getObject() const { return (flags_ & kObject) != 0 ? object_ : nullptr; }
    FUnknown* getInterface() const { return (flags_ & kInterface) != 0 ? unknown_ : nullptr; }

    /** A copy: owned objects cloned, owned interfaces duplicated (shared when they cannot be),
        shared ones shared, copied texts copied, marks kept. */
    CmObject* clone() const override;
    /** The flags, then the value: an object or text through the archive's writeObject, an
        interface through a delegating wrapper, a number through the streamer. A kept text is
        written as a copy. False when the value could not be written. */
    bool write(CmArchive& archive) override;
    /** The form write writes; objects and texts read come back owned. An unknown kind reports
        error -97 to the archive and answers false. */
    bool read(CmArchive& archive) override;

    /** The error an unreadable value reports to its archive. */
    static constexpr int32_t kReadError = -97;

protected:
    /** Copies `other`'s value and marks into this empty value. */
    void copyFrom(const FAttributeValue& other);

private:
    uint16_t kind() const { return flags_ & (kInteger | kObject | kDouble | kString | kInterface | kPlainValue); }
    void store(uint16_t bits) { flags_ = uint16_t((flags_ & kMarks) | bits); }
    /** A held copy of the text (kept pointers are copied first), or null. */
    CmString* ownedText();

    union {
        int64_t integer_;
        double number_;
        CmObject* object_;
        FUnknown* unknown_;
        CmString* text_;
        const void* pointer_ = nullptr;
    };
    uint16_t flags_ = 0;
};

} // namespace Brimvale
