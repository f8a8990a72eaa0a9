#pragma once
// The static description of a thread key shared by every holder of one kind.

#include <pthread.h>

namespace qrQuarviV12_6_0_140 {

/** The key variable, its once-control and the routine that creates the key into the variable. */
struct ZCThreadSpecificDataKey {
    pthread_key_t* key;
    pthread_once_t* once;
    void (*create)();
};

} // namespace qrQuarviV12_6_0_140
