#include "quarvilib/foundation/utils/ZCInnerProcessCommonPtr.h"

#include <gtest/gtest.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"

using namespace qrQuarviV12_6_0_140::Utils;

namespace {

int disposeCalls = 0;

void countingDispose(const char* name, int64_t size, int64_t value) {
    ++disposeCalls;
    ZCInnerProcessCommonPtr::DisposePtr(name, size, value);
}

TEST(ZCInnerProcessCommonPtrTest, TwoUsersShareOneBlockFreedAfterBoth) {
    disposeCalls = 0;
    auto first = std::make_unique<ZCInnerProcessCommonPtr>("block", 64, &ZCInnerProcessCommonPtr::CreatePtr,
                                                           &countingDispose);
    ZCInnerProcessCommonPtr second("block", 64, &ZCInnerProcessCommonPtr::CreatePtr, &countingDispose);
    void* a = first->GetPtr();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(first->GetPtr(), a); // held: no second share
    EXPECT_EQ(second.GetPtr(), a);
    EXPECT_EQ(second.GetNumUsers(), 2u);
    static_cast<char*>(a)[63] = 'x'; // the whole size is there
    first.reset();
    EXPECT_EQ(disposeCalls, 0);
    EXPECT_EQ(second.GetNumUsers(), 1u);
    EXPECT_EQ(second.DisposePtr(), 0);
    EXPECT_EQ(disposeCalls, 1);
    EXPECT_EQ(second.GetNumUsers(), 0u);
}

TEST(ZCInnerProcessCommonPtrTest, DisposingWithoutABlockCallsNothing) {
    disposeCalls = 0;
    ZCInnerProcessCommonPtr never("never", 8, &ZCInnerProcessCommonPtr::CreatePtr, &countingDispose);
    EXPECT_EQ(never.DisposePtr(), 0);
    EXPECT_EQ(disposeCalls, 0);
    EXPECT_STREQ(never.GetPtrName().c_str(), "never");
    const std::string longName(300, 'n');
    ZCInnerProcessCommonPtr cut(longName.c_str(), 8);
    EXPECT_EQ(cut.GetPtrName().size(), 255u);
}

} // namespace
