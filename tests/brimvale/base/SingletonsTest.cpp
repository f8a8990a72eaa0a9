#include "brimvale/base/Singletons.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/UpdateHandler.h"

using namespace Brimvale;

namespace {

/** Says on stderr when it goes. */
template <char Name> class Announced final : public FObject {
    BRIMVALE_CLASS(Announced, FObject)
public:
    ~Announced() override { std::fprintf(stderr, "released %c\n", Name); }
};

FObject* gHolderA = nullptr;
FObject* gHolderB = nullptr;

void reportAfterRelease() {
    // Registered before the release at exit, so it runs after it.
    std::fprintf(stderr, "after: released=%d factory=%p handler=%p a=%p\n", int(Singletons::isReleased()),
                 static_cast<void*>(ClassFactory::instance(true)),
                 static_cast<void*>(UpdateHandler::instance(true)),
                 static_cast<void*>(Singletons::instance<Announced<'A'>>(gHolderA, true)));
}

} // namespace

TEST(Singletons, AreMadeOnceOnFirstUse) {
    auto* a = Singletons::instance<Announced<'A'>>(gHolderA, false);
    EXPECT_EQ(a, nullptr);
    a = Singletons::instance<Announced<'A'>>(gHolderA, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Singletons::instance<Announced<'A'>>(gHolderA, true), a);
    EXPECT_EQ(gHolderA, a);
    EXPECT_FALSE(Singletons::isReleased());
}

TEST(Singletons, AreReleasedAtExitInTheOrderMadeAndNotMadeAgain) {
    // In a fresh process: the release at exit is arranged by the first singleton made.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(reportAfterRelease);
            Singletons::instance<Announced<'B'>>(gHolderB, true);
            ClassFactory::instance(true);
            Singletons::instance<Announced<'A'>>(gHolderA, true);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "released B\nreleased A\nafter: released=1 factory=\\(nil\\) handler=\\(nil\\) a=\\(nil\\)");
}
