#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include "quarvilib/foundation/threads/ZCThreadSpecificGlobalData.h"
#include "quarvilib/foundation/threads/ZCThreadSpecificPrivateData.h"

using namespace qrQuarviV12_6_0_140;

namespace {

pthread_key_t sharedKey;
pthread_once_t sharedOnce = PTHREAD_ONCE_INIT;
std::atomic<int> sharedKeyCreations{0};
void createSharedKey() {
    ++sharedKeyCreations;
    pthread_key_create(&sharedKey, nullptr);
}
ZCThreadSpecificDataKey sharedKeyDescription{&sharedKey, &sharedOnce, createSharedKey};

std::atomic<int> cleanups{0};
void countCleanup(void*) {
    ++cleanups;
}

/** On a fresh thread: reads null first, then its own value while another thread holds another. */
template <typename Holder> void expectEachThreadHasItsOwnValue(Holder& holder) {
    int first = 1, second = 2;
    void* firstFresh = &first;
    void* secondFresh = &second;
    void* firstRead = nullptr;
    void* secondRead = nullptr;
    pthread_barrier_t bothSet;
    pthread_barrier_init(&bothSet, nullptr, 2);
    auto run = [&](int* value, void*& fresh, void*& read) {
        fresh = holder.GetData();
        EXPECT_EQ(holder.SetData(value), 0);
        pthread_barrier_wait(&bothSet);
        read = holder.GetData();
    };
    std::thread a(run, &first, std::ref(firstFresh), std::ref(firstRead));
    std::thread b(run, &second, std::ref(secondFresh), std::ref(secondRead));
    a.join();
    b.join();
    pthread_barrier_destroy(&bothSet);
    EXPECT_EQ(firstFresh, nullptr);
    EXPECT_EQ(secondFresh, nullptr);
    EXPECT_EQ(firstRead, &first);
    EXPECT_EQ(secondRead, &second);
}

} // namespace

TEST(ZCThreadSpecificGlobalData, ManyHoldersCreateTheSharedKeyOnce) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([] { ZCThreadSpecificGlobalData holder(&sharedKeyDescription); });
    for (auto& thread : threads)
        thread.join();
    ZCThreadSpecificGlobalData one(&sharedKeyDescription), two(&sharedKeyDescription);
    EXPECT_EQ(sharedKeyCreations, 1);
    // Both holders see the one key.
    int value = 0;
    EXPECT_EQ(one.SetData(&value), 0);
    EXPECT_EQ(two.GetData(), &value);
    one.SetData(nullptr);
}

TEST(ZCThreadSpecificGlobalData, EachThreadHasItsOwnValue) {
    ZCThreadSpecificGlobalData holder(&sharedKeyDescription);
    expectEachThreadHasItsOwnValue(holder);
}

TEST(ZCThreadSpecificPrivateData, EachThreadHasItsOwnValueCleanedUpWhenTheThreadEnds) {
    cleanups = 0;
    {
        ZCThreadSpecificPrivateData holder(countCleanup);
        ASSERT_TRUE(holder.HasKey());
        expectEachThreadHasItsOwnValue(holder);
    }
    EXPECT_EQ(cleanups, 2);
}

TEST(ZCThreadSpecificPrivateData, DeletesItsKeySoThatTheKeyIsFreeAgain) {
    pthread_key_t beyondHolder{};
    {
        ZCThreadSpecificPrivateData holder(nullptr);
        ASSERT_TRUE(holder.HasKey());
        // Keys are handed out lowest free first: this one lies beyond the holder's.
        ASSERT_EQ(pthread_key_create(&beyondHolder, nullptr), 0);
        pthread_key_delete(beyondHolder);
    }
    pthread_key_t again;
    ASSERT_EQ(pthread_key_create(&again, nullptr), 0);
    EXPECT_LT(again, beyondHolder); // the holder's own
    pthread_key_delete(again);
}

TEST(ZCThreadSpecificPrivateData, WithoutAKeyReadsNullAndIgnoresValues) {
    // Take every key the system has, so that the holder's creation fails after its retries.
    std::vector<pthread_key_t> taken;
    pthread_key_t key;
    while (pthread_key_create(&key, nullptr) == 0)
        taken.push_back(key);
    {
        ZCThreadSpecificPrivateData holder(nullptr);
        EXPECT_FALSE(holder.HasKey());
        int value = 0;
        EXPECT_EQ(holder.SetData(&value), 0);
        EXPECT_EQ(holder.GetData(), nullptr);
    }
    for (pthread_key_t k : taken)
        pthread_key_delete(k);
}

TEST(ZCThreadSpecificPrivateData, TheFirstKeyOfAFreshProcessIsAKeyToo) {
    // The probe runs without the sanitizers' runtime, which takes a key of its own at start-up:
    // there the holder gets key 0.
    char self[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string probe(self);
    probe = probe.substr(0, probe.rfind('/') + 1) + "quarvilib_fresh_thread_key_probe";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(probe.c_str(), probe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: the key was not 0; 2: the holder had no key; 3: values were lost";
}
