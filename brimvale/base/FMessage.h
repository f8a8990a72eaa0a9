#pragma once
// The base library's message: an id and a name-ordered list of values.

#include "brimvale/base/CmObject.h"
#include "brimvale/base/FAttributeList.h"
#include "brimvale/base/FString.h"
#include "brimvale/base/IMessage2.h"
#include "brimvale/base/IObjectMessage.h"

namespace Brimvale {

/** A named packet of integers, doubles, texts, objects and interfaces, one entry per name, kept in
    name order. Built and read by one thread at a time. */
class FMessage : public CmObject, public IMessage2, public IObjectMessage {
    BRIMVALE_CM_CLASS(FMessage, CmObject)
public:
    /** The nameless records that create a message by the IMessage and IMessage2 ids. */
    static MetaClass messageIdRecord;
    static MetaClass message2IdRecord;

    FMessage() = default;
    explicit FMessage(const char* id) : id_(id != nullptr ? id : "") {}
    /** The id and the entries not marked "not copied" (0x80). */
    FMessage(const FMessage& other);
    FMessage& operator=(const FMessage&) = delete;

    /** Answers IMessage2 for the IMessage and IMessage2 ids, then FObject's interfaces. */
    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    // IObjectMessage
    CmObject* getObject(const char* name) override;
    bool setObject(const char* name, CmObject* object, int32_t ownership) override;

    // IMessage2
    bool isMessageID(const char* id) override;
    const char* getMessageID() override;
    tresult setMessageID(const char* id) override;
    tresult setInt(const char* name, int64_t value) override;
    tresult getInt(const char* name, int64_t& value) override;
    tresult setFloat(const char* name, double value) override;
    tresult getFloat(const char* name, double& value) override;
    tresult setString8(const char* name, const char* text) override;
    const char* getString8(const char* name) override;
    tresult setInterface(const char* name, FUnknown* object) override;
    FUnknown* getInterface(const char* name) override;
    tresult setString(const char* name, const char16_t* text) override;
    const char16_t* getString(const char* name) override;
    tresult setString16(const char* name, const char16_t* text) override { return setString(name, text); }
    const char16_t* getString16(const char* name) override { return getString(name); }

    // CmObject
    CmObject* clone() const override { return new FMessage(*this); }
    /** The id, a 32-bit count of the entries marked neither 0x40 nor 0x200, then each entry. */
    bool write(CmArchive& archive) override;
    /** The form write writes; a count of 0 or less keeps the entries present. Stops with false at
        the first unreadable entry, keeping the entries read so far. */
    bool read(CmArchive& archive) override;

    int32_t countAttributes() const { return attributes_.count(); }
    /** The entry at that position in name order, or null. */
    FStringIDAttribute* getAttributeAt(int32_t index) const { return attributes_.at(index); }

private:
    /** The entry's text scanned when it holds one (also as a CmString object). */
    static const char16_t* textOf(FStringIDAttribute& entry);

    FString id_;
    FStrIDAttributeList attributes_;
};

} // namespace Brimvale
