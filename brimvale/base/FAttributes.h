#pragma once
// The typed attribute tree: the persistence form of documents, Cm objects and effect states.

#include <cstdint>

#include "brimvale/base/CmArray.h"
#include "brimvale/base/CmObject.h"
#include "brimvale/base/FAttributeList.h"
#include "brimvale/base/IAttributes2.h"

namespace Brimvale {

class ConstString;
class FAttrList;
class FFloatList;
class FIntList;
class FObjectList;
class FStringList;
class FSubList;
class String;

/** Named entries (8-bit names, case-sensitive) in the order they were added: integers, doubles,
    texts, byte blocks, objects, nested sets and lists. Every name look-up sees the first entry of
    the name. "Replace" gives that entry the new value (its marks stay) or appends a new entry
    when there is none; the "add" forms always append. Object entries follow an ownership mode:
    1 owned (the entry adopts the caller's reference), 2 shared (it adds one), anything else plain.
    Getters that hand out objects resolve archive placeholders first. Answers IAttributes and
    IAttributes2 through a sub-object. One thread at a time. */
class FAttributes : public CmObject {
    BRIMVALE_CM_CLASS(FAttributes, CmObject)
public:
    static constexpr int16_t kOwned = 1;
    static constexpr int16_t kShared = 2;
    static constexpr int16_t kPlain = 0;
    /** The alias record "Attributes", under which archives store the class. */
    static MetaClass aliasRecord;
    /** The nameless records that create a set by the IAttributes and IAttributes2 ids. */
    static MetaClass attributesIdRecord;
    static MetaClass attributes2IdRecord;

    FAttributes() : interface_(*this) {}
    FAttributes(const FAttributes&) = delete;
    FAttributes& operator=(const FAttributes&) = delete;
    ~FAttributes() override = default;

    /** Answers the IAttributes2 sub-object for IAttributes and IAttributes2. */
    tresult findInterface(const FUID& iid, void** obj) override;
    IAttributes2* attributesInterface() { return &interface_; }

    // Setters (true unless noted)
    bool setInt(const char* name, int64_t value);
    bool setFloat(const char* name, double value);
    /** 8-bit text, copied when `copy`, else the pointer is kept; null text removes the first
        entry of the name and answers false. */
    bool setString8(const char* name, const char* text, bool copy = true);
    bool setString16(const char* name, const char16_t* text, bool copy = true);
    /** The string's text in its width. */
    bool setString(const char* name, const ConstString& text, bool copy = true);
    /** Append a copied text without replacing; null text removes the first entry, false. */
    bool addString8(const char* name, const char* text);
    bool addString16(const char* name, const char16_t* text);
    /** An owned byte block: a CmBuffer with a copy when `copy`, else an FAttrBuffer pointing at
        the caller's bytes. */
    bool setBinary(const char* name, const void* data, uint32_t size, bool copy = true);
    bool addBinary(const char* name, const void* data, uint32_t size);
    /** A null object removes the first entry of the name. */
    bool setObject(const char* name, CmObject* object, int16_t mode);
    /** As setObject, except that a null object leaves the set unchanged. */
    bool setObjectIfGiven(const char* name, CmObject* object, int16_t mode);
    /** Appends a nested set, owned, without replacing. */
    bool addAttributes(const char* name, FAttributes* attributes);

    // Getters: false, null or 0 (the output unchanged) when absent or of another kind
    /** Integer; double truncated; text scanned as an integer with skipping. */
    bool getInt64(const char* name, int64_t& value);
    bool getInt32(const char* name, int32_t& value);
    bool getInt16(const char* name, int16_t& value);
    /** getInt64 > 0. */
    bool getBool(const char* name, bool& value);
    /** Double; integer converted; text scanned with "%lf" with skipping. */
    bool getFloat(const char* name, double& value);
    bool getFloat32(const char* name, float& value);
    /** The text in its current width. */
    bool getString(const char* name, String& text);
    /** The text in that width (converting the entry's copy), or null. */
    const char* getString8(const char* name);
    const char16_t* getString16(const char* name);
    /** Data and size of a byte block (CmBuffer: its allocated size; FAttrBuffer; FMemoryStream). */
    const void* getBinary(const char* name);
    uint32_t getBinarySize(const char* name);
    /** Copies `size` bytes when the block holds at least that many. */
    bool getBinary(const char* name, void* destination, uint32_t size);
    /** The nested set, no reference added. */
    FAttributes* getAttributes(const char* name);
    /** The object (placeholders resolved), checked with isTypeOf (className, true) when a class
        name is given, with a reference added for the caller. */
    CmObject* getObject(const char* name, const char* className);
    bool hasAttribute(const char* name) const;
    bool removeAttribute(const char* name);
    /** Number of entries; makes the empty array first. */
    int32_t countAttributes();
    /** The entry at that position, or null. */
    FStringIDAttribute* getAttributeAt(int32_t index) const { return entries_.at(index); }

