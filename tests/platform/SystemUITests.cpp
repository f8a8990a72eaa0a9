// The open-in menu: the system's hands the file to `xdg-open` (here a stand-in opener put
// first on PATH) in window mode, and answers that it cannot show itself headless. The URL
// opener tells when the opener showed nothing.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "platform/SystemUI.h"
#include "platform/WebView.h"

namespace platform {
namespace {

namespace openInFs = std::filesystem;

/** Sets an environment variable for one test and puts the old value back. */
class ScopedEnv final {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

class OpenInMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = openInFs::temp_directory_path() / ("openin-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        openInFs::create_directories(dir_ / "bin");
        file_ = dir_ / "Warm Chorus.tqpreset";
        std::ofstream(file_) << "preset";
    }
    void TearDown() override { openInFs::remove_all(dir_); }

    /** An opener that writes the path it was given next to itself. */
    void installStandInOpener() {
        const openInFs::path opener = dir_ / "bin" / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (dir_ / "opened").string() << "\"\n";
        ::chmod(opener.c_str(), 0755);
    }

    openInFs::path dir_, file_;
};

TEST_F(OpenInMenuTest, InWindowModeTheFileGoesToTheSystemOpenerAndTheMenuIsDismissedOnce) {
    installStandInOpener();
    ScopedEnv video("TONARO_VIDEO", "window");
    ScopedEnv path("PATH", (dir_ / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
    std::atomic<int> dismissed{0};
    ASSERT_TRUE(OpenInMenu::shared().present(file_, CGRect{{10, 10}, {40, 20}}, [&] { ++dismissed; }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (dismissed == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(dismissed, 1);
    std::ifstream opened(dir_ / "opened");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(opened), {}), file_.string());
}

TEST_F(OpenInMenuTest, HeadlessOrWithoutTheFileNoMenuShowsAndNothingIsDismissed) {
    installStandInOpener();
    ScopedEnv path("PATH", (dir_ / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
    bool dismissed = false;
    {
        ScopedEnv video("TONARO_VIDEO", "headless");
        EXPECT_FALSE(OpenInMenu::shared().present(file_, {}, [&] { dismissed = true; }));
    }
    {
        ScopedEnv video("TONARO_VIDEO", "window");
        EXPECT_FALSE(OpenInMenu::shared().present(dir_ / "missing.tqpreset", {}, [&] { dismissed = true; }));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(dismissed);
    EXPECT_FALSE(openInFs::exists(dir_ / "opened"));
}

// A page handed to the system's browser that none shows is told: at once when no opener
// starts, later when the opener gives up (as `xdg-open` does without a browser).
TEST_F(OpenInMenuTest, TheSystemsUrlOpenerTellsWhenNoBrowserShowedThePage) {
    ScopedEnv video("TONARO_VIDEO", "window");
    ScopedEnv path("PATH", (dir_ / "bin").string());
    // The count outlives the case: a late report finds it.
    const auto failed = std::make_shared<std::atomic<int>>(0);
    const auto tell = [failed] { ++*failed; };
    EXPECT_FALSE(UrlOpener::shared().open("file:///help/View.html", tell)) << "no opener";
    EXPECT_EQ(*failed, 1);

    const openInFs::path opener = dir_ / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nexit 3\n"; // no method of opening the URL
    ::chmod(opener.c_str(), 0755);
    EXPECT_TRUE(UrlOpener::shared().open("file:///help/View.html", tell));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (*failed < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(*failed, 2) << "the opener's failure was not told";
}

TEST_F(OpenInMenuTest, AnInstalledMenuStandsInForTheSystemsUntilUninstalled) {
    RecordingOpenInMenu recording;
    OpenInMenu::install(&recording);
    EXPECT_EQ(&OpenInMenu::shared(), &recording);
    bool dismissed = false;
    EXPECT_TRUE(OpenInMenu::shared().present(file_, CGRect{{1, 2}, {3, 4}}, [&] { dismissed = true; }));
    ASSERT_EQ(recording.presented().size(), 1u);
    EXPECT_EQ(recording.presented()[0].file, file_);
    EXPECT_EQ(recording.presented()[0].anchor.origin.y, 2);
    recording.dismiss();
    EXPECT_TRUE(dismissed);
    OpenInMenu::install(nullptr);
    EXPECT_NE(&OpenInMenu::shared(), &recording);
}

} // namespace
} // namespace platform
