/*
 * Keeps one process-wide table of named values with use counts, behind a single lock.
 * GetDictionaryItem creates a value on first request and counts a user;
 * ReleaseDictionaryItemRefCon takes one off and, at zero, removes and disposes the item. Each
 * successful get therefore needs one release. The create and dispose callbacks run with the lock
 * held, so other threads wait until they return.
 */
#include "quarvilib/keplow/InnerProcessDictionary.h"

#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Item {
    int64_t value = 0;
    int64_t refCon = 0;
    // Successful gets not yet given back; it stays at 0 rather than wrapping when released again.
    uint64_t users = 0;
    bool ignoreRelease = false;
};

/** The items by name. Recursive: a create or dispose function may use the dictionary itself
    (a library it loads or unloads may). */
struct Dictionary {
    std::recursive_mutex lock;
    std::map<std::string, Item> items; // guarded by lock
};

// Initialisation of the local static is thread-safe, so the first calls may come from several
// threads at once.
Dictionary& dictionary() {
    // Never destroyed: exit handlers of other libraries may still give their items back.
    static Dictionary* instance = new Dictionary;
    return *instance;
}

} // namespace

extern "C" {

int GetDictionaryItem(const char* name, InnerProcessCreateFunc create, int64_t refCon, int64_t* value) {
    if (name == nullptr || value == nullptr) return kInnerProcessNullArgument;
    Dictionary& d = dictionary();
    std::lock_guard guard(d.lock);
    auto found = d.items.find(name);
    if (found == d.items.end()) {
        if (create == nullptr) return kInnerProcessNullArgument;
        int64_t made = 0;
        // A failure returns before anything is stored, so the next request calls create again.
        if (const int result = create(name, refCon, &made); result != 0) return result;
        // The item starts with 0 users because the increment below counts this caller, for new and
        // existing items alike.
        found = d.items.emplace(name, Item{made, refCon, 0, false}).first;
    }
    ++found->second.users;
    *value = found->second.value;
    return 0;
}

int ReleaseDictionaryItemRefCon(const char* name, int64_t refCon, InnerProcessDisposeFunc dispose) {
    if (name == nullptr) return kInnerProcessNullArgument;
    Dictionary& d = dictionary();
    std::lock_guard guard(d.lock);
    const auto found = d.items.find(name);
    if (found == d.items.end()) return kInnerProcessNoSuchItem;
    Item& item = found->second;
    if (item.users > 0) --item.users;
    // A marked item stays in the table even with 0 users, so a later get finds the old value and
    // does not call create.
    if (item.users > 0 || item.ignoreRelease) return 0;
    // Copied because erase ends the life of the referenced item. Erasing before dispose means that
    // a dispose function calling back into the dictionary no longer finds the name.
    const Item gone = item;
    d.items.erase(found);
    // Dispose receives the refCon of this call, not the one stored at creation.
    if (dispose != nullptr) dispose(name, refCon, gone.value);
    return 0;
}

int GetDictionaryItemInfo(const char* name, int64_t* value, int64_t* refCon, uint64_t* numUsers) {
    if (name == nullptr) return kInnerProcessNullArgument;
    Dictionary& d = dictionary();
    std::lock_guard guard(d.lock);
    const auto found = d.items.find(name);
    if (found == d.items.end()) return kInnerProcessNoSuchItem;
    if (value != nullptr) *value = found->second.value;
    if (refCon != nullptr) *refCon = found->second.refCon;
    if (numUsers != nullptr) *numUsers = found->second.users;
    return 0;
}

int DictionaryItemIgnoreRelease(const char* name) {
    if (name == nullptr) return kInnerProcessNullArgument;
    Dictionary& d = dictionary();
    std::lock_guard guard(d.lock);
    const auto found = d.items.find(name);
    if (found == d.items.end()) return kInnerProcessNoSuchItem;
    found->second.ignoreRelease = true;
    return 0;
}

uint64_t GetDictionaryNumItems(void) {
    Dictionary& d = dictionary();
    std::lock_guard guard(d.lock);
    return d.items.size();
}

int GetDictionaryItemNameFromIndex(uint64_t index, uint64_t bufferSize, char* buffer) {
    if (buffer == nullptr) return kInnerProcessNullArgument;
    Dictionary& d = dictionary();
    std::lock_guard guard(d.lock);
    if (index >= d.items.size()) return kInnerProcessNoSuchItem;
    // The index is a position in the sorted map, so adding or removing an item between calls can
    // shift which name it gives.
    const std::string& name = std::next(d.items.begin(), static_cast<std::ptrdiff_t>(index))->first;
    // The size must include the terminating zero: a 4-character name needs 5 bytes. When it is too
    // short the buffer is left untouched.
    if (name.size() + 1 > bufferSize) return kInnerProcessBufferTooShort;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return 0;
}

} // extern "C"
