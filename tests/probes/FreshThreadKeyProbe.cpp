// A fresh process whose first thread key goes to a private thread-data holder. Exit 0 when the
// holder got key 0 and keeps per-thread values on it; 1 when the first key was another; 2 when
// the holder reports no key; 3 when values were lost.
#include <pthread.h>

#include <thread>

#include "quarvilib/foundation/threads/ZCThreadSpecificPrivateData.h"

int main() {
    qrQuarviV12_6_0_140::ZCThreadSpecificPrivateData holder(nullptr);
    if (!holder.HasKey()) return 2;
    pthread_key_t next;
    if (pthread_key_create(&next, nullptr) != 0 || next != 1) return 1; // so the holder's is 0
    int mine = 1, theirs = 2;
    if (holder.SetData(&mine) != 0 || holder.GetData() != &mine) return 3;
    void* seen = &mine;
    std::thread([&] {
        seen = holder.GetData();
        holder.SetData(&theirs);
    }).join();
    return seen == nullptr && holder.GetData() == &mine ? 0 : 3;
}
