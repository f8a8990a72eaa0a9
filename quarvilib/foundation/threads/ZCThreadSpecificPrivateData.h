#pragma once
// A per-thread pointer on a key of its own.

#include <pthread.h>

namespace qrQuarviV12_6_0_140 {

/** Creates a key whose values are handed to `cleanup` when a thread ends, and deletes it when
    destroyed (values still held are not cleaned up then). When no key can be had, GetData answers
    null and SetData 0, doing nothing. Destroy it only when no thread uses it any more. */
class ZCThreadSpecificPrivateData final {
public:
    explicit ZCThreadSpecificPrivateData(void (*cleanup)(void*));
    ZCThreadSpecificPrivateData(const ZCThreadSpecificPrivateData&) = delete;
    ZCThreadSpecificPrivateData& operator=(const ZCThreadSpecificPrivateData&) = delete;
    ~ZCThreadSpecificPrivateData();

    bool HasKey() const { return hasKey_; }
    void* GetData() const { return hasKey_ ? pthread_getspecific(key_) : nullptr; }
    int SetData(void* data) { return hasKey_ ? pthread_setspecific(key_, data) : 0; }

private:
    pthread_key_t key_{};
    /** Kept apart from the key: the system hands out 0 as a key too. */
    bool hasKey_ = false;
};

} // namespace qrQuarviV12_6_0_140
