#pragma once
// The attribute set, in the form the containers' attribute form needs: named integers and
// named object lists.

#include <string>
#include <vector>

#include "brimvale/base/CmObject.h"

namespace Brimvale {

/** Named entries, looked up by the first entry of a name (case-sensitive). An integer entry
    holds a signed 64-bit value; an object-list entry holds CmObjects and a read cursor, owning
    them (releasing them with the list) or not. */
class FAttributes : public CmObject {
    BRIMVALE_CLASS(FAttributes, CmObject)
public:
    FAttributes() = default;
    FAttributes(const FAttributes&) = delete;
    FAttributes& operator=(const FAttributes&) = delete;
    ~FAttributes() override;

    /** Replaces the first entry of the name with an integer. */
    bool setInt(const char* name, int64_t value);
    /** False (value unchanged) when absent or not an integer. */
    bool getInt64(const char* name, int64_t& value) const;
    /** getInt64 truncated to 16 bits. */
    bool getInt16(const char* name, int16_t& value) const;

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
    struct Entry {
        std::string name;
        bool isList = false;
        int64_t value = 0;
        std::vector<CmObject*> objects;
        bool owning = false;
        size_t cursor = 0;
    };

    Entry* find(const char* name);
    const Entry* find(const char* name) const;
    static void clear(Entry& entry);

    std::vector<Entry> entries_;
};

} // namespace Brimvale
