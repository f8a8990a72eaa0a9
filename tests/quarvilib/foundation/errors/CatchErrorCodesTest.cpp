#include "quarvilib/foundation/errors/CatchErrorCodes.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

using namespace qrQuarviV12_6_0_140;

TEST(CatchErrorCodes, AnswersTheBodysCodeOrWhatItThrew) {
    EXPECT_EQ(CatchErrorCodes([] { return 0; }), eNoErr);
    EXPECT_EQ(CatchErrorCodes([] { return int(eFMFileNotFound); }), eFMFileNotFound);
    EXPECT_EQ(CatchErrorCodes([]() -> int { throw -5016; }), -5016);
    EXPECT_EQ(CatchErrorCodes([]() -> int {
                  ThrowOnError(eNoErr);
                  ThrowOnError(eXMLTreeEmpty);
                  return 0;
              }),
              eXMLTreeEmpty);
    EXPECT_EQ(CatchErrorCodes([]() -> int { throw std::bad_alloc(); }), eMemNewFailed);
    EXPECT_EQ(CatchErrorCodes([]() -> int { throw std::runtime_error("library failure"); }), eExceptionErr);
    EXPECT_EQ(CatchErrorCodes([]() -> int { throw 1.5; }), eExceptionErr);
}
