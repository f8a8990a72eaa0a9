// The program defines one of the library's functions too, as a host that carries its own copy
// of the framework does. The library is linked so that its own calls stay inside it; the
// program's calls reach the program's definition, which hands on to the library's.
#include <gtest/gtest.h>

#include <atomic>

#include <dlfcn.h>

#include "quarvilib/foundation/strings/NumberTextConversion.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace {

using qrQuarviV12_6_0_140::Utils::ZCStMemObj;

std::atomic<int> programCalls{0};

constexpr const char* kLibraryAssign = "_ZN19qrQuarviV12_6_0_1405Utils10ZCStMemObj6AssignEPKvm";
using LibraryAssign = int (*)(ZCStMemObj*, const void*, ZCStMemObj::size_type);

LibraryAssign libraryAssign() {
    static const auto assign = reinterpret_cast<LibraryAssign>(dlsym(RTLD_NEXT, kLibraryAssign));
    return assign;
}

} // namespace

int ZCStMemObj::Assign(const void* bytes, size_type length) {
    ++programCalls;
    return libraryAssign()(this, bytes, length);
}

TEST(QuarviLibBinding, TheLibrarysCallsToItsOwnFunctionsStayInside) {
    using namespace qrQuarviV12_6_0_140;
    ASSERT_NE(libraryAssign(), nullptr);
    ZCStMemObj memory;
    const int before = programCalls;
    // The number conversion, in another unit of the library, assigns the values it read.
    EXPECT_EQ(ConvertStringWithNumbersToBinaryInMemObj<int>("1 2 3", memory), 0);
    EXPECT_EQ(memory.GetPtrSize(), 3 * sizeof(int));
    EXPECT_EQ(programCalls, before);
    EXPECT_EQ(memory.Assign("ab", 2), 0);
    EXPECT_EQ(memory.GetPtrSize(), 2u);
    EXPECT_EQ(programCalls, before + 1);
}
