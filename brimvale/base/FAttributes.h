#pragma once
// The attribute set, in the form its present users need: named integers, texts, objects, byte
// blocks and object lists.

#include <string>
#include <vector>

#include "brimvale/base/CmObject.h"
#include "brimvale/base/FString.h"
#include "brimvale/base/IAttributes.h"

namespace Brimvale {

/** Named entries, looked up by the first entry of a name (case-sensitive). Setting a name replaces
    the first entry of it, whatever its kind. Object entries follow an ownership mode: 1 owned (the
    entry adopts the caller's reference), 2 shared (the entry adds one), anything else plain. A
    byte block is an owned object entry. Its archive form is the binary archive's tree. */
class FAttributes : public CmObject, public IAttributes {
    BRIMVALE_CLASS(FAttributes, CmObject)
public:
    static constexpr int16_t kOwned = 1;
    static constexpr int16_t kShared = 2;
    static constexpr int16_t kPlain = 0;

    FAttributes() = default;
    FAttributes(const FAttributes&) = delete;
    FAttributes& operator=(const FAttributes&) = delete;
    ~FAttributes() override;

    /** Answers IAttributes besides FObject's interfaces. */
    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    /** The tree in the binary archive form on the archive's streamer. */
    bool read(CmArchive& archive) override;
    bool write(CmArchive& archive) override;

    bool setInt(const char* name, int64_t value);
    /** False (value unchanged) when absent or not an integer. */
    bool getInt64(const char* name, int64_t& value) const;
    /** getInt64 truncated to 16 bits. */
    bool getInt16(const char* name, int16_t& value) const;

    /** A copy of the text in its width. */
    bool setString(const char* name, const ConstString& text);
    /** Assigns the text in its width; false when absent or not a text. */
    bool getString(const char* name, String& text) const;

    /** Replaces with an object in ownership mode `mode`; a null object removes the first entry. */
    bool setObject(const char* name, CmObject* object, int16_t mode);
    /** The object of the entry with an added reference, checked with isTypeOf (className, true)
        when a class name is given; null otherwise. */
    CmObject* getObject(const char* name, const char* className) const;
    /** The nested set of the entry, no reference added; null otherwise. */
    FAttributes* getAttributes(const char* name) const;

    /** A copy of `size` bytes (null data: `size` zero bytes). */
    bool setBinary(const char* name, const void* data, uint32_t size);
    /** The bytes of a byte-block entry; null and 0 for anything else. */
    const void* getBinary(const char* name) const;
    uint32_t getBinarySize(const char* name) const;

    /** Appends to the object list of the name, creating it (in place of an entry of another kind)
        on the first element; refuses null and a list whose ownership differs from `owning`. */
    bool appendObject(const char* name, CmObject* object, bool owning);
    /** The element under the list's cursor with an added reference, advancing the cursor; at the
        end the cursor goes back to 0 and null is answered. With a class name the element must pass
        isTypeOf (className, true), else null (the cursor stays advanced). */
    CmObject* nextObject(const char* name, const char* className);
    /** Elements of the object list of the name; 0 when there is none. */
    int32_t getListCount(const char* name) const;
    bool hasAttribute(const char* name) const;

private:
    friend class FBinArchive;

    enum class Kind { Integer, Text, Object, List };

    struct Entry {
        std::string name;
        Kind kind = Kind::Integer;
        int64_t value = 0;
        FString text;
        CmObject* object = nullptr;
        int16_t mode = kPlain;
        std::vector<CmObject*> objects;
        bool owning = false;
        size_t cursor = 0;
    };

    Entry* find(const char* name);
    /** A new entry of the name after the others, even when the name exists. */
    Entry* add(const char* name, Kind kind);
    const Entry* find(const char* name) const;
    /** The first entry of the name emptied (made when absent); null for a null name. */
    Entry* replace(const char* name, Kind kind);
    const Entry* findKind(const char* name, Kind kind) const;
    static void clear(Entry& entry);

    std::vector<Entry> entries_;
};

} // namespace Brimvale