    // Lists: an append finds the list of that name or replaces the entry by a new one
    bool appendInt(const char* name, int64_t value);
    bool appendFloat(const char* name, double value);
    /** False for null text and for a list whose string ownership differs from `copy`. */
    bool appendString16(const char* name, const char16_t* text, bool copy);
    /** Converted to an owned UTF-16 copy; false for a list that does not own its strings. */
    bool appendString8(const char* name, const char* text);
    /** False for null and for a list whose ownership differs from `owning`. */
    bool appendObject(const char* name, CmObject* object, bool owning);
    /** Adopts the set into the sub list of the name. */
    bool appendAttributes(const char* name, FAttributes* attributes);
    /** The string list's element under the cursor, advancing it; false (cursor 0) at the end. */
    bool nextString(const char* name, String& text);
    /** The object list's element under the cursor (placeholder resolved) with a reference added,
        advancing the cursor; null (cursor 0) at the end, null (advanced) for the wrong class. */
    CmObject* nextObject(const char* name, const char* className);
    /** Elements of the list value of the name; 0 when there is none. */
    int32_t getListCount(const char* name);
    bool resetList(const char* name);
    /** Every cursor of the tree back to 0. */
    void resetAllLists();

    // The interface's value-record operations
    tresult setValue(const char* name, FAttrVariant& value);
    tresult appendValue(const char* name, FAttrVariant& value);
    tresult getValue(const char* name, FAttrVariant& value);
    tresult takeNextValue(const char* name, FAttrVariant& value);

    /** Replaces the target's entries by a deep copy made through the binary archive. */
    bool copyTo(FAttributes& target);
    /** Byte-identical binary archives; a set equals itself, a null set nothing. */
    static bool equalAttributes(FAttributes* a, FAttributes* b);

    // CmObject
    /** Clones of every entry not marked "not copied" (0x80), in order. */
    CmObject* clone() const override;
    /** The tree in the binary archive form on the archive's stream. */
    bool read(CmArchive& archive) override;
    bool write(CmArchive& archive) override;
    /** `target` shares this set's array from now on. */
    bool storeAttributes(FAttributes* target) override;
    /** This set shares `source`'s array from now on. */
    bool restoreAttributes(FAttributes* source) override;

private:
    friend class FBinArchive;
    friend class FXmlArchiveParser;

    /** IAttributes2 over the set. */
    class Interface final : public IAttributes2 {
    public:
        explicit Interface(FAttributes& owner) : owner_(owner) {}
        tresult findInterface(const FUID& iid, void** obj) override { return owner_.findInterface(iid, obj); }
        uint32_t retain() override { return owner_.retain(); }
        uint32_t release() override { return owner_.release(); }
        tresult setValue(const char* name, FAttrVariant& value) override { return owner_.setValue(name, value); }
        tresult appendValue(const char* name, FAttrVariant& value) override { return owner_.appendValue(name, value); }
        tresult setBinary(const char* name, const void* data, uint32_t size, bool copy) override;
        tresult getValue(const char* name, FAttrVariant& value) override { return owner_.getValue(name, value); }
        tresult takeNextValue(const char* name, FAttrVariant& value) override;
        int32_t getListCount(const char* name) override { return owner_.getListCount(name); }
        tresult resetList(const char* name) override;
        tresult resetAllLists() override;
        tresult copyBinary(const char* name, void* destination, uint32_t size) override;
        uint32_t getBinarySize(const char* name) override { return owner_.getBinarySize(name); }
        int32_t countAttributes() override { return owner_.entries_.count(); }
        const char* getAttributeName(int32_t index) override;

    private:
        FAttributes& owner_;
    };

    /** The entry's object, or its interface when that is a CmObject; null otherwise. */
    static CmObject* objectOf(const FStringIDAttribute* entry);
    CmObject* objectNamed(const char* name) const { return objectOf(entries_.find(name)); }
    /** The list of that kind under the name, or a new one stored owned in place of the entry. */
    template <class List, class... Args> List* listNamed(const char* name, Args... args);
    bool setText(const char* name, const void* text, bool wide, bool copy, int32_t flags);

    FAttributeList<CmArray> entries_;
    Interface interface_;
};

} // namespace Brimvale
