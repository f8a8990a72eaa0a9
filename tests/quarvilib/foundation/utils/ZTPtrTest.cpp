#include "quarvilib/foundation/utils/ZTPtr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "tests/quarvilib/foundation/utils/FailingZTPtrs.h"

using namespace qrQuarviV12_6_0_140;

TEST(ZTPtr, BlocksOfNoBytesAreNull) {
    EXPECT_EQ(Utils::NewZTPtr(0), nullptr);
    EXPECT_EQ(Utils::NewZTPtrClear(0), nullptr);
    void* block = nullptr;
    Utils::DisposeZTPtr(block);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(Utils::ResizeZTPtr(block, 0), 0);
    EXPECT_EQ(block, nullptr);
}

TEST(ZTPtr, ClearedBlocksHoldZerosAndResizingKeepsContents) {
    void* block = Utils::NewZTPtrClear(32);
    ASSERT_NE(block, nullptr);
    const char zeros[32] = {};
    EXPECT_EQ(std::memcmp(block, zeros, 32), 0);
    std::memcpy(block, "contents", 8);
    EXPECT_EQ(Utils::ResizeZTPtr(block, 4096), 0);
    EXPECT_EQ(std::memcmp(block, "contents", 8), 0);
    EXPECT_EQ(Utils::ResizeZTPtr(block, 4), 0);
    EXPECT_EQ(std::memcmp(block, "cont", 4), 0);
    EXPECT_EQ(Utils::ResizeZTPtr(block, 0), 0); // frees it
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(Utils::ResizeZTPtr(block, 16), 0); // a null block gets a new one
    EXPECT_NE(block, nullptr);
    std::free(block); // blocks are the C heap's
}

TEST(ZTPtr, DuplicatesCopyTheBytesOrAreNull) {
    void* copy = &copy;
    EXPECT_EQ(Utils::DuplicateZTPtr("abc", 3, copy), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy, "abc", 3), 0);
    Utils::DisposeZTPtr(copy);
    EXPECT_EQ(copy, nullptr);
    copy = &copy;
    EXPECT_EQ(Utils::DuplicateZTPtr(nullptr, 3, copy), 0);
    EXPECT_EQ(copy, nullptr);
    copy = &copy;
    EXPECT_EQ(Utils::DuplicateZTPtr("abc", 0, copy), 0);
    EXPECT_EQ(copy, nullptr);
}

TEST(ZTPtr, RefusedMemoryLeavesTheBlockAsItWas) {
    void* block = Utils::NewZTPtr(8);
    std::memcpy(block, "12345678", 8);
    void* const before = block;
    {
        const quarvitest::FailingZTPtrs failing(9);
        EXPECT_EQ(Utils::ResizeZTPtr(block, 100), eMemNewTPtrFailed);
        EXPECT_EQ(block, before);
        EXPECT_EQ(Utils::NewZTPtr(9), nullptr);
        EXPECT_EQ(Utils::NewZTPtrClear(9), nullptr);
        void* copy = nullptr;
        EXPECT_EQ(Utils::DuplicateZTPtr(block, 9, copy), 0);
        EXPECT_EQ(copy, nullptr);
        void* none = nullptr;
        EXPECT_EQ(Utils::ResizeZTPtr(none, 10), eMemNewTPtrFailed);
        EXPECT_EQ(none, nullptr);
    }
    EXPECT_EQ(std::memcmp(block, "12345678", 8), 0);
    Utils::DisposeZTPtr(block);
}
