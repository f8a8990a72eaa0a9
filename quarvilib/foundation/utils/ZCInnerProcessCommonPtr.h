#pragma once
// A memory block shared by name by every user in the process, through the inner-process
// dictionary.

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCInnerProcessDictionaryClient.h"

namespace qrQuarviV12_6_0_140::Utils {

/** Holds its share of the block from the first successful GetPtr until DisposePtr or
    destruction. The block's size is the client's reference value. */
class ZCInnerProcessCommonPtr : public ZCInnerProcessDictionaryClient {
public:
    /** The name is cut at 255 characters. */
    ZCInnerProcessCommonPtr(const char* name, int64_t size, CreateFunc create = &CreatePtr,
                            DisposeFunc dispose = &DisposePtr);
    ~ZCInnerProcessCommonPtr() override;

    /** The shared block, made by the create function for the first user; null on failure. */
    void* GetPtr();
    /** Gives the share back (0 when none is held); the last user's makes the block go. */
    int32_t DisposePtr();
    const ZCFixedString<255>& GetPtrName() const { return fName; }
    /** The number of users of the name. */
    uint64_t GetNumUsers();

    /** The standard create function: a new raw block of `size` bytes. */
    static int CreatePtr(const char* name, int64_t size, int64_t* value);
    /** The standard dispose function: frees the block. */
    static void DisposePtr(const char* name, int64_t size, int64_t value);

private:
    void* fPtr = nullptr;
    ZCFixedString<255> fName;
};

} // namespace qrQuarviV12_6_0_140::Utils
