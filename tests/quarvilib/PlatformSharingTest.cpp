// The library and the program share the process's one platform layer: its run loops, clock and
// dialog back end are the ones the program sets up.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <dlfcn.h>

#include "platform/HostTime.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/View.h"
#include "quarvilib/foundation/files/FileDialogs.h"
#include "quarvilib/foundation/threads/UMicroseconds.h"
#include "quarvilib/foundation/utils/Timers.h"
#include "tests/support/TempHome.h"

namespace {

using namespace qrQuarviV12_6_0_140;

int ticks = 0;
void tick(int64_t refCon) {
    ticks += int(refCon);
}

TEST(QuarviLibPlatformSharing, ATimerStartedInTheLibraryTicksInTheProgramsLoop) {
    ticks = 0;
    int64_t handle = 0;
    ASSERT_EQ(Utils::StartTimer(0.01, tick, 1, handle), 0);
    EXPECT_TRUE(platform::RunLoop::current().runUntil([] { return ticks >= 3; }, platform::Seconds(5)));
    EXPECT_EQ(Utils::StopTimer(handle), 0);
    EXPECT_GE(ticks, 3);
}

TEST(QuarviLibPlatformSharing, TheLibraryReadsTheClockTheProgramSet) {
    platform::ManualClock clock;
    platform::setClockForTesting(&clock);
    clock.advanceNanos(7'000'000'000);
    UMicroseconds now;
    now.ReadTime();
    const uint64_t program = platform::hostTime();
    platform::setClockForTesting(nullptr);
    EXPECT_EQ(uint64_t(now.MicroSeconds()), program / 1000);
}

TEST(QuarviLibPlatformSharing, TheLibrarysDialogsGoToTheProgramsBackEnd) {
    tonaro::testing::TempHome home;
    std::vector<std::string> surprises;
    platform::ScriptedDialogs dialogs([&](const std::string& what) { surprises.push_back(what); });
    dialogs.confirmPrompt("shared.xps");
    platform::View view;
    FM::ZCDialogCreationOptions options;
    options.fTitle = "Save Preset";
    options.fView = &view;
    FM::ZCDialogReply reply;
    EXPECT_EQ(FM::SaveAsDialog(options, reply), 0);
    EXPECT_TRUE(reply.fConfirmed);
    EXPECT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_TRUE(surprises.empty());
}

TEST(QuarviLibPlatformSharing, TheLibraryHoldsNoPlatformCodeOfItsOwn) {
    // Each platform function the library calls is found in the platform library, whether looked
    // up from the program or through the library's own dependencies.
    void* library = dlopen("libquarvilib.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    for (const char* symbol :
         {"_ZN8platform7RunLoop7currentEv", "_ZN8platform8hostTimeEv", "_ZN8platform7Dialogs6sharedEv"}) {
        void* throughLibrary = dlsym(library, symbol);
        void* fromProgram = dlsym(RTLD_DEFAULT, symbol);
        ASSERT_NE(throughLibrary, nullptr) << symbol;
        EXPECT_EQ(throughLibrary, fromProgram) << symbol;
        Dl_info where{};
        ASSERT_NE(dladdr(throughLibrary, &where), 0) << symbol;
        EXPECT_NE(std::string(where.dli_fname).find("libtonaro_platform"), std::string::npos)
            << symbol << " is in " << where.dli_fname;
    }
    dlclose(library);
}

} // namespace
