#pragma once
// The inner-process dictionary: named, use-counted values that exist once in the process,
// whichever copy of the framework asks for them. A shared library of its own, linked by the
// framework library and by the shell; every function may be called from any thread.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** Makes the value of a new item: 0 on success, with the value in `value`. */
typedef int (*InnerProcessCreateFunc)(const char* name, int64_t refCon, int64_t* value);
/** Destroys an item's value once its last user gave it back. */
typedef void (*InnerProcessDisposeFunc)(const char* name, int64_t refCon, int64_t value);

/** The dictionary's own failures; the create function's codes pass through unchanged. */
enum {
    kInnerProcessNullArgument = -4003,
    kInnerProcessNoSuchItem = -3000,
    kInnerProcessBufferTooShort = -4005
};

/** The value stored under `name`, made by `create` (with `refCon`) when there is none; each
    successful call counts one more user. A failing create stores nothing. */
__attribute__((visibility("default"))) int GetDictionaryItem(const char* name, InnerProcessCreateFunc create,
                                                             int64_t refCon, int64_t* value);
/** Counts one user less; the last one disposes the value (with `dispose` and `refCon`) and
    forgets the item, unless it was marked by DictionaryItemIgnoreRelease. */
__attribute__((visibility("default"))) int ReleaseDictionaryItemRefCon(const char* name, int64_t refCon,
                                                                       InnerProcessDisposeFunc dispose);
/** The item's value, the reference value it was made with and its number of users; a null
    output is skipped. */
__attribute__((visibility("default"))) int GetDictionaryItemInfo(const char* name, int64_t* value,
                                                                 int64_t* refCon, uint64_t* numUsers);
/** The item is never disposed. */
__attribute__((visibility("default"))) int DictionaryItemIgnoreRelease(const char* name);
__attribute__((visibility("default"))) uint64_t GetDictionaryNumItems(void);
/** The name of the index-th item (in name order), zero-terminated in `buffer`. */
__attribute__((visibility("default"))) int GetDictionaryItemNameFromIndex(uint64_t index, uint64_t bufferSize,
                                                                          char* buffer);

#ifdef __cplusplus
}
#endif
