// The quads kept by buffer name: small names in the table, large ones beside it.

#include <gtest/gtest.h>

#include <cstdint>

#include "Pixwell/Rendering/PWQuadStore.h"

namespace tonaro {
namespace {

PWQuadStore::Quad quadAt(float x) {
    PWQuadStore::Quad quad{};
    quad[0] = x;
    return quad;
}

TEST(QuadStore, FindsWhatWasStoredUnderEachNameUntilItIsDeleted) {
    PWQuadStore store;
    const uint32_t names[] = {1, 7, 3000, 5000000}; // the last one past the table
    for (uint32_t name : names)
        store.store(name, quadAt(float(name)), name % 2 == 0);
    store.store(7, quadAt(70), true); // stored again: still one quad
    EXPECT_EQ(store.size(), 4u);
    EXPECT_EQ(store.find(2), nullptr) << "a name between stored ones";
    EXPECT_EQ(store.find(6000000), nullptr);
    for (uint32_t name : names) {
        const PWQuadStore::Entry* entry = store.find(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->quad[0], name == 7 ? 70.0f : float(name)) << name;
        EXPECT_EQ(entry->isStatic, name == 7 || name % 2 == 0) << name;
        EXPECT_FALSE(entry->uploaded) << name;
    }
    store.store(0, quadAt(1), true); // no buffer: nothing kept
    EXPECT_EQ(store.find(0), nullptr);

    const uint32_t gone[] = {7, 5000000, 123}; // 123 was never stored
    store.deleteBuffers(3, gone);
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(store.find(7), nullptr);
    EXPECT_EQ(store.find(5000000), nullptr);
    ASSERT_NE(store.find(3000), nullptr);
    store.store(7, quadAt(8), false); // a name handed out again starts afresh
    ASSERT_NE(store.find(7), nullptr);
    EXPECT_EQ(store.find(7)->quad[0], 8.0f);
    EXPECT_EQ(store.size(), 3u);
}

} // namespace
} // namespace tonaro
