/*
 * Checks how DynLib answers failure and how it traces an address back to the image that holds it.
 * Failures come back as null, zero, false or an empty optional, and the reason for a failed open
 * is fetched separately through lastError.
 */
#include "platform/DynLib.h"

#include <gtest/gtest.h>

#include "platform/Bundle.h"
#include "platform/FileSystem.h"
#include "tests/support/TempHome.h"

namespace {

TEST(DynLibTest, FailuresAnswerNothingAndSayWhy) {
    tonaro::testing::TempHome home;
    // This file exists but is no ELF image, so the loader fails for another reason than with a
    // missing path.
    platform::fs::writeFileAtomically(home.path() / "text.so", "not a library");
    for (const auto& path : {home.path() / "missing.so", home.path() / "text.so"}) {
        EXPECT_EQ(platform::DynLib::open(path), nullptr) << path;
        EXPECT_FALSE(platform::DynLib::lastError().empty()) << path;
        EXPECT_FALSE(platform::DynLib::isLoaded(path)) << path;
    }
    // Null goes straight into each call here, so a caller may pass on the result of a failed open
    // unchecked.
    EXPECT_EQ(platform::DynLib::symbol(nullptr, "printf"), nullptr);
    EXPECT_EQ(platform::DynLib::close(nullptr), 0);
    EXPECT_FALSE(platform::DynLib::imagePathOf(nullptr));
}

TEST(DynLibTest, ImagesOfAddresses) {
    const auto program =
        platform::DynLib::imagePathOf(reinterpret_cast<const void*>(&platform::DynLib::open));
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->is_absolute());
    EXPECT_TRUE(std::filesystem::exists(*program));
    // The program's own name of a library function may be a stub inside the program.
    void* libc = platform::DynLib::open("libc.so.6");
    ASSERT_NE(libc, nullptr);
    const void* fopenInLibc = platform::DynLib::symbol(libc, "fopen");
    const auto library = platform::DynLib::imagePathOf(fopenInLibc);
    ASSERT_TRUE(library);
    EXPECT_NE(library->filename().string().find("libc"), std::string::npos);
    EXPECT_FALSE(platform::Bundle::forAddress(fopenInLibc)); // in no package
    platform::DynLib::close(libc);
}

} // namespace
