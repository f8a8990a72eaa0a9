#pragma once
// A per-thread pointer on a key shared by every holder of one kind.

#include "quarvilib/foundation/threads/ZCThreadSpecificDataKey.h"

namespace qrQuarviV12_6_0_140 {

/** Gives each thread its own value on the shared key, which the first holder constructed creates
    (once for the process, also when holders are constructed concurrently) and which lives as long
    as the process. */
class ZCThreadSpecificGlobalData final {
public:
    explicit ZCThreadSpecificGlobalData(ZCThreadSpecificDataKey* key);

    /** This thread's value; null until the thread sets one. */
    void* GetData() const { return pthread_getspecific(*key_->key); }
    /** Sets this thread's value; 0 or an errno value. */
    int SetData(void* data) { return pthread_setspecific(*key_->key, data); }

private:
    ZCThreadSpecificDataKey* key_;
};

} // namespace qrQuarviV12_6_0_140
